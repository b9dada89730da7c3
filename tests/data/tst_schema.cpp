/*
 * Checks the archive files that Schema creates: tables and their columns, connection settings,
 * counters, initial contents, and the cases where creation or opening must fail. One archive is
 * made in initTestCase and shared, with tests opening their own short-lived connection to it.
 * Expected names are written as space-separated words, split by parole and compared with what
 * colonne reads from the database. The last two tests clear the folder and work without that
 * archive.
 */
#include <QFile>
#include <QSqlQuery>

#include "data/Connessione.h"
#include "data/Schema.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"

namespace {
QStringList colonne(const Connessione& c, const QString& tabella) {
    QStringList nomi;
    QSqlQuery q =
        c.esegui(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {tabella});
    while (q.next()) nomi << q.value(0).toString();
    return nomi;
}
// Splits at each single space, so a doubled one would yield an empty name. That is why the pieces
// of a long list end with one space and the next starts without.
QStringList parole(const char* s) {
    return QString::fromLatin1(s).split(QLatin1Char(' '));
}
}  // namespace

// Qt Test runs the slots in the order they are declared, and here that order matters.
// contenutoIniziale expects no products, so the test before it must delete its own;
// copiaCompattataInAttesa and connessioneNonCreaIlFile remove the shared archive, so tests that
// need it must come earlier.
class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        Fixture::azzera();
        Schema::CreaArchivi();
    }
    void cleanup() { VERIFICA_DIALOGHI(); }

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
        QTest::newRow("Operazioni")
            << a << "Operazioni" << parole("ID Data Tipo Importo Codice Modello");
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
        // Photos live in a file of their own, which is why the file is a column of the test data.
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
        // Both names are upper-cased here, and an active query shows that SQLite accepted and ran
        // the statement.
        QVERIFY(c.esegui(QStringLiteral("SELECT %1 FROM %2")
                             .arg(campi.first().toUpper(), tabella.toUpper()))
                    .isActive());
    }

    void soloLeTabelleAttese() {
        Connessione c(Archivio());
        // Names starting with sqlite_ are left out because SQLite adds such tables itself, for
        // example to keep AUTOINCREMENT counters.
        QSqlQuery q =
            c.esegui(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name "
                                    "NOT LIKE 'sqlite_%' ORDER BY name"));
        QStringList nomi;
        while (q.next()) nomi << q.value(0).toString();
        // The order is by byte value, capitals before small letters, so COL comes before Comuni. A
        // new table has to be inserted here at its sorted place.
        QCOMPARE(nomi, parole("CAT COL Comuni DES Incaricati MAR NEGOZI Operazioni Prodotti "
                              "Scadenze Societa Stagione TAG"));
        QCOMPARE(c.valore(QStringLiteral("PRAGMA user_version")).toInt(), Schema::kVersione);
        QCOMPARE(c.valore(QStringLiteral("PRAGMA journal_mode")).toString(),
                 QStringLiteral("delete"));
        // This setting belongs to the connection and is not stored in the file, so it is read
        // through Connessione, as the program would get it.
        QCOMPARE(c.valore(QStringLiteral("PRAGMA synchronous")).toInt(), 2);  // FULL
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                                         "AND name = 'COMUNI2L'"))
                     .toInt(),
                 1);
    }

    // A deleted product's code must not return, or old movements that name it would point at a
    // different product. The first product gets 1; after the table is emptied the next gets 2, not
    // 1. This holds just on an archive that has had no products before.
    void contatoreNonRiusato() {
        Connessione c(Archivio());
        DatiProva::Prodotto(QStringLiteral("primo")).scrivi(c);
        QCOMPARE(c.valore(QStringLiteral("SELECT max(codice) FROM Prodotti")).toLongLong(), 1);
        c.esegui(QStringLiteral("DELETE FROM Prodotti"));
        DatiProva::Prodotto(QStringLiteral("secondo")).scrivi(c);
        QCOMPARE(c.valore(QStringLiteral("SELECT codice FROM Prodotti")).toLongLong(), 2);
        // Stock and amounts start at 0, never empty.
        QCOMPARE(c.valore(QStringLiteral("SELECT pezzi FROM Prodotti")).toLongLong(), 0);
        // Importo is left out of the insert, so the 0 read back is the column's default.
        c.esegui(QStringLiteral("INSERT INTO Operazioni (Tipo) VALUES ('Carico')"));
        QCOMPARE(c.valore(QStringLiteral("SELECT Importo FROM Operazioni")).toLongLong(), 0);
        // Leaves the shared archive without products for contenutoIniziale, which counts them.
        c.esegui(QStringLiteral("DELETE FROM Prodotti"));
        c.esegui(QStringLiteral("DELETE FROM Operazioni"));
    }

    void contenutoIniziale() {
        Connessione c(Archivio());
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM Comuni")).toInt(), 7904);
        // Looks a town up by its exact name, in capitals and with its accent; fromUtf8 keeps the È
        // of AGLIÈ intact. A missing town would give an empty string and fail the comparison.
        const auto codice = [&](const char* nome) {
            return c
                .valore(QStringLiteral("SELECT COMU_COD FROM Comuni WHERE COMU_DESCR = ?"),
                        {QString::fromUtf8(nome)})
                .toString();
        };
        QCOMPARE(codice("ROMA"), QStringLiteral("H501"));
        QCOMPARE(codice("MILANO"), QStringLiteral("F205"));
        QCOMPARE(codice("AGLIÈ"), QStringLiteral("A074"));
        // A count of 1 proves both that the value is there and that it was not entered twice.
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
        // Lower bounds, so entries can be added to these lists without touching the test.
        QVERIFY(c.valore(QStringLiteral("SELECT count(*) FROM CAT")).toInt() >= 10);
        QVERIFY(c.valore(QStringLiteral("SELECT count(*) FROM COL")).toInt() >= 10);
        QVERIFY(c.valore(QStringLiteral("SELECT count(*) FROM Stagione")).toInt() >= 2);
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM Societa")).toInt(), 1);
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM Prodotti")).toInt(), 0);
    }

    // CreaArchivi runs again on an archive that already exists and must leave it as it is. The
    // added category would vanish if the file were made anew. The inner block closes its
    // connection before that second call.
    void nonSovrascrive() {
        {
            Connessione c(Archivio());
            c.esegui(QStringLiteral("INSERT INTO CAT VALUES ('Mia categoria')"));
        }
        Schema::CreaArchivi();
        Connessione c(Archivio());
        QCOMPARE(
            c.valore(QStringLiteral("SELECT count(*) FROM CAT WHERE Categoria = 'Mia categoria'"))
                .toInt(),
            1);
        // CreaFile called directly on the path of the existing archive throws and does not replace
        // it.
        QVERIFY_THROWS_EXCEPTION(Errore, Schema::CreaFile(Archivio(), c.percorso(), false));
    }

    // With ARCHIVIO.VID present and no archive, CreaArchivi must stop. An empty new archive would
    // hide that the data survives in the other file.
    void copiaCompattataInAttesa() {
        Fixture::azzera();
        QFile vid(Fixture::cartella() + QStringLiteral("/ARCHIVIO.VID"));
        QVERIFY(vid.open(QIODevice::WriteOnly));
        vid.write("la sola copia buona");
        vid.close();
        QVERIFY_THROWS_EXCEPTION(Errore, Schema::CreaArchivi());
        QVERIFY(!QFile::exists(Fixture::cartella() + QStringLiteral("/Archivio.mdb")));
        QVERIFY(vid.exists());
        // The listing proves that nothing else was left in the folder either, whatever its name.
        QCOMPARE(QDir(Fixture::cartella()).entryList(QDir::Files),
                 QStringList{QStringLiteral("ARCHIVIO.VID")});
    }

    void connessioneNonCreaIlFile() {
        Fixture::azzera();
        // The constructor itself is under test. SQLite by default creates a missing database when
        // opening it, which would turn a wrong path into an empty archive; the check below
        // confirms that no file appeared.
        QVERIFY_THROWS_EXCEPTION(Errore, Connessione c(Archivio()));
        QVERIFY(!QFile::exists(Fixture::cartella() + QStringLiteral("/Archivio.mdb")));
    }
};

CALZORIA_TEST_MAIN(TestSchema)
#include "tst_schema.moc"
