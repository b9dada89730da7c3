// Damaged or foreign database files met at start-up and at the counter: the program says what
// happened, naming the file, and leaves it exactly as it was unless the work succeeds.
// (Compaction and repair on the same files have their own table with the maintenance tests.)

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include "core/Applicazione.h"
#include "core/Formato.h"
#include "data/Connessione.h"
#include "data/FileArchivio.h"
#include "data/Schema.h"
#include "shell/MDIForm1.h"
#include "stock/ComandiMagazzino.h"
#include "support/Controlli.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"
#include "support/OspiteFinto.h"
#include "support/SenzaSplash.h"

namespace {

// The table stores it as an int column and the test body casts it back. It decides how many
// message answers are queued beforehand and which half of the closing checks runs.
enum class Esito {
    Riuscita,  // no message; a sale is recorded
    Rifiuto,   // a message naming the file; nothing recorded, the file as it was
};

// Compares a file's content before and after the program has met it. A file that cannot be opened
// gives an empty array, while an existing file of zero bytes still gives a full 32-byte digest, so
// the two results differ.
QByteArray impronta(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The generator starts again from seed 7 on every call, so the damage is identical in each run and
// a failing row can be repeated.
QByteArray casuali(int quanti) {
    QByteArray b(quanti, '\0');
    QRandomGenerator caso(7);
    for (char& c : b) c = static_cast<char>(caso.bounded(256));
    return b;
}

// Damages the file in place (or puts another in its place); returns the name it has now.
QString danneggia(const QString& file, const QString& guasto) {
    // The branches below work on this path. A damage name that matches none of them leaves the
    // file untouched and returns it under the name given.
    const QString percorso = fileProgramma(file);
    QFile f(percorso);
    if (guasto == QStringLiteral("vuoto")) {
        // QFile can resize a file it has not opened, going by its name; the file stays in the
        // folder with zero bytes.
        f.resize(0);
    } else if (guasto == QStringLiteral("troncato")) {
        f.resize(f.size() / 2);
    } else if (guasto == QStringLiteral("byte a caso")) {
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(casuali(16384));
    } else if (guasto == QStringLiteral("pagine illeggibili")) {
        // The header and the list of tables are sound; the records are not.
        f.open(QIODevice::ReadWrite);
        // Taken before writing, so that the random bytes replace exactly what follows the first
        // 8192 and the size stays the same: 40960 bytes keep 8192 and get 32768 new ones. The file
        // must be longer than 8192 bytes.
        const qint64 lunghezza = f.size();
        f.seek(2 * 4096);
        f.write(casuali(static_cast<int>(lunghezza - 2 * 4096)));
    } else if (guasto == QStringLiteral("altro programma")) {
        // Without the removal SQLite would open the program's own file and add the table to it,
        // instead of creating a foreign database under the same name.
        f.remove();
        {
            // The inner block ends the life of this handle and of the queries before
            // removeDatabase is called below; Qt warns that a connection is still in use if a copy
            // of it survives.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("altro"));
            db.setDatabaseName(percorso);
            db.open();
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Clienti (nome TEXT, saldo REAL)"));
            QSqlQuery(db).exec(QStringLiteral("INSERT INTO Clienti VALUES ('Rossi', 12.5)"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("altro"));
    } else if (guasto == QStringLiteral("sola lettura")) {
        // Taking away the write permission outlasts this function; the test that asked for it
        // gives it back at its end.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    } else if (guasto == QStringLiteral("nome in maiuscolo")) {
        // The new name goes back to the caller, which must look for the file there: "Archivio.mdb"
        // becomes "ARCHIVIO.MDB". Where names are case-sensitive the old path no longer exists.
        const QString maiuscolo = fileProgramma(file.toUpper());
        f.rename(maiuscolo);
        return file.toUpper();
    }
    return file;
}

}  // namespace

// Two tables share the damages above. The first runs the real start or a real sale over the
// damaged file and looks at messages, content and folder; the second calls the check on a
// restore's replacement file directly.
class TestFileDanneggiati : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before every row, so each damage meets newly made archives. The connection
    // is local and ends here, before a row touches the file behind it.
    void init() {
        Fixture::azzera();
        Schema::CreaArchivi();
        Connessione c(Archivio());
        // One commit covers the product and its 2000 movements; left to themselves, SQLite inserts
        // would each be a transaction of their own, and every row would pay for that.
        Transazione t(c);
        // The sale relies on these values: it types code 1 and expects the 3 pieces to become 2.
        DatiProva::Prodotto(QStringLiteral("Mocassino")).pezzi(3).scrivi(c);
        // Enough of a log that half of the file is past the product.
        for (int i = 0; i < 2000; ++i) DatiProva::Movimento(1, QStringLiteral("Carico")).scrivi(c);
        t.conferma();
    }
    void cleanup() { VERIFICA_DIALOGHI(); }

    void fileDanneggiati_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<QString>("operazione");
        QTest::addColumn<int>("esito");
        // Builds the row's name from its three texts, such as "Archivio.mdb vuoto, avvio", and
        // turns the plain literals into the column types.
        const auto riga = [](const char* file, const char* guasto, const char* op, Esito e) {
            QTest::addRow("%s %s, %s", file, guasto, op)
                << QString::fromLatin1(file) << QString::fromUtf8(guasto) << QString::fromLatin1(op)
                << static_cast<int>(e);
        };
        // Each operation gets nine rows: three damages on two files, then the three single ones.
        // With the three sale rows after the loop the table has 21.
        for (const char* op : {"avvio", "vendita"}) {
            for (const char* g : {"vuoto", "byte a caso", "altro programma"}) {
                riga("Archivio.mdb", g, op, Esito::Rifiuto);
                // Photos are not needed at the counter.
                riga("Foto.mdb", g, op,
                     QByteArray(op) == "vendita" ? Esito::Riuscita : Esito::Rifiuto);
            }
            riga("Archivio.mdb", "nome in maiuscolo", op, Esito::Riuscita);
            riga("Foto.mdb", "nome in maiuscolo", op, Esito::Riuscita);
            riga("Foto.mdb", "sola lettura", op, Esito::Riuscita);
        }
        // A sale has to write the main file, so here read-only means a refusal, unlike the photo
        // file above.
        riga("Archivio.mdb", "sola lettura", "vendita", Esito::Rifiuto);
        riga("Archivio.mdb", "troncato", "vendita", Esito::Rifiuto);
        riga("Archivio.mdb", "pagine illeggibili", "vendita", Esito::Rifiuto);
    }
    void fileDanneggiati() {
        QFETCH(QString, file);
        QFETCH(QString, guasto);
        QFETCH(QString, operazione);
        QFETCH(int, esito);
        // From here on the damaged state is the reference: fingerprint, permissions and folder
        // listing are taken after the damage and before the program runs.
        const QString nome = danneggia(file, guasto);
        const QString percorso = fileProgramma(nome);
        const QByteArray prima = impronta(percorso);
        const auto permessi = QFile(percorso).permissions();
        const QStringList cartellaPrima = QDir(Fixture::cartella()).entryList(QDir::Files);

        // At start-up a main file that cannot be read is told by the start and again by the
        // deadline reminder, which reads it.
        const int messaggi = Esito(esito) == Esito::Riuscita                               ? 0
                             : operazione == QStringLiteral("avvio") && file == Archivio() ? 2
                                                                                           : 1;
        // Queued ahead of the work, since the messages come up while the start or the sale is
        // still running.
        for (int i = 0; i < messaggi; ++i) Fixture::dialoghi().answerMessage(MsgResult::Ok);
        if (operazione == QStringLiteral("avvio")) {
            SenzaSplash senzaSplash;
            MDIForm1 m;
            // Expected to hold in the refused rows too: a damaged file is told, and the start
            // still reports success.
            QVERIFY(m.avvia({}));
        } else {
            OspiteFinto ospite;
            registraComandiMagazzino(ospite.registro(), ospite);
            // The counter, if it opens at all: one piece of the product sold.
            QTimer::singleShot(0, qApp, [] {
                QWidget* w = QApplication::activeModalWidget();
                if (!w) return;
                QLineEdit* codice = Controlli::casella(w, "Codice");
                QTest::keyClicks(codice, Formato::codice(1));
                QTest::keyClick(codice, Qt::Key_Return);
                QTest::keyClick(Controlli::casella(w, "Abbuono"), Qt::Key_Return);
                w->close();
            });
            ospite.Esegui(QStringLiteral("ID_Scarico"));
            // Lets a timer that found no modal loop fire now, within this row, and not in the
            // middle of the next one.
            QCoreApplication::processEvents();
            QVERIFY(!QApplication::activeModalWidget());
        }

        if (Esito(esito) == Esito::Rifiuto) {
            QCOMPARE(Fixture::dialoghi().asked().size(), messaggi);
            for (const auto& q : Fixture::dialoghi().asked()) {
                QVERIFY(q.icon == MsgIcon::Error || q.icon == MsgIcon::Exclamation);
                // The message may spell the name in either case, and for the main file the plain
                // word "archivio" is enough.
                QVERIFY2(q.text.contains(file, Qt::CaseInsensitive) ||
                             (file == Archivio() && q.text.contains(QStringLiteral("archivio"))),
                         qPrintable(q.text));
            }
            QCOMPARE(impronta(percorso), prima);
        } else {
            QCOMPARE(Fixture::dialoghi().asked().size(), 0);
            if (operazione == QStringLiteral("vendita"))
                QCOMPARE(Connessione(trovaFileProgramma(Archivio()))
                             .valore(QStringLiteral("SELECT pezzi FROM Prodotti"))
                             .toLongLong(),
                         2);
            // Start and sale must leave the photo file byte for byte as it was. The main file has
            // no such check, because a recorded sale changes it.
            if (file == FotoArchivio()) QCOMPARE(impronta(percorso), prima);
        }
        // Never written over, never given another name, never given a twin.
        QCOMPARE(QFile(percorso).permissions(), permessi);
        // Other files may appear in the folder; just the .mdb names must match, and with their
        // exact spelling, so an upper-case file renamed back would show.
        QCOMPARE(QDir(Fixture::cartella())
                     .entryList(QDir::Files)
                     .filter(QStringLiteral(".mdb"), Qt::CaseInsensitive),
                 cartellaPrima.filter(QStringLiteral(".mdb"), Qt::CaseInsensitive));
        // After the read-only rows the owner can write again, so the file can be replaced for the
        // next row.
        QFile(percorso).setPermissions(permessi | QFileDevice::WriteOwner);
    }

    // What may take the place of a shop's file on a restore: only a sound archive of the
    // program for the same role, checked without being written or having a journal applied.
    void sostituti_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<QString>("perche");  // empty: accepted
        // The third text is a fragment the refusal must contain, not the whole message; it is read
        // as UTF-8 because of its accented letters.
        const auto riga = [](const char* file, const char* guasto, const char* perche) {
            QTest::addRow("%s %s", file, guasto)
                << QString::fromLatin1(file) << QString::fromUtf8(guasto)
                << QString::fromUtf8(perche);
        };
        riga("Archivio.mdb", "sano", "");
        riga("Foto.mdb", "sano", "");
        riga("Archivio.mdb", "vuoto", "è vuoto");
        riga("Foto.mdb", "zeri", "non è un archivio del programma");
        riga("Archivio.mdb", "byte a caso", "non è un archivio del programma");
        riga("Archivio.mdb", "altro programma", "altro programma");
        // A sound archive of this program in the wrong role is refused with the same words as a
        // foreign database.
        riga("Archivio.mdb", "foto al posto dell'archivio", "altro programma");
        riga("Archivio.mdb", "tabella mancante", "mancano le tabelle Operazioni");
        riga("Archivio.mdb", "versione futura", "versione più recente");
        riga("Archivio.mdb", "troncato", "incompleto");
        riga("Archivio.mdb", "pagine illeggibili", "danneggiato");
        riga("Archivio.mdb", "giornale accanto", "");
    }
    void sostituti() {
        QFETCH(QString, file);
        QFETCH(QString, guasto);
        QFETCH(QString, perche);
        const QString percorso = fileProgramma(file);
        // Damages needed just here are made in this chain; names it does not know go on to
        // danneggia, and "sano" changes nothing.
        if (guasto == QStringLiteral("zeri")) {
            QFile f(percorso);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(1 << 20, '\0'));
        } else if (guasto == QStringLiteral("foto al posto dell'archivio")) {
            QFile::remove(percorso);
            QVERIFY(QFile::copy(fileProgramma(FotoArchivio()), percorso));
        } else if (guasto == QStringLiteral("tabella mancante") ||
                   guasto == QStringLiteral("versione futura")) {
            // Local to the branch, so the change is made and the connection gone before the
            // fingerprint below is taken.
            Connessione c(Archivio());
            c.esegui(guasto == QStringLiteral("versione futura")
                         ? QStringLiteral("PRAGMA user_version = 99")
                         : QStringLiteral("DROP TABLE Operazioni"));
        } else if (guasto == QStringLiteral("giornale accanto")) {
            // A journal that would empty the products if it were played back.
            QFile giornale(percorso + QStringLiteral("-journal"));
            QVERIFY(giornale.open(QIODevice::WriteOnly));
            giornale.write(casuali(8192));
        } else if (guasto != QStringLiteral("sano")) {
            danneggia(file, guasto);
        }
        const QByteArray prima = impronta(percorso);
        // Made different from the real name on purpose: the refusal must begin with "Il file
        // Archivio.mdb della copia", which shows that it uses the name to display and not the
        // path.
        const QString mostrato = file + QStringLiteral(" della copia");
        try {
            FileArchivio::verificaSostituto(percorso, file, mostrato);
            // Reached when nothing was thrown, which means accepted; a row that names a reason
            // fails here.
            QVERIFY2(perche.isEmpty(), "accettato");
        } catch (const Errore& e) {
            QVERIFY2(!perche.isEmpty(), qPrintable(e.descrizione()));
            QVERIFY2(e.descrizione().startsWith(QStringLiteral("Il file ") + mostrato) &&
                         e.descrizione().contains(perche),
                     qPrintable(e.descrizione()));
        }
        QCOMPARE(impronta(percorso), prima);
        // SQLite by default deletes a journal once it has played it back, so finding it still
        // there shows that the check left it alone.
        if (guasto == QStringLiteral("giornale accanto"))
            QVERIFY(QFileInfo::exists(percorso + QStringLiteral("-journal")));
    }
};

CALZORIA_TEST_MAIN(TestFileDanneggiati)
#include "tst_filedanneggiati.moc"
