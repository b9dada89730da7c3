/*
 * Checks the database the program keeps its data in, both as SQLite files and, when the fixture
 * runs on a server, as one server database. Each test builds a state in the fixture's folder or on
 * the server, lets Schema::CreaArchivi create or upgrade it, and reads the result back through
 * Connessione. Old, foreign or damaged files are made by hand with the raw SQLite calls in the
 * helpers, which do not pass through Connessione. The first tests share the archives made by
 * initTestCase and depend on their order; the later ones that touch the archives start from
 * Fixture::azzera. Tests that only make sense on one of the two engines skip themselves on the
 * other.
 */
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "data/Connessione.h"
#include "data/Dialetto.h"
#include "data/Minuscole.h"
#include "data/Movimenti.h"
#include "data/Schema.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"

namespace {
QString nelProgramma(const QString& nome) {
    return Fixture::cartella() + QLatin1Char('/') + nome;
}
// The result is empty both for a file of no bytes and for one that cannot be opened. The tests
// take it before and after a start and compare the two, to show that not a byte has changed.
QByteArray contenuto(const QString& nome) {
    QFile f(nelProgramma(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Hidden files are listed too, so a journal or a temporary copy left in the folder makes an exact
// comparison fail. The sort gives the expected lists one fixed order.
QStringList fileInCartella() {
    QStringList l = QDir(Fixture::cartella()).entryList(QDir::Files | QDir::Hidden);
    l.sort();
    return l;
}
// Every record of a table in key order, as text.
QStringList righe(const Connessione& c, const QString& tabella) {
    // The rowid is asked for beside the fields because some tables have no key of their own: an
    // upgrade that copied the rows but renumbered them would show here. A table with an integer
    // key repeats it, so a movement reads "1|1|2026-11-02|Carico|...".
    QStringList r;
    QSqlQuery q =
        c.esegui(QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid").arg(tabella));
    while (q.next()) {
        QStringList campi;
        // NULL gets a text of its own, since toString() would make it look like an empty string,
        // and an upgrade that turned one into the other would pass unseen.
        for (int i = 0; i < q.record().count(); ++i)
            campi << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        r << campi.join(QLatin1Char('|'));
    }
    return r;
}
// A file as the previous version of the program made it: the same tables, text compared
// byte by byte.
void creaVersione1(const QString& file) {
    // The raw SQLite call creates the file, which a Connessione refuses to do. The statements are
    // today's with the collation taken out, so Operazioni has its Costo here too and aggiornamento
    // can expect the rows of every table unchanged.
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(nelProgramma(file)).constData(), &db), SQLITE_OK);
    for (QString sql : Schema::istruzioniCreazione(file)) {
        // The match is on the exact text: if Schema spelt the clause in another way, nothing would
        // be removed and the file would not be an old one.
        sql.remove(QStringLiteral(" COLLATE minuscole"));
        // The version number is what marks the file as old; with today's number it would pass for
        // one already up to date.
        if (sql.startsWith(QStringLiteral("PRAGMA user_version")))
            sql = QStringLiteral("PRAGMA user_version = 1");
        QCOMPARE(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(db);
}
// A file as version 2 made it: text compared without regard to case, movements without
// their cost.
void creaVersione2(const QString& file) {
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(nelProgramma(file)).constData(), &db), SQLITE_OK);
    // The statements still name the minuscole collation, which SQLite knows only once it is
    // registered on this very handle. creaVersione1 takes the clause out and so can do without it.
    QCOMPARE(registraMinuscole(db), SQLITE_OK);
    for (QString sql : Schema::istruzioniCreazione(file)) {
        // This too depends on the exact wording in Schema. aggiornamentoDallaVersione2 checks that
        // Costo is really missing before it goes on.
        sql.remove(QStringLiteral(", \"Costo\" INTEGER"));
        if (sql.startsWith(QStringLiteral("PRAGMA user_version")))
            sql = QStringLiteral("PRAGMA user_version = 2");
        QCOMPARE(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(db);
}
// Runs one or more statements, separated by semicolons, straight on a file of the folder, creating
// the file if it is not there. It stops at the first statement that fails.
void esegui(const QString& file, const char* sql) {
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(nelProgramma(file)).constData(), &db), SQLITE_OK);
    // Writing to a table whose fields or indexes use the collation needs it on this handle as
    // well. For a version 1 file it is simply not used.
    QCOMPARE(registraMinuscole(db), SQLITE_OK);
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    // The engine's message belongs to the open handle, so it is read before the close.
    QVERIFY2(rc == SQLITE_OK, sqlite3_errmsg(db));
    sqlite3_close(db);
}
// Gives the field names in the order of the table, spelt as they were declared. The table's name
// matches in any case: SQLite does so by itself, the server's query through lower() on both sides.
// A table that does not exist gives an empty list.
QStringList colonne(const Connessione& c, const QString& tabella) {
    QStringList nomi;
    // The server's own row key of a table without a counter is no field of the program's.
    QSqlQuery q = c.esegui(
        c.suServer()
            ? QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                             "table_schema = current_schema() AND lower(table_name) = lower(?) "
                             "AND column_name <> 'rowid' ORDER BY ordinal_position")
            : QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"),
        {tabella});
    while (q.next()) nomi << q.value(0).toString();
    return nomi;
}
// Splits at every single space, so two in a row would give an empty word. This is why the long
// lists in the tests end each piece of text with exactly one space.
QStringList parole(const char* s) {
    return QString::fromLatin1(s).split(QLatin1Char(' '));
}
}  // namespace

// Qt Test runs the slots in the order they are declared. Those from campi to nonSovrascrive work
// on the archives of initTestCase, so a new test put among them must leave the tables as the next
// one expects them. The class is declared in a .cpp file, which is why the moc output is included
// at the end.
class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        Fixture::azzera();
        Schema::CreaArchivi();
    }
    // Qt Test calls this after each test function, and after each row of those that have data.
    void cleanup() { VERIFICA_DIALOGHI(); }

    // The names are compared with their case and in their order, so a field moved, renamed or
    // respelt in Schema fails here.
    void campi_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("tabella");
        QTest::addColumn<QStringList>("campi");
        const QString a = Archivio();
        QTest::newRow("Prodotti") << a << "Prodotti"
                                  << parole(
                                         "codice categoria prodotto destinazione marca colore "
                                         "stagione annomagazzino fornitore numerodimarticolo "
                                         "pezzi prezzo prezzoacquisto codiceprodfornitore note");
        // Costo stands last in a new file just as it does after an upgrade, which adds it at the
        // end; aggiornamentoDallaVersione2 expects this same list.
        QTest::newRow("Operazioni")
            << a << "Operazioni" << parole("ID Data Tipo Importo Codice Modello Costo");
        QTest::newRow("Incaricati") << a << "Incaricati"
                                    << parole(
                                           "Cognome Nome CodiceIncaricato Indirizzo Citta CAP "
                                           "Provincia Telefono IVAFiscale Sconto Email Note");
        QTest::newRow("Societa") << a << "Societa"
                                 << parole(
                                        "Nome Indirizzo Citta CAP Prov Telefono Fax Cellulare "
                                        "PIVA CCP Aliquota UltimaFattura Agente Cliente "
                                        "Stampante Internet");
        QTest::newRow("CAT") << a << "CAT" << parole("Categoria");
        QTest::newRow("DES") << a << "DES" << parole("Destinazione");
        QTest::newRow("MAR") << a << "MAR" << parole("Marchio");
        QTest::newRow("COL") << a << "COL" << parole("Colore");
        QTest::newRow("TAG") << a << "TAG" << parole("Taglia");
        QTest::newRow("Stagione") << a << "Stagione" << parole("Stagione");
        QTest::newRow("Scadenze") << a << "Scadenze" << parole("Data Descrizione");
        QTest::newRow("NEGOZI") << a << "NEGOZI"
                                << parole("CodiceNegozio Nome Indirizzo Citta Telefono");
        QTest::newRow("Comuni") << a << "Comuni" << parole("COMU_DESCR COMU_PROV COMU_COD");
        // The photos have a file of their own, so this row opens FotoArchivio() and not the
        // archive of the other rows.
        QTest::newRow("Foto") << FotoArchivio() << "Foto" << parole("ID foto");
    }
    void campi() {
        QFETCH(QString, file);
        QFETCH(QString, tabella);
        QFETCH(QStringList, campi);
        Connessione c(file);
        QCOMPARE(colonne(c, tabella), campi);
        // Table and field names match without regard to case.
        QCOMPARE(colonne(c, tabella.toLower()), campi);
        // The names go in without quotes and in capitals, as in SELECT CODICE FROM PRODOTTI, so
        // this covers the field's name as well as the table's. A name not found would throw an
        // Errore before isActive() is asked.
        QVERIFY(c.esegui(QStringLiteral("SELECT %1 FROM %2")
                             .arg(campi.first().toUpper(), tabella.toUpper()))
                    .isActive());
    }

    void soloLeTabelleAttese() {
        Connessione c(Archivio());
        if (c.suServer()) {
            // Both files' tables in one database, and the version's.
            QStringList nomi = Dialetto::tabellePresenti(c).values();
            // Sorted here, so the check does not depend on the order in which the names come back.
            nomi.sort();
            QCOMPARE(nomi, parole("calzoria_versione cat col comuni des foto incaricati mar "
                                  "negozi operazioni prodotti scadenze societa stagione tag"));
            QCOMPARE(Dialetto::versione(c), Schema::kVersione);
            // The server keeps the index name in the case it was created with, and this comparison
            // is exact, so a COMUNI2L created without quotes, and therefore in small letters,
            // would not be counted.
            QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname = "
                                             "'COMUNI2L'"))
                         .toInt(),
                     1);
            return;
        }
        // Names beginning with sqlite_ belong to the engine, such as sqlite_sequence, where it
        // keeps the counters. The order is by bytes, capitals first: COL comes before Comuni
        // because 'O' sorts before 'o'. Foto is not in the list because it lives in the other
        // file.
        QSqlQuery q =
            c.esegui(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name "
                                    "NOT LIKE 'sqlite_%' ORDER BY name"));
        QStringList nomi;
        while (q.next()) nomi << q.value(0).toString();
        QCOMPARE(nomi, parole("CAT COL Comuni DES Incaricati MAR NEGOZI Operazioni Prodotti "
                              "Scadenze Societa Stagione TAG"));
        QCOMPARE(c.valore(QStringLiteral("PRAGMA user_version")).toInt(), Schema::kVersione);
        // In this mode SQLite deletes its journal at the end of each transaction, so a folder at
        // rest holds nothing but the archives. The tests that compare fileInCartella() with an
        // exact list rely on it.
        QCOMPARE(c.valore(QStringLiteral("PRAGMA journal_mode")).toString(),
                 QStringLiteral("delete"));
        // This setting belongs to the connection and is not stored in the file, so the value read
        // is the one in force on a Connessione.
        QCOMPARE(c.valore(QStringLiteral("PRAGMA synchronous")).toInt(), 2);  // FULL
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                                         "AND name = 'COMUNI2L'"))
                     .toInt(),
                 1);
    }

    // A code is never given twice, even when its record is gone. A key chosen as the highest
    // present plus one would start again from 1 on the emptied table, and old movements, which
    // hold the product's code in Codice, would point at another product.
    void contatoreNonRiusato() {
        Connessione c(Archivio());
        DatiProva::Prodotto(QStringLiteral("primo")).scrivi(c);
        // The code is exactly 1 only because no earlier test has added a product since the
        // archives were made.
        QCOMPARE(c.valore(QStringLiteral("SELECT max(codice) FROM Prodotti")).toLongLong(), 1);
        c.esegui(QStringLiteral("DELETE FROM Prodotti"));
        DatiProva::Prodotto(QStringLiteral("secondo")).scrivi(c);
        // The first product took 1 and was deleted, so the second must get 2.
        QCOMPARE(c.valore(QStringLiteral("SELECT codice FROM Prodotti")).toLongLong(), 2);
        // Stock and amounts start at 0, never empty.
        QCOMPARE(c.valore(QStringLiteral("SELECT pezzi FROM Prodotti")).toLongLong(), 0);
        c.esegui(QStringLiteral("INSERT INTO Operazioni (Tipo) VALUES ('Carico')"));
        QCOMPARE(c.valore(QStringLiteral("SELECT Importo FROM Operazioni")).toLongLong(), 0);
        // A cost not given is unknown, not free.
        QVERIFY(c.valore(QStringLiteral("SELECT Costo FROM Operazioni")).isNull());
        // contenutoIniziale runs next on the same archives and expects to find no products.
        c.esegui(QStringLiteral("DELETE FROM Prodotti"));
        c.esegui(QStringLiteral("DELETE FROM Operazioni"));
    }

    void contenutoIniziale() {
        Connessione c(Archivio());
        // An exact count, so a list loaded in part or twice is noticed.
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM Comuni")).toInt(), 7904);
        // The name is bound as UTF-8 text because one of those asked for has an accented letter.
        const auto codice = [&](const char* nome) {
            return c
                .valore(QStringLiteral("SELECT COMU_COD FROM Comuni WHERE COMU_DESCR = ?"),
                        {QString::fromUtf8(nome)})
                .toString();
        };
        QCOMPARE(codice("ROMA"), QStringLiteral("H501"));
        QCOMPARE(codice("MILANO"), QStringLiteral("F205"));
        // The È shows that the list of towns went in with the right encoding; the two names before
        // it are plain ASCII and would match even with a wrong one.
        QCOMPARE(codice("AGLIÈ"), QStringLiteral("A074"));
        // Exactly one of each: a missing value and a doubled one both fail.
        for (const char* d : {"Uomo", "Donna", "Bambino"})
            QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM DES WHERE Destinazione = ?"),
                              {QString::fromLatin1(d)})
                         .toInt(),
                     1);
        for (const char* t : {"M", "XL", "42", "38"})
            QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM TAG WHERE Taglia = ?"),
                              {QString::fromLatin1(t)})
                         .toInt(),
                     1);
        // For these lists only a minimum is asked, so adding entries to the initial content does
        // not break the test.
        QVERIFY(c.valore(QStringLiteral("SELECT count(*) FROM CAT")).toInt() >= 10);
        QVERIFY(c.valore(QStringLiteral("SELECT count(*) FROM COL")).toInt() >= 10);
        QVERIFY(c.valore(QStringLiteral("SELECT count(*) FROM Stagione")).toInt() >= 2);
        // The shop's own data starts with its one record already there, while the stock starts
        // empty.
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM Societa")).toInt(), 1);
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM Prodotti")).toInt(), 0);
    }

    void nonSovrascrive() {
        {
            // The inner block closes this connection before CreaArchivi works on the same archive.
            Connessione c(Archivio());
            c.esegui(QStringLiteral("INSERT INTO CAT VALUES ('Mia categoria')"));
        }
        Schema::CreaArchivi();
        Connessione c(Archivio());
        // A count of 1 says both that the archive was not made anew and that the row was not
        // doubled. The later tests that use the archives call azzera first, so this row does not
        // reach them.
        QCOMPARE(
            c.valore(QStringLiteral("SELECT count(*) FROM CAT WHERE Categoria = 'Mia categoria'"))
                .toInt(),
            1);
        // CreaArchivi passes over a file that is there, but CreaFile, asked for that very path,
        // must refuse and not write over it. On the server there is no such path to give.
        if (!c.suServer())
            QVERIFY_THROWS_EXCEPTION(Errore, Schema::CreaFile(Archivio(), c.percorso(), false));
    }

    // With no Archivio.mdb but an ARCHIVIO.VID in the folder, the copy may be all that is left of
    // the data. The start must stop there, because a new empty archive would take the place of the
    // missing one as if nothing had happened.
    void copiaCompattataInAttesa() {
        if (Fixture::suServer()) QSKIP("Una copia compattata è un file: sul server non c'è");
        Fixture::azzera();
        QFile vid(Fixture::cartella() + QStringLiteral("/ARCHIVIO.VID"));
        QVERIFY(vid.open(QIODevice::WriteOnly));
        vid.write("la sola copia buona");
        vid.close();
        QVERIFY_THROWS_EXCEPTION(Errore, Schema::CreaArchivi());
        QVERIFY(!QFile::exists(Fixture::cartella() + QStringLiteral("/Archivio.mdb")));
        QVERIFY(vid.exists());
        // The exact list also rules out the photo file: the start must stop before making either
        // archive.
        QCOMPARE(QDir(Fixture::cartella()).entryList(QDir::Files),
                 QStringList{QStringLiteral("ARCHIVIO.VID")});
    }

    // SQLite creates a missing file when it opens one for writing, so Connessione has to prevent
    // it. Otherwise a mistyped or moved archive would come back as an empty file without tables.
    void connessioneNonCreaIlFile() {
        if (Fixture::suServer())
            QSKIP("Il file che una connessione non crea: sul server è il database");
        Fixture::azzera();
        QVERIFY_THROWS_EXCEPTION(Errore, Connessione c(Archivio()));
        QVERIFY(!QFile::exists(Fixture::cartella() + QStringLiteral("/Archivio.mdb")));
    }

    // The comparison of texts: case-blind, accented letters included, and one order for
    // every pair, the same whichever way a text is spelt (ASCII or not).
    void confrontoSenzaMaiuscole() {
        const QStringList testi = {QStringLiteral("primavera/estate"),
                                   QStringLiteral("Primavera/Estate"),
                                   QStringLiteral("PRIMAVERA"),
                                   QStringLiteral("È"),
                                   QStringLiteral("è"),
                                   QStringLiteral("e"),
                                   QStringLiteral("É"),
                                   QStringLiteral("Èrcole"),
                                   QStringLiteral("ercole"),
                                   QStringLiteral("ab"),
                                   QStringLiteral("AbC"),
                                   QStringLiteral("abd"),
                                   QStringLiteral("Zeta"),
                                   QStringLiteral("zeta"),
                                   QStringLiteral("ΩMEGA"),
                                   QStringLiteral("ωmega"),
                                   QStringLiteral("Straße"),
                                   QStringLiteral("STRASSE"),
                                   QString(),
                                   QStringLiteral("\u212A"),
                                   QStringLiteral("k"),
                                   QStringLiteral("a\u212A"),
                                   QStringLiteral("ak"),
                                   QStringLiteral("🙂"),
                                   QStringLiteral("\uFFFD")};
        for (const QString& a : testi) {
            for (const QString& b : testi) {
                const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
                const QByteArray pa = a.toLower().toUtf8(), pb = b.toLower().toUtf8();
                // QCOMPARE wants the very number, so the function must return exactly -1, 0 or 1
                // and not just any value of the right sign.
                const int atteso = pa < pb ? -1 : pa > pb ? 1 : 0;
                QCOMPARE(confrontaMinuscole(ua.constData(), int(ua.size()), ub.constData(),
                                            int(ub.size())),
                         atteso);
            }
        }
        // A few pairs with their answer written out, so that the test does not rest on
        // QString::toLower() alone. The lengths are in bytes, not in letters.
        const auto uguali = [](const char* a, const char* b) {
            return confrontaMinuscole(a, int(strlen(a)), b, int(strlen(b))) == 0;
        };
        QVERIFY(uguali("È", "è"));
        QVERIFY(uguali("primavera/estate", "Primavera/Estate"));
        // Only the case is ignored, never the accent.
        QVERIFY(!uguali("e", "è"));
    }

    // The quick way for plain ASCII and the full one give the same folded bytes, in C++ and
    // through the SQL function the searches call on every row.
    void piegaturaVeloceComeCompleta_data() {
        QTest::addColumn<QByteArray>("testo");
        // 21 bytes repeated 20 times make 420, longer than the 256 and 257 of the rows below.
        const QByteArray lunga = QByteArray("Scarpa DA Ginnastica ").repeated(20);
        QTest::newRow("vuoto") << QByteArray("");
        // The signs @ [ ` { are the neighbours of A, Z, a and z in ASCII. A range one place too
        // wide would change them: '@' would become '`', for example.
        QTest::newRow("ascii") << QByteArray("Art. 75000 SCARPA nera, AZaz {ok} @[`]~");
        QTest::newRow("ascii lungo") << lunga;
        QTest::newRow("ascii 256") << QByteArray(256, 'Q');
        // One byte more than the row before, and all capitals, so a byte dropped or left unfolded
        // at the end would show.
        QTest::newRow("ascii 257") << QByteArray(257, 'Q');
        QTest::newRow("accentato") << QByteArray("ÈRCOLE però Città");
        // The only accented letter comes after 420 plain bytes, so the need for the full way shows
        // only at the very end of the text.
        QTest::newRow("misto lungo") << lunga + QByteArray("È");
        // The folded text can be shorter or longer than the original: the Kelvin sign goes from
        // three bytes to one, while İ goes from two to three, an i and a combining dot. The
        // result's size therefore cannot be taken from the input's.
        QTest::newRow("cambia lunghezza") << QByteArray("Kelvin \xe2\x84\xaa, İstanbul, Straße");
        QTest::newRow("fuori dal piano") << QByteArray("\xf0\x9f\x99\x82 ΩMEGA");
        // The length is given because without it the text would end at the zero byte, leaving just
        // "a".
        QTest::newRow("carattere nullo") << QByteArray("a\0B", 3);
        // From here on the bytes are not valid UTF-8. QString::fromUtf8 puts the replacement
        // character in their place, and the folding must give the same bytes as that conversion
        // does.
        QTest::newRow("utf8 non valido") << QByteArray("AB\xff\xfe cd");
        QTest::newRow("sequenza tronca") << QByteArray("Fine\xc3");
        QTest::newRow("forma troppo lunga") << QByteArray("X\xc0\xafY");
        QTest::newRow("surrogato") << QByteArray("Z\xed\xa0\x80z");
    }
    void piegaturaVeloceComeCompleta() {
        QFETCH(QByteArray, testo);
        // The reference is the plain way round, through QString and back, for valid and invalid
        // input alike.
        const QByteArray atteso = QString::fromUtf8(testo).toLower().toUtf8();
        QCOMPARE(minuscoleUtf8(testo.constData(), int(testo.size())), atteso);

        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
        QCOMPARE(registraMinuscole(db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "SELECT minuscole(?)", -1, &s, nullptr), SQLITE_OK);
        // SQLITE_STATIC makes SQLite use the bytes where they are, without a copy, so testo must
        // live until the statement is finalized. The length is passed so that a zero byte inside
        // does not end the text.
        sqlite3_bind_text(s, 1, testo.constData(), int(testo.size()), SQLITE_STATIC);
        QCOMPARE(sqlite3_step(s), SQLITE_ROW);
        // The bytes are copied out before the finalize, after which the pointer is no longer
        // valid. Here too the length is taken from SQLite, so "a\0B" comes back whole.
        const QByteArray sql(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                             sqlite3_column_bytes(s, 0));
        sqlite3_finalize(s);
        sqlite3_close(db);
        QCOMPARE(sql, atteso);
    }

    // =, IN, ORDER BY and LIKE on the files' text fields, the indexes used by them included.
    void testoSenzaMaiuscole() {
        Fixture::azzera();
        Schema::CreaArchivi();
        Connessione c(Archivio());
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM Stagione WHERE Stagione = ?"),
                          {QStringLiteral("PRIMAVERA/ESTATE")})
                     .toInt(),
                 1);
        // The first product's season differs only in case from the one in the table Stagione, the
        // second's is not there at all, so IN must find 1. The two colours differ only in case and
        // count as one under DISTINCT.
        c.esegui(
            QStringLiteral("INSERT INTO Prodotti (stagione, colore) VALUES "
                           "('primavera/estate', 'nero'), ('saldi', 'Nero')"));
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM Prodotti WHERE stagione IN "
                                         "(SELECT Stagione FROM Stagione)"))
                     .toInt(),
                 1);
        QCOMPARE(c.valore(QStringLiteral("SELECT count(DISTINCT colore) FROM Prodotti")).toInt(),
                 1);
        for (const char* cognome : {"èrcole", "Ercole", "ÈRCOLE", "abate", "Zanzi", "Èrcoli"})
            c.esegui(QStringLiteral("INSERT INTO Incaricati (Cognome) VALUES (?)"),
                     {QString::fromUtf8(cognome)});
        // Of the six surnames, èrcole and ÈRCOLE match; Ercole lacks the accent and Èrcoli ends
        // differently.
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM Incaricati WHERE Cognome = ?"),
                          {QStringLiteral("Èrcole")})
                     .toInt(),
                 2);
        if (!c.suServer()) {
            // SQLite uses an index for a comparison only if both have the same collation. An index
            // made with another one would still give the right rows, but by reading the whole
            // table, so the plan is checked and not just the result.
            QSqlQuery piano = c.esegui(QStringLiteral("EXPLAIN QUERY PLAN SELECT rowid FROM "
                                                      "Incaricati WHERE Cognome = ?"),
                                       {QStringLiteral("x")});
            QVERIFY(piano.next());
            QVERIFY2(piano.value(3).toString().contains(QStringLiteral("IncaricatiCognome")),
                     qPrintable(piano.value(3).toString()));
        }
        QStringList ordine;
        QSqlQuery q = c.esegui(QStringLiteral("SELECT Cognome FROM Incaricati ORDER BY Cognome"));
        while (q.next()) ordine << q.value(0).toString();
        // The full order is abate, Ercole, Zanzi, then èrcole and ÈRCOLE, then Èrcoli. The two in
        // the middle are equal for the comparison and may come in either order, so only places
        // that are certain are checked.
        QCOMPARE(ordine.first(), QStringLiteral("abate"));
        QCOMPARE(ordine.at(1), QStringLiteral("Ercole"));
        QCOMPARE(ordine.last(), QStringLiteral("Èrcoli"));  // after z: code point order
        // SQLite's LIKE ignores case for ASCII letters only, so the field goes through minuscole()
        // first. The pattern finds èrcole, ÈRCOLE and Èrcoli, hence 3.
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM Incaricati WHERE "
                                         "minuscole(Cognome) LIKE ? ESCAPE '\\'"),
                          {motivoContiene(QStringLiteral("ÈRCOL"))})
                     .toInt(),
                 3);
        if (!c.suServer())
            QCOMPARE(c.valore(QStringLiteral("PRAGMA integrity_check")).toString(),
                     QStringLiteral("ok"));
        // The movement type is compared letter for letter.
        c.esegui(
            QStringLiteral("INSERT INTO Operazioni (Data, Tipo, Codice) VALUES "
                           "('2026-12-01', 'scarico', 1)"));
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM Operazioni WHERE Tipo = "
                                         "'Scarico'"))
                     .toInt(),
                 0);
    }

    // The server compares text as the files do: a table of texts with accented and other
    // alphabets' letters, stored in both, comes back in the same order and matches the same
    // texts with =, and the same rows with the searches' LIKE; the index on a text field
    // serves = and ORDER BY on the server too. One letter folds otherwise: the Turkish
    // capital İ is "i" on the server, "i" with a combining dot in the files.
    void testoComeNeiFile() {
        if (!Fixture::suServer()) QSKIP("Confronta il server con i file: serve un server");
        Fixture::azzera();
        Schema::CreaArchivi();
        // The file to compare with lives outside the fixture's folder and is made with CreaFile,
        // since CreaArchivi has just worked on the server.
        QTemporaryDir cartella;
        const QString percorso = cartella.filePath(Archivio());
        Schema::CreaFile(Archivio(), percorso, false);
        Connessione file(percorso);
        Connessione server(Archivio());
        // The full path must lead to the file and the bare name to the server. If both led to the
        // same place, everything below would compare it with itself and pass.
        QVERIFY(!file.suServer() && server.suServer());
        // Besides letters of several alphabets there are the signs with a meaning of their own in
        // LIKE (%, _ and the backslash), quotes and the empty text. İ is left out because the two
        // sides fold it differently; it has its own check further down.
        const QStringList testi = {u"primavera/estate"_qs,
                                   u"Primavera/Estate"_qs,
                                   u"PRIMAVERA"_qs,
                                   u"È"_qs,
                                   u"è"_qs,
                                   u"e"_qs,
                                   u"É"_qs,
                                   u"Èrcole"_qs,
                                   u"ercole"_qs,
                                   u"ÈRCOLE"_qs,
                                   u"Città"_qs,
                                   u"CITTÀ"_qs,
                                   u"ab"_qs,
                                   u"AbC"_qs,
                                   u"abd"_qs,
                                   u"Zeta"_qs,
                                   u"zeta"_qs,
                                   u"ΩMEGA"_qs,
                                   u"ωmega"_qs,
                                   u"Straße"_qs,
                                   u"STRASSE"_qs,
                                   u"ẞ"_qs,
                                   u"Жакет"_qs,
                                   u"ЖАКЕТ"_qs,
                                   u"ǅemal"_qs,
                                   u"ǆemal"_qs,
                                   u"Kelvin"_qs,
                                   u"kelvin"_qs,
                                   u"Ñandú"_qs,
                                   u"ÑANDÚ"_qs,
                                   u"Øre"_qs,
                                   u"øre"_qs,
                                   u"🙂"_qs,
                                   u"a_b"_qs,
                                   u"a%b"_qs,
                                   u"A\\B"_qs,
                                   u"'virgolette'"_qs,
                                   u""_qs};
        // Both tables start empty and get the texts in the same order, so a text has the same
        // CodiceIncaricato on both sides. The comparisons below count on it, as they compare lists
        // of codes.
        for (const Connessione* c : {&file, &server}) {
            Transazione t(*c);
            for (const QString& testo : testi)
                c->esegui(u"INSERT INTO Incaricati (Cognome) VALUES (?)"_qs, {testo});
            t.conferma();
        }
        const auto lista = [](const Connessione& c, const QString& sql, const QVariantList& v) {
            QStringList r;
            QSqlQuery q = c.esegui(sql, v);
            while (q.next()) r << q.value(0).toString();
            return r;
        };
        // Texts that are equal for the comparison, such as È and è, have no order between them.
        // The code as second key settles it, or the two engines could differ without either being
        // wrong.
        const QString ordine =
            u"SELECT Cognome FROM Incaricati ORDER BY Cognome, CodiceIncaricato"_qs;
        QCOMPARE(lista(server, ordine, {}), lista(file, ordine, {}));
        for (const QString& testo : testi) {
            const QString uguali =
                u"SELECT CodiceIncaricato FROM Incaricati WHERE Cognome = ? "
                "ORDER BY CodiceIncaricato"_qs;
            QCOMPARE(lista(server, uguali, {testo}), lista(file, uguali, {testo}));
            // The pattern is built from each text in turn, so a text such as a%b shows whether its
            // % is taken as a plain sign on both sides: as a wildcard it would also match other
            // rows.
            const QString simili =
                u"SELECT CodiceIncaricato FROM Incaricati WHERE "
                "minuscole(Cognome) LIKE ? ESCAPE '\\' ORDER BY "
                "CodiceIncaricato"_qs;
            QCOMPARE(lista(server, simili, {motivoContiene(testo)}),
                     lista(file, simili, {motivoContiene(testo)}));
            QCOMPARE(server.valore(u"SELECT minuscole(?)"_qs, {testo}).toString(),
                     file.valore(u"SELECT minuscole(?)"_qs, {testo}).toString());
        }
        QCOMPARE(server.valore(u"SELECT minuscole(?)"_qs, {u"İ"_qs}).toString(), u"i"_qs);
        QCOMPARE(file.valore(u"SELECT minuscole(?)"_qs, {u"İ"_qs}).toString(), u"i\u0307"_qs);

        // With a shop's worth of names, the server reads = and the order off the index.
        server.esegui(
            u"INSERT INTO \"Incaricati\" (\"Cognome\") SELECT 'Cognome ' || i FROM "
            "generate_series(1, 5000) AS s(i)"_qs);
        // Refreshes the statistics the planner bases its choice on; without it the plan could
        // still be the one for a small table.
        server.comando(u"ANALYZE \"Incaricati\""_qs);
        const auto piano = [&](const QString& sql) {
            return lista(server, u"EXPLAIN "_qs + sql, {}).join(QLatin1Char('\n'));
        };
        const QString uguale = piano(
            u"SELECT \"CodiceIncaricato\" FROM \"Incaricati\" WHERE \"Cognome\" = "
            "'ÈRCOLE'"_qs);
        // Just the index's name is looked for, because the server may reach it by a plain index
        // scan or by a bitmap one, and either will do.
        QVERIFY2(uguale.contains(u"IncaricatiCognome"_qs), qPrintable(uguale));
        // With only five rows wanted, walking the index in order costs less than sorting thousands
        // of names.
        const QString ordinato =
            piano(u"SELECT \"Cognome\" FROM \"Incaricati\" ORDER BY \"Cognome\" LIMIT 5"_qs);
        // These words appear for an index scan and for an index-only scan alike. Both give the
        // rows already in order.
        QVERIFY2(ordinato.contains(u"Scan using \"IncaricatiCognome\""_qs), qPrintable(ordinato));
    }

    // A server's database of an older version grows what it lacks at the next start: a
    // table, a field, an index, with every record kept.
    void aggiornamentoSulServer() {
        if (!Fixture::suServer()) QSKIP("L'aggiornamento per aggiunte del server: serve un server");
        Fixture::azzera();
        Schema::CreaArchivi();
        {
            Connessione c(Archivio());
            DatiProva::Prodotto(u"Camicia"_qs).pezzi(2).scrivi(c);
            // Takes a current database back to an older state: a table, two fields and an index
            // are dropped and the version is set to 2. Each dropped field was the last of its
            // table, so once added back at the end it stands where it was.
            c.comando(
                u"DROP TABLE \"NEGOZI\"; ALTER TABLE \"Prodotti\" DROP COLUMN \"note\"; "
                "ALTER TABLE \"Operazioni\" DROP COLUMN \"Costo\"; DROP INDEX \"OperazioniData\"; "
                "UPDATE calzoria_versione SET versione = 2"_qs);
        }
        Schema::CreaArchivi();
        Connessione c(Archivio());
        QCOMPARE(Dialetto::versione(c), Schema::kVersione);
        QCOMPARE(colonne(c, u"NEGOZI"_qs), parole("CodiceNegozio Nome Indirizzo Citta Telefono"));
        QCOMPARE(colonne(c, u"Prodotti"_qs).last(), u"note"_qs);
        QCOMPARE(colonne(c, u"Operazioni"_qs).last(), u"Costo"_qs);
        // The product written before the upgrade must still be there with its stock, which shows
        // that Prodotti got its missing field without being emptied.
        QCOMPARE(c.valore(u"SELECT prodotto FROM Prodotti WHERE pezzi = 2"_qs).toString(),
                 u"Camicia"_qs);
        QCOMPARE(c.valore(u"SELECT count(*) FROM pg_indexes WHERE indexname = 'OperazioniData'"_qs)
                     .toInt(),
                 1);
        QVERIFY(Schema::tabelleMancanti(c).isEmpty());
    }

    // A file of the previous version is brought up to date at start-up: every record, key,
    // counter, field, index, trigger and view somebody added is kept.
    void aggiornamento() {
        if (Fixture::suServer())
            QSKIP(
                "La ricostruzione delle tabelle di un file di versione 1: il server nasce alla "
                "versione corrente e cresce per aggiunte (aggiornamentoSulServer)");
        Fixture::azzera();
        creaVersione1(Archivio());
        creaVersione1(FotoArchivio());
        // The data is chosen to show what a careless copy would lose. Product 3 is deleted so that
        // the counter stands beyond the highest code left, and removing 'Blu' leaves a gap in the
        // rowids of COL. Fido is 7 against a default of 3, so a field filled by its default and
        // not by its value would be noticed. The index, table, trigger and view belong to no
        // schema of the program's.
        esegui(Archivio(),
               "INSERT INTO Prodotti (prodotto, stagione, pezzi, prezzo) VALUES "
               "('a', 'primavera/estate', 1, 10000), ('b', 'PRIMAVERA/ESTATE', 2, 20000), "
               "('c', 'Autunno/Inverno', 3, 30000);"
               "DELETE FROM Prodotti WHERE codice = 3;"
               "INSERT INTO COL VALUES ('verde'), ('Blu'), ('azzurro');"
               "DELETE FROM COL WHERE Colore = 'Blu';"
               "INSERT INTO Stagione VALUES ('Primavera/Estate');"
               "INSERT INTO Operazioni (Data, Tipo, Importo, Codice, Modello) VALUES "
               "('2026-12-01', 'Scarico', 5000, 1, 'a');"
               "ALTER TABLE Incaricati ADD COLUMN Fido INTEGER NOT NULL DEFAULT 3;"
               "INSERT INTO Incaricati (Cognome, Fido) VALUES ('rossi', 7);"
               "CREATE INDEX MieiColori ON COL (Colore);"
               "CREATE TABLE Registro (voce TEXT);"
               "CREATE TRIGGER Annota AFTER INSERT ON Prodotti BEGIN "
               "INSERT INTO Registro VALUES (new.prodotto); END;"
               "CREATE VIEW Vista AS SELECT codice, stagione FROM Prodotti;");
        esegui(FotoArchivio(), "INSERT INTO Foto VALUES (1, x'0102')");
        QHash<QString, QStringList> prima;
        {
            Connessione c(Archivio());
            // Schema::tabelle() lists the tables of both files, so those of the photo file are
            // passed over here.
            for (const Tabella& t : Schema::tabelle())
                if (t.file == Archivio()) prima.insert(t.nome, righe(c, t.nome));
        }
        // Read inside a function of its own so that the connection is closed again before the
        // upgrade.
        const QStringList primaFoto = [] {
            Connessione f(FotoArchivio());
            return righe(f, QStringLiteral("Foto"));
        }();

        Schema::CreaArchivi();
        // The upgrade must leave the two archives and nothing else, neither a journal nor a
        // working copy.
        QCOMPARE(fileInCartella(), (QStringList{Archivio(), FotoArchivio()}));
        Connessione c(Archivio());
        QCOMPARE(c.valore(QStringLiteral("PRAGMA user_version")).toInt(), Schema::kVersione);
        for (const Tabella& t : Schema::tabelle())
            if (t.file == Archivio()) QCOMPARE(righe(c, t.nome), prima.value(t.nome));
        // Two products hold the season in different cases and neither spelling is the one asked
        // for. Compared byte by byte the count would be 0; the 2 shows that the rebuilt field has
        // the new comparison and that the view reads it.
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM Vista WHERE stagione = ?"),
                          {QStringLiteral("Primavera/Estate")})
                     .toInt(),
                 2);
        // 'ROSSI' finds 'rossi' because of the new comparison, and 7 is the value that was stored,
        // not the field's default.
        QCOMPARE(
            c.valore(QStringLiteral("SELECT Fido FROM Incaricati WHERE Cognome = 'ROSSI'")).toInt(),
            7);
        // The first two names are somebody's own additions, the other two the program's indexes:
        // both kinds must come through the rebuilding of the tables.
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN "
                                         "('MieiColori', 'Annota', 'IncaricatiCognome', "
                                         "'ProdottiCodiceFornitore')"))
                     .toInt(),
                 4);
        QCOMPARE(c.valore(QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        // The counter goes on after the deleted code 3; the trigger still runs.
        c.esegui(QStringLiteral("INSERT INTO Prodotti (prodotto) VALUES ('d')"));
        QCOMPARE(c.valore(QStringLiteral("SELECT max(codice) FROM Prodotti")).toInt(), 4);
        // Exactly one, from the product just added. Had the upgrade copied the products with the
        // trigger in place, each copied row would have been noted too.
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM Registro")).toInt(), 1);
        {
            Connessione f(FotoArchivio());
            QCOMPARE(f.valore(QStringLiteral("PRAGMA user_version")).toInt(), Schema::kVersione);
            QCOMPARE(righe(f, QStringLiteral("Foto")), primaFoto);
        }
        // Once up to date, a start changes nothing.
        const QByteArray aggiornato = contenuto(Archivio());
        Schema::CreaArchivi();
        QCOMPARE(contenuto(Archivio()), aggiornato);
    }

    // A file of version 2 gets the movements' cost at start-up, empty in the movements already
    // there (what those pieces cost is not known); everything else stays as it was, and the
    // next sale records its cost.
    void aggiornamentoDallaVersione2() {
        if (Fixture::suServer())
            QSKIP(
                "Un file di versione 2: sul server lo stesso campo si aggiunge come in "
                "aggiornamentoSulServer");
        Fixture::azzera();
        creaVersione2(Archivio());
        creaVersione2(FotoArchivio());
        // Makes sure the starting file really lacks the field. If creaVersione2 had removed
        // nothing, the upgrade would have nothing to do and the checks below would prove little.
        QVERIFY(!colonne(Connessione(Archivio()), QStringLiteral("Operazioni"))
                     .contains(QStringLiteral("Costo")));
        // The last movement is deleted so that the counter stands at 3 while the highest ID left
        // is 2. The product's purchase price, 410000, is the cost expected later from a new sale.
        esegui(Archivio(),
               "INSERT INTO Prodotti (prodotto, pezzi, prezzo, prezzoacquisto) VALUES "
               "('Mocassino', 3, 890000, 410000);"
               "INSERT INTO Operazioni (Data, Tipo, Importo, Codice, Modello) VALUES "
               "('2026-11-02', 'Carico', 410000, 1, 'Mocassino'), "
               "('2026-11-03', 'Scarico', 890000, 1, 'Mocassino'), "
               "('2026-11-04', 'Scarico', 850000, 1, 'Mocassino');"
               "DELETE FROM Operazioni WHERE ID = 3;"
               "CREATE INDEX MieiModelli ON Operazioni (Modello);"
               "CREATE TABLE Registro (voce TEXT);"
               "CREATE TRIGGER Annota AFTER INSERT ON Operazioni BEGIN "
               "INSERT INTO Registro VALUES (new.Tipo); END;");
        QHash<QString, QStringList> prima;
        {
            Connessione c(Archivio());
            for (const Tabella& t : Schema::tabelle())
                if (t.file == Archivio()) prima.insert(t.nome, righe(c, t.nome));
        }

        Schema::CreaArchivi();
        Connessione c(Archivio());
        QCOMPARE(c.valore(QStringLiteral("PRAGMA user_version")).toInt(), Schema::kVersione);
        QCOMPARE(colonne(c, QStringLiteral("Operazioni")),
                 parole("ID Data Tipo Importo Codice Modello Costo"));
        for (const Tabella& t : Schema::tabelle()) {
            if (t.file != Archivio()) continue;
            QStringList attese = prima.value(t.nome);
            // Costo is the last field, so each old row must be the same text with a NULL added:
            // "1|1|2026-11-02|Carico|410000|1|Mocassino" gets "|<null>" at its end.
            if (t.nome == QStringLiteral("Operazioni"))
                for (QString& r : attese) r += QStringLiteral("|<null>");
            QCOMPARE(righe(c, t.nome), attese);
        }
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN "
                                         "('MieiModelli', 'Annota', 'OperazioniTipoData')"))
                     .toInt(),
                 3);
        QCOMPARE(c.valore(QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        {
            // Goes through the program's own code for a sale and not through an INSERT, because it
            // is that code that must fill in the cost. The first 1 is the product's code.
            Transazione t(c);
            registraPezzi(t, 1, pezziAlBanco(false, 1, Denaro::daEuro(89), Denaro()));
            t.conferma();
        }
        // The counter goes on after the deleted movement; the trigger still runs.
        QCOMPARE(c.valore(QStringLiteral("SELECT ID || ' ' || Costo FROM Operazioni ORDER BY ID "
                                         "DESC LIMIT 1"))
                     .toString(),
                 QStringLiteral("4 410000"));
        // The single entry comes from the sale: adding the field to the movements already there
        // must not set off the trigger.
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM Registro")).toInt(), 1);
        {
            Connessione f(FotoArchivio());
            QCOMPARE(f.valore(QStringLiteral("PRAGMA user_version")).toInt(), Schema::kVersione);
        }
        const QByteArray aggiornato = contenuto(Archivio());
        Schema::CreaArchivi();
        QCOMPARE(contenuto(Archivio()), aggiornato);
    }

    // A file of version 2 that may not be written is not upgraded: it stays as it was, and
    // the start says why in Italian.
    void aggiornamentoImpossibile() {
        if (Fixture::suServer())
            QSKIP("Un file che non si può scrivere: sul server non ci sono file");
        Fixture::azzera();
        creaVersione2(Archivio());
        creaVersione2(FotoArchivio());
        const QString archivio = nelProgramma(Archivio());
        // Nobody may write the file from here on, while reading stays possible, so the start can
        // still find out that the version is old.
        QFile::setPermissions(archivio, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        const QByteArray prima = contenuto(Archivio());
        try {
            Schema::CreaArchivi();
            // Reached only if the start went through. QFAIL returns from the test and does not
            // come to the catch below.
            QFAIL("l'aggiornamento doveva fallire");
        } catch (const Errore& e) {
            // The message must name the file and the version aimed at, say that the file is
            // unchanged, and give the reason, "sola lettura" (read-only).
            QVERIFY2(e.descrizione().startsWith(
                         QStringLiteral("Impossibile aggiornare Archivio.mdb alla versione 3 "
                                        "del programma, il file resta com'era: ")) &&
                         e.descrizione().contains(QStringLiteral("sola lettura")),
                     qPrintable(e.descrizione()));
        }
        // The right to write is given back before the file is opened again below.
        QFile::setPermissions(archivio, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(contenuto(Archivio()), prima);
        Connessione c(Archivio());
        // An old file can still be opened by a connection; only the start upgrades it.
        QCOMPARE(c.valore(QStringLiteral("PRAGMA user_version")).toInt(), 2);
    }

    // An upgrade that cannot end leaves the file exactly as it was, and says why in Italian.
    void aggiornamentoInterrotto() {
        if (Fixture::suServer())
            QSKIP("La ricostruzione delle tabelle di un file: sul server non c'è");
        Fixture::azzera();
        creaVersione1(Archivio());
        // Somebody's own rule that the new comparison breaks: two colours that differ in case.
        esegui(Archivio(),
               "INSERT INTO Prodotti (prodotto) VALUES ('a');"
               "INSERT INTO COL VALUES ('Blu'), ('blu');"
               "CREATE UNIQUE INDEX ColoreUnico ON COL (Colore);");
        const QByteArray prima = contenuto(Archivio());
        try {
            Schema::CreaArchivi();
            QFAIL("l'aggiornamento doveva fallire");
        } catch (const Errore& e) {
            // The field at fault must be named, and "constraint" would betray that the engine's
            // English text got through.
            QVERIFY2(e.descrizione().contains(QStringLiteral("Colore")) &&
                         !e.descrizione().contains(QStringLiteral("constraint")),
                     qPrintable(e.descrizione()));
        }
        QCOMPARE(contenuto(Archivio()), prima);
        // The photo file was not made for this test, so its absence shows that the start stopped
        // at the failed upgrade, before creating what was missing.
        QCOMPARE(fileInCartella(), (QStringList{Archivio()}));
    }

    // Files copied from another system keep their names in capitals: they are found, and no
    // new empty file is made beside them. Two spellings of one name: neither is used.
    void nomiInMaiuscolo() {
        if (Fixture::suServer()) QSKIP("I nomi dei file in maiuscolo: sul server non ci sono file");
        Fixture::azzera();
        Schema::CreaArchivi();
        {
            Connessione c(Archivio());
            c.esegui(QStringLiteral("INSERT INTO Prodotti (prodotto) VALUES ('mio')"));
        }
        QVERIFY(
            QFile::rename(nelProgramma(Archivio()), nelProgramma(QStringLiteral("ARCHIVIO.MDB"))));
        QVERIFY(
            QFile::rename(nelProgramma(FotoArchivio()), nelProgramma(QStringLiteral("FOTO.MDB"))));
        // This start must recognise both files under their new names. Taking them for missing
        // would put new empty archives beside them.
        Schema::CreaArchivi();
        QCOMPARE(fileInCartella(),
                 (QStringList{QStringLiteral("ARCHIVIO.MDB"), QStringLiteral("FOTO.MDB")}));
        {
            Connessione c(Archivio());
            // The connection is asked for Archivio() and must report the name the file really has.
            QVERIFY(c.percorso().endsWith(QStringLiteral("/ARCHIVIO.MDB")));
            QCOMPARE(c.valore(QStringLiteral("SELECT prodotto FROM Prodotti")).toString(),
                     QStringLiteral("mio"));
        }

        // The two spellings can stand side by side only where file names are told apart by case;
        // elsewhere the copy would find its target already there and fail.
        QVERIFY(QFile::copy(nelProgramma(QStringLiteral("ARCHIVIO.MDB")),
                            nelProgramma(QStringLiteral("archivio.mdb"))));
        const QStringList prima = fileInCartella();
        const QString atteso = QStringLiteral(
            "Nella cartella del programma ci sono 2 file con il nome Archivio.mdb scritto in modi "
            "diversi (ARCHIVIO.MDB, archivio.mdb): il programma non ne usa nessuno");
        try {
            Schema::CreaArchivi();
            QFAIL("due file con lo stesso nome");
        } catch (const Errore& e) {
            QVERIFY2(e.descrizione().startsWith(atteso), qPrintable(e.descrizione()));
        }
        // A connection opened on its own must refuse in the same words, since it could not know
        // which of the two files holds the data.
        try {
            Connessione c(Archivio());
            QFAIL("due file con lo stesso nome");
        } catch (const Errore& e) {
            QVERIFY2(e.descrizione().startsWith(atteso), qPrintable(e.descrizione()));
        }
        QCOMPARE(fileInCartella(), prima);
    }

    // At start-up a file that is not one of the program's archives is named and left as it
    // is; a window's connection refuses it the same way, never in the engine's English.
    void fileNonValidi_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("atteso");
        // Three cases for each of the two files. The expected text is only the beginning of the
        // message, so more detail may follow it.
        for (const QString& file : {Archivio(), FotoArchivio()}) {
            QTest::newRow(qPrintable(file + QStringLiteral(" vuoto")))
                << file << QStringLiteral("vuoto")
                << QStringLiteral("Il file %1 è vuoto: non è un archivio del programma").arg(file);
            // An SQLite file begins with a header of 100 bytes, so 50 cannot be one, whatever they
            // contain.
            QTest::newRow(qPrintable(file + QStringLiteral(" di 50 byte")))
                << file << QStringLiteral("corto")
                << QStringLiteral("Il file %1 non è un archivio valido").arg(file);
            QTest::newRow(qPrintable(file + QStringLiteral(" di un altro programma")))
                << file << QStringLiteral("estraneo")
                << QStringLiteral("Il file %1 non è un archivio del programma").arg(file);
        }
    }
    void fileNonValidi() {
        if (Fixture::suServer())
            QSKIP("File vuoti, corti o di un altro programma: sul server non ci sono file");
        QFETCH(QString, file);
        QFETCH(QString, caso);
        QFETCH(QString, atteso);
        Fixture::azzera();
        Schema::CreaArchivi();
        // Both archives are made first and then one is replaced, so the refusal can come only from
        // the file under test.
        QFile::remove(nelProgramma(file));
        if (caso == QStringLiteral("estraneo")) {
            // With the file removed, this makes a sound SQLite database that has none of the
            // program's tables.
            esegui(file, "CREATE TABLE rubrica (nome TEXT)");
        } else {
            QFile f(nelProgramma(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // In the other case nothing is written and the file stays at 0 bytes. SQLite takes
            // such a file for a new, empty database without complaint, so the program has to
            // notice it by itself.
            if (caso == QStringLiteral("corto")) f.write(QByteArray(50, 'x'));
        }
        const QByteArray prima = contenuto(file);
        try {
            Schema::CreaArchivi();
            QFAIL("il file doveva essere rifiutato");
        } catch (const Errore& e) {
            QVERIFY2(e.descrizione().startsWith(atteso), qPrintable(e.descrizione()));
        }
        // A foreign file is a valid database, so the connection opens and the refusal comes only
        // when a table is found missing. The empty and the short file are already refused on
        // opening.
        if (caso == QStringLiteral("estraneo")) {
            Connessione c(file);
            const QString tabella =
                file == Archivio() ? QStringLiteral("Prodotti") : QStringLiteral("Foto");
            try {
                c.esegui(QStringLiteral("SELECT * FROM %1").arg(tabella));
                QFAIL("la tabella non c'è");
            } catch (const Errore& e) {
                QCOMPARE(e.descrizione(),
                         QStringLiteral("Nel file %1 manca la tabella %2: non è un archivio del "
                                        "programma")
                             .arg(file, tabella));
            }
        } else {
            QVERIFY_THROWS_EXCEPTION(Errore, Connessione c(file));
        }
        // Being refused must not cost the file anything, even when it belongs to another program.
        QCOMPARE(contenuto(file), prima);
        QCOMPARE(fileInCartella(), (QStringList{Archivio(), FotoArchivio()}));
    }

    // What the engine says about a refused value reaches the user in Italian.
    void erroriInItaliano() {
        Fixture::azzera();
        Schema::CreaArchivi();
        Connessione c(Archivio());
        try {
            // Leaving Importo out would give it 0, as contatoreNonRiusato shows; only an explicit
            // NULL is refused.
            c.esegui(
                QStringLiteral("INSERT INTO Operazioni (Data, Tipo, Importo) VALUES "
                               "('2026-12-01', 'Carico', NULL)"));
            QFAIL("un importo vuoto doveva essere rifiutato");
        } catch (const Errore& e) {
            // One text for both engines, whose own messages for this differ.
            QCOMPARE(e.descrizione(), QStringLiteral("Il campo Importo non può restare vuoto"));
        }
        try {
            c.esegui(QStringLiteral("SELECT nessuno FROM Prodotti"));
            QFAIL("il campo non c'è");
        } catch (const Errore& e) {
            // The sentence says where the field is missing, so it names the file on one side and
            // the server's archive on the other.
            QCOMPARE(e.descrizione(),
                     c.suServer()
                         ? QStringLiteral("Nell'archivio del server manca il campo nessuno")
                         : QStringLiteral("Nel file Archivio.mdb manca il campo nessuno"));
        }
    }
};

CALZORIA_TEST_MAIN(TestSchema)
#include "tst_schema.moc"
