/*
 * Drives the backup and restore dialog from outside: settings and files are prepared, answers to
 * message boxes are queued, a button is clicked, and the recorded messages and the files left
 * behind are compared. Small shell scripts stand in for the archiver and the two batch files and
 * write down their arguments, while the closing round trip uses the real arj on a real database.
 * Batches run in the background, so a test has to wait with attendiFine before reading what a
 * batch wrote. Answers must be queued before the click, since the click itself raises the
 * messages.
 */
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include "core/Errori.h"
#include "core/Impostazioni.h"
#include "data/Connessione.h"
#include "data/Schema.h"
#include "shell/Archiviatore.h"
#include "shell/BackupDati.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"

namespace {

// The masks the backup batch must receive after the destination path, in this order and
// unexpanded. A mask that a shell had replaced with matching file names would make the argument
// comparison fail.
const QStringList kMaschere = {QStringLiteral("*."), QStringLiteral("*.m??"),
                               QStringLiteral("*.dat"), QStringLiteral("*.rpt"),
                               QStringLiteral("*.fms")};
const QString kDiscoErrato = QStringLiteral("Attenzione!! E' stato inserito un disco errato.");
const QString kFloppy = QStringLiteral(
    "Attenzione! Se si utilizzano floppy disk assicurarsi che nel lettore sia presente il primo "
    "disco del set di backup.");
const QString kFinestreAperte =
    QStringLiteral("Prima di eseguire il ripristino chiudere tutte le finestre gestione dati.");

// Builds the expected question around the date taken from the list file. The comparison is
// character by character, so the double spaces in the wording count.
QString domandaRipristino(const QString& data) {
    return QStringLiteral(
               "Attenzione!!! Questa  procedura  effettua  il ripristino degli archivi "
               "salvati in data ") +
           data +
           QStringLiteral(
               ". Gli archivi correnti verranno sovrascritti ed il loro contenuto, "
               "incluse le modifiche effettuate dopo la copia, andrà perso. Si è sicuri "
               "di voler continuare ?");
}

QString nelProgramma(const QString& nome) {
    return Fixture::cartella() + QLatin1Char('/') + nome;
}

// A failed open marks the test as failed but returns from this helper, not from the calling test.
// The data reaches the disk when f is destroyed at the end, so callers can start a script that
// reads the file right after.
void scrivi(const QString& percorso, const QByteArray& dati) {
    QFile f(percorso);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(percorso));
    f.write(dati);
}

// A missing or unreadable file gives the same empty result as an empty file. Tests that depend on
// the difference ask QFile::exists as well.
QByteArray leggi(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Turns a file of one argument per line back into a list. The last newline is dropped so that
// "a\nb\n" gives two entries, not three. A missing file gives an empty list, but a file holding a
// single newline gives one empty string, which keeps an empty argument distinct from no argument.
QStringList righe(const QString& percorso) {
    QString t = QString::fromUtf8(leggi(percorso));
    if (t.endsWith(QLatin1Char('\n'))) t.chop(1);
    return t.isEmpty() && !QFile::exists(percorso) ? QStringList() : t.split(QLatin1Char('\n'));
}

// Stand-in batch files that only say what they were given and where they ran.
void batchFinti(const QByteArray& attesa = {}) {
    // The quoted "$@" puts each argument on its own line, so "/media/Chiavetta USB" stays one
    // entry despite the space. LISTA.DAT is copied while the batch runs, which preserves what the
    // batch found there. The text in attesa comes last: with "sleep 2\n" the records are written
    // first and the batch then stays running.
    scrivi(nelProgramma(QStringLiteral("ARJBACK.BAT")),
           "printf '%s\\n' \"$@\" > argomenti-backup.txt\n"
           "pwd > cartella-backup.txt\n"
           "cp LISTA.DAT lista-vista.txt\n" +
               attesa);
    scrivi(nelProgramma(QStringLiteral("ARJREST.BAT")),
           "printf '%s\\n' \"$@\" > argomenti-ripristino.txt\n" + attesa);
}

// Opens a database directly through SQLite, apart from Connessione, so a test can hold a second
// handle without counting as an open window. Without the create flag a missing file is an error
// rather than a new empty database. No busy timeout is set, so a locked file answers SQLITE_BUSY
// at once. The caller closes the handle.
sqlite3* apriGrezzo(const QString& nome) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(nelProgramma(nome)).constData(), &db, SQLITE_OPEN_READWRITE,
                    nullptr);
    return db;
}

// Finds the button of a mode by its object name. The mode is used directly as an index, so it must
// be 1 to 4 and the names must follow the order of the enum values; the empty first entry fills
// index 0.
QToolButton* pulsante(BackupDati& w, BackupDati::Modo modo) {
    const char* nomi[] = {"", "cmdCopieEsterne", "cmdCopieInterne", "cmdRipristinoEsterne",
                          "cmdRipristinoInterne"};
    return w.findChild<QToolButton*>(QString::fromLatin1(nomi[modo]));
}

}  // namespace

// The test functions share the search path of the process and the folder for copies. Both are set
// again before each test row, so rows do not depend on the order in which they run.
class TestBackup : public QObject {
    Q_OBJECT

    QTemporaryDir bin_;        // the stand-in archiver
    QTemporaryDir vuota_;      // a search path without any archiver
    QByteArray percorsoVero_;  // the real search path, with Debian's arj
    // Holds the copies of one test row. It is a pointer so that init can replace it, which deletes
    // the previous folder together with any BACKUP.ARJ in it.
    std::unique_ptr<QTemporaryDir> copie_;

    void arjFinto() { qputenv("PATH", QFile::encodeName(bin_.path()) + ':' + percorsoVero_); }
    void arjVero() { qputenv("PATH", percorsoVero_); }
    QString copie() const { return copie_->path(); }

private slots:
    void initTestCase() {
        // Saved before anything changes PATH, because arjFinto and arjVero both build on it.
        percorsoVero_ = qgetenv("PATH");
        // Records its arguments; "extracts" by copying the archive named fourth, which in these
        // tests is the list file itself, and fails when there is no archive.
        const QString arj = bin_.path() + QStringLiteral("/arj");
        // The arguments end with archive, target folder and file name, so "$4" is BACKUP.ARJ, "$5"
        // the program folder and "$6" LISTA.DAT. Plain list text written to BACKUP.ARJ therefore
        // arrives as the extracted LISTA.DAT. The arguments are recorded before the existence
        // test, so a failed extraction leaves a record too.
        scrivi(arj,
               "#!/bin/sh\n"
               "printf '%s\\n' \"$@\" > \"$CALZORIA_DIR/argomenti-arj.txt\"\n"
               "[ -f \"$4\" ] || exit 1\n"
               "cp \"$4\" \"$5/$6\"\n");
        // Without the execute permission a search through PATH would pass over this script.
        QFile::setPermissions(
            arj, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Runs before each data row, not just before each test function. Tests write their own
    // settings afterwards, on top of the ones made here.
    void init() {
        Fixture::azzera();
        PrimaImpostazione();
        copie_ = std::make_unique<QTemporaryDir>();
        arjFinto();
    }
    void cleanup() {
        // Waiting comes first, so that a batch still running cannot write into the folder while
        // the next row is being prepared.
        QVERIFY(Archiviatore::attendiFine(30000));
        arjVero();
        VERIFICA_DIALOGHI();
    }

    // The list is a date, a number and then file names, separated by commas or line ends. The rows
    // fix the limits on the total of entries: fewer than three gives error 62, and more than
    // twenty-two gives error 9.
    void vociLista_data() {
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QStringList>("voci");
        QTest::addColumn<int>("errore");
        QTest::newRow("solo la data") << QByteArray("15/12/2026\r\n") << QStringList() << 62;
        QTest::newRow("vuoto") << QByteArray() << QStringList() << 62;
        QTest::newRow("due voci") << QByteArray("15/12/2026\r\n3\r\n") << QStringList() << 62;
        // The number says 3 although one name follows, and the list is still accepted: the second
        // entry is not checked against the names.
        QTest::newRow("tre voci") << QByteArray("15/12/2026\r\n3\r\nArchivio.mdb\r\n")
                                  << QStringList{QStringLiteral("Archivio.mdb")} << 0;
        QTest::newRow("virgole e righe")
            << QByteArray("15/12/2026,2\nlogo,01.rpt\n")
            << QStringList{QStringLiteral("logo"), QStringLiteral("01.rpt")} << 0;
        // Date, number and twenty names make twenty-two entries, the largest list accepted. The
        // last row adds one name to the same text and passes the limit, with the number still at
        // 20.
        QByteArray venti = "15/12/2026\r\n20\r\n";
        QStringList attese;
        for (int i = 1; i <= 20; ++i) {
            venti += "f" + QByteArray::number(i) + ".dat\r\n";
            attese << QStringLiteral("f%1.dat").arg(i);
        }
        QTest::newRow("ventidue voci") << venti << attese << 0;
        QTest::newRow("ventitre voci") << venti + "f21.dat\r\n" << QStringList() << 9;
    }
    void vociLista() {
        QFETCH(QByteArray, contenuto);
        QFETCH(QStringList, voci);
        QFETCH(int, errore);
        scrivi(nelProgramma(QStringLiteral("LISTA.DAT")), contenuto);
        try {
            QCOMPARE(BackupDati::vociLista(nelProgramma(QStringLiteral("LISTA.DAT"))), voci);
            // Rows that expect an error also carry an empty list, so an empty result would match
            // the comparison above. This check makes such a row fail when no error was thrown.
            QCOMPARE(errore, 0);
        } catch (const Errore& e) {
            QCOMPARE(e.numero(), errore);
        }
    }

    // Each backup: the box as shown, the disk message of external copies, the batch's exact
    // arguments, the folder it runs in and the list file it finds.
    void salvataggio_data() {
        // The column mostrato is the path after its closing separator is removed, whether slash or
        // backslash: "/media/usb/" becomes "/media/usb" and "A:\\" becomes "A:". The same text is
        // expected in the box, in the message and as the batch's first argument.
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("impostato");
        QTest::addColumn<QString>("mostrato");
        QTest::newRow("esterna") << int(BackupDati::CopieEsterne) << QStringLiteral("/media/usb/")
                                 << QStringLiteral("/media/usb");
        QTest::newRow("esterna con spazi")
            << int(BackupDati::CopieEsterne) << QStringLiteral("/media/Chiavetta USB")
            << QStringLiteral("/media/Chiavetta USB");
        QTest::newRow("esterna alla windows")
            << int(BackupDati::CopieEsterne) << QStringLiteral("A:\\") << QStringLiteral("A:");
        QTest::newRow("interna") << int(BackupDati::CopieInterne)
                                 << QStringLiteral("/home/negozio/copie/")
                                 << QStringLiteral("/home/negozio/copie");
        // An empty path is still passed on. The record then begins with an empty line, so the
        // masks keep their positions as second and later arguments.
        QTest::newRow("interna vuota") << int(BackupDati::CopieInterne) << QString() << QString();
    }
    void salvataggio() {
        QFETCH(int, modo);
        QFETCH(QString, impostato);
        QFETCH(QString, mostrato);
        const bool esterna = modo == BackupDati::CopieEsterne;
        ScriviTesto(esterna ? QStringLiteral("Path Esterno") : QStringLiteral("Path Interno"),
                    impostato);
        batchFinti();
        // Leftovers of an earlier backup. The checks below require the list to be rewritten rather
        // than extended, and Lista.lst to be gone.
        scrivi(nelProgramma(QStringLiteral("LISTA.DAT")), "01/01/2020\r\nvecchia\r\n");
        scrivi(nelProgramma(QStringLiteral("Lista.lst")), "vecchia");

        BackupDati w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Salvataggio dei dati in archivio..."));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* box = w.findChild<QLineEdit*>(esterna ? QStringLiteral("txtEsterno")
                                                    : QStringLiteral("txtInterno"));
        QCOMPARE(box->text(), mostrato);
        // Internal copies raise no message, so an answer is queued just for external ones.
        if (esterna) Fixture::dialoghi().answerMessage(MsgResult::Ok);
        pulsante(w, BackupDati::Modo(modo))->click();
        // The click returns while the batch may still be running; the files read below are
        // complete after this wait.
        QVERIFY(Archiviatore::attendiFine(10000));

        QCOMPARE(Fixture::dialoghi().asked().size(), esterna ? 1 : 0);
        if (esterna) {
            QCOMPARE(Fixture::dialoghi().lastText(),
                     QStringLiteral("Inserire il disco nel drive \"") + mostrato +
                         QStringLiteral("\" e premere OK per "
                                        "continuare."));
            QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Information);
        }
        QCOMPARE(righe(nelProgramma(QStringLiteral("argomenti-backup.txt"))),
                 QStringList{mostrato} + kMaschere);
        QCOMPARE(righe(nelProgramma(QStringLiteral("cartella-backup.txt"))),
                 QStringList{Fixture::cartella()});
        // When the batch starts the list holds the date alone, without the old "vecchia" line. The
        // file names are not there yet at this point.
        QCOMPARE(leggi(nelProgramma(QStringLiteral("lista-vista.txt"))),
                 QByteArray("15/12/2026\r\n"));
        QVERIFY(!QFile::exists(nelProgramma(QStringLiteral("Lista.lst"))));
        QVERIFY(leggi(Archiviatore::fileRegistro()).contains("ARJBACK.BAT"));
        QVERIFY(w.isVisible());  // the dialog stays open
    }

    void discoErrato() {
        // The folder exists but holds no BACKUP.ARJ, which is what makes it the wrong disk for an
        // external restore.
        ScriviTesto(QStringLiteral("Path Esterno"), copie());
        batchFinti();
        scrivi(nelProgramma(QStringLiteral("LISTA.DAT")), "01/01/2020\r\n");
        BackupDati w;
        w.show();
        // One answer for the request to insert the disk and one for the warning that follows it.
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        pulsante(w, BackupDati::RipristinoEsterne)->click();
        const auto& chieste = Fixture::dialoghi().asked();
        QCOMPARE(chieste.size(), 2);
        QCOMPARE(chieste[0].text, QStringLiteral("Inserire il disco nel drive ") + copie() +
                                      QStringLiteral(" e premere OK per continuare."));
        QCOMPARE(chieste[0].icon, MsgIcon::Information);
        QCOMPARE(chieste[1].text, kDiscoErrato);
        QCOMPARE(chieste[1].icon, MsgIcon::Exclamation);
        // The missing archive is noticed before the archiver is started, so the list file of the
        // program folder keeps its old content.
        QVERIFY(!QFile::exists(nelProgramma(QStringLiteral("argomenti-arj.txt"))));
        QCOMPARE(leggi(nelProgramma(QStringLiteral("LISTA.DAT"))), QByteArray("01/01/2020\r\n"));
    }

    // A restore: the list file the archiver extracts, the answer to the question, what the
    // user is told and whether the restore batch runs.
    void ripristino_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QByteArray>("lista");
        QTest::addColumn<bool>("conferma");
        QTest::addColumn<int>("errore");  // 0: none
        // A complete list: date, number and two names, four entries in all. The date differs from
        // the one a backup writes in these tests, so the question must take it from the archive.
        const QByteArray buona = "02/11/2026\r\n2\r\nArchivio.mdb\r\nFoto.mdb\r\n";
        QTest::newRow("interno") << int(BackupDati::RipristinoInterne) << buona << true << 0;
        QTest::newRow("esterno") << int(BackupDati::RipristinoEsterne) << buona << true << 0;
        QTest::newRow("risposta no") << int(BackupDati::RipristinoInterne) << buona << false << 0;
        QTest::newRow("esterno risposta no")
            << int(BackupDati::RipristinoEsterne) << buona << false << 0;
        // The date is enough to ask the question, and the names are read after a yes. This row
        // therefore expects the question first and then the message for error 62.
        QTest::newRow("solo la data")
            << int(BackupDati::RipristinoInterne) << QByteArray("02/11/2026\r\n") << true << 62;
    }
    void ripristino() {
        QFETCH(int, modo);
        QFETCH(QByteArray, lista);
        QFETCH(bool, conferma);
        QFETCH(int, errore);
        const bool esterno = modo == BackupDati::RipristinoEsterne;
        // The path is stored with a closing slash, while the expected message and arguments use it
        // without one.
        ScriviTesto(esterno ? QStringLiteral("Path Esterno") : QStringLiteral("Path Interno"),
                    copie() + QLatin1Char('/'));
        batchFinti();
        scrivi(copie() + QStringLiteral("/BACKUP.ARJ"), lista);
        scrivi(nelProgramma(QStringLiteral("LISTA.DAT")), "da togliere\r\n");

        BackupDati w;
        w.show();
        // Expected texts and queued answers are built side by side in the order in which the
        // messages appear: disk request, question, then either the error or the floppy warning. A
        // change in that order in the dialog has to be repeated here.
        QStringList attesi;
        if (esterno) {
            attesi << QStringLiteral("Inserire il disco nel drive ") + copie() +
                          QStringLiteral(" e premere OK per continuare.");
            Fixture::dialoghi().answerMessage(MsgResult::Ok);
        }
        attesi << domandaRipristino(QStringLiteral("02/11/2026"));
        Fixture::dialoghi().answerMessage(conferma ? MsgResult::Yes : MsgResult::No);
        if (conferma && errore) {
            attesi << TestoErrore(errore);
            Fixture::dialoghi().answerMessage(MsgResult::Ok);
        } else if (conferma && esterno) {
            attesi << kFloppy;
            Fixture::dialoghi().answerMessage(MsgResult::Ok);
        }
        pulsante(w, BackupDati::Modo(modo))->click();
        QVERIFY(Archiviatore::attendiFine(10000));

        QStringList chieste;
        for (const auto& q : Fixture::dialoghi().asked()) chieste << q.text;
        QCOMPARE(chieste, attesi);
        // External restores ask for the disk first, which moves the question from position 0 to
        // position 1.
        QCOMPARE(Fixture::dialoghi().asked()[esterno ? 1 : 0].buttons, MsgButtons::YesNo);
        QCOMPARE(Fixture::dialoghi().asked()[esterno ? 1 : 0].icon, MsgIcon::Question);
        QCOMPARE(righe(nelProgramma(QStringLiteral("argomenti-arj.txt"))),
                 (QStringList{QStringLiteral("E"), QStringLiteral("-Y"), QStringLiteral("-V"),
                              copie() + QStringLiteral("/BACKUP.ARJ"), Fixture::cartella(),
                              QStringLiteral("LISTA.DAT")}));
        // The list file from the archive stays, whatever the answer.
        QCOMPARE(leggi(nelProgramma(QStringLiteral("LISTA.DAT"))), lista);
        // The batch runs after a yes with a readable list. In the other rows its record must be
        // absent, which also shows that the list is checked before any archive is replaced.
        const bool eseguito = conferma && !errore;
        QCOMPARE(QFile::exists(nelProgramma(QStringLiteral("argomenti-ripristino.txt"))), eseguito);
        if (eseguito)
            QCOMPARE(righe(nelProgramma(QStringLiteral("argomenti-ripristino.txt"))),
                     QStringList{copie()});
    }

    // An archive the archiver cannot extract the list from ends the wait with a message, at
    // once rather than after the next five-second check.
    void archivioSenzaLista() {
        ScriviTesto(QStringLiteral("Path Interno"), copie());
        batchFinti();
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        BackupDati w;
        w.show();
        QElapsedTimer tempo;
        tempo.start();
        pulsante(w, BackupDati::RipristinoInterne)->click();
        // The click returns after the error message has been answered, so the measured time covers
        // the whole wait. The limit of 4000 ms lies below the five-second check and would be
        // passed if the failure were noticed only there.
        QVERIFY2(tempo.elapsed() < 4000, qPrintable(QString::number(tempo.elapsed())));
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        QCOMPARE(Fixture::dialoghi().asked().first().icon, MsgIcon::Error);
        QVERIFY(Fixture::dialoghi().lastText().contains(QStringLiteral("LISTA.DAT")));
        QVERIFY(!QFile::exists(nelProgramma(QStringLiteral("argomenti-ripristino.txt"))));
        // The dialog must be usable again after the failure, so that the user can try once more.
        QVERIFY(pulsante(w, BackupDati::RipristinoInterne)->isEnabled());
    }

    // Without the archiver nothing at all runs: no list file, no disk message, no batch.
    void archiviatoreMancante_data() {
        QTest::addColumn<int>("modo");
        for (int m = 1; m <= 4; ++m) QTest::addRow("modo %d", m) << m;
    }
    void archiviatoreMancante() {
        QFETCH(int, modo);
        // The search path now leads to an empty folder alone. Cleanup puts the real one back.
        qputenv("PATH", QFile::encodeName(vuota_.path()));
        QVERIFY(Archiviatore::programma().isEmpty());
        ScriviTesto(QStringLiteral("Path Esterno"), copie());
        ScriviTesto(QStringLiteral("Path Interno"), copie());
        // Settings, archive and batch files are all in place, so the absent archiver is the one
        // reason left for the refusal in each of the four modes.
        scrivi(copie() + QStringLiteral("/BACKUP.ARJ"), "02/11/2026\r\n2\r\nArchivio.mdb\r\n");
        batchFinti();
        scrivi(nelProgramma(QStringLiteral("LISTA.DAT")), "01/01/2020\r\n");
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        BackupDati w;
        w.show();
        pulsante(w, BackupDati::Modo(modo))->click();
        // A single message even for the external modes: the archiver is looked for before the disk
        // is requested.
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        QCOMPARE(Fixture::dialoghi().asked().first().icon, MsgIcon::Error);
        QVERIFY(Fixture::dialoghi().lastText().contains(QStringLiteral("ARJ")));
        QCOMPARE(leggi(nelProgramma(QStringLiteral("LISTA.DAT"))), QByteArray("01/01/2020\r\n"));
        QVERIFY(!Archiviatore::inCorso());
        QVERIFY(!QFile::exists(nelProgramma(QStringLiteral("argomenti-backup.txt"))));
    }

    void ripristinoConFinestraAperta() {
        Schema::CreaArchivi();
        ScriviTesto(QStringLiteral("Path Interno"), copie());
        scrivi(copie() + QStringLiteral("/BACKUP.ARJ"), "02/11/2026\r\n2\r\nArchivio.mdb\r\n");
        batchFinti();
        // An open connection plays the part of an open data window. It has to live until after the
        // click, and it is on the photo archive, so the check covers more than the main database.
        Connessione finestra(FotoArchivio());
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        BackupDati w;
        w.show();
        pulsante(w, BackupDati::RipristinoInterne)->click();
        QCOMPARE(Fixture::dialoghi().lastText(), kFinestreAperte);
        QCOMPARE(Fixture::dialoghi().asked().first().icon, MsgIcon::Exclamation);
        QVERIFY(!QFile::exists(nelProgramma(QStringLiteral("argomenti-arj.txt"))));
    }

    // While the archiver reads the files they stay as they are: windows read, writes wait.
    // While the restore runs nobody uses them at all.
    void fileFermi() {
        Schema::CreaArchivi();
        ScriviTesto(QStringLiteral("Path Interno"), copie());
        // Both batches stay alive for two seconds after recording their arguments, which leaves
        // time to try the database while one is running.
        batchFinti("sleep 2\n");
        // A raw handle is needed here: a Connessione left open would make the restore below refuse
        // to start.
        sqlite3* altro = apriGrezzo(Archivio());
        BackupDati w;
        w.show();
        pulsante(w, BackupDati::CopieInterne)->click();
        QVERIFY(Archiviatore::inCorso());
        QCOMPARE(sqlite3_exec(altro, "SELECT count(*) FROM Prodotti", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        // A read succeeds and a write is refused, so during the backup the file is held by a lock
        // that readers can share. The same insert works once the batch has ended, which shows that
        // the lock is released.
        QCOMPARE(sqlite3_exec(altro, "INSERT INTO Prodotti (prodotto) VALUES ('durante')", nullptr,
                              nullptr, nullptr),
                 SQLITE_BUSY);
        QVERIFY(Archiviatore::attendiFine(10000));
        QCOMPARE(sqlite3_exec(altro, "INSERT INTO Prodotti (prodotto) VALUES ('dopo')", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);

        // Another backup or restore waits for the one running.
        scrivi(copie() + QStringLiteral("/BACKUP.ARJ"), "02/11/2026\r\n1\r\nArchivio.mdb\r\n");
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        pulsante(w, BackupDati::RipristinoInterne)->click();
        QVERIFY(Archiviatore::inCorso());
        // The restore holds the file more strictly than the backup: even a read is refused, so
        // nobody sees a half-replaced database.
        QCOMPARE(sqlite3_exec(altro, "SELECT count(*) FROM Prodotti", nullptr, nullptr, nullptr),
                 SQLITE_BUSY);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        // Must be clicked while the restore batch is still sleeping; after those two seconds this
        // would start an ordinary backup without a message.
        pulsante(w, BackupDati::CopieInterne)->click();
        QVERIFY(Fixture::dialoghi().lastText().startsWith(
            QStringLiteral("È ancora in corso un salvataggio o un ripristino")));
        QVERIFY(Archiviatore::attendiFine(10000));
        QCOMPARE(sqlite3_exec(altro, "SELECT count(*) FROM Prodotti", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(altro);
    }

    // The shipped scripts with Debian's arj: a product deleted after the backup comes back
    // with the restore, one added after it goes, and no journal of the old file survives.
    void giroCompleto() {
        // The batch files are not replaced in this test, so the ones from the program's resources
        // run and call the real archiver.
        arjVero();
        QVERIFY2(!Archiviatore::programma().isEmpty(), "arj non installato");
        Schema::CreaArchivi();
        {
            // The block closes the connection before the backup starts, with the product already
            // written.
            Connessione c(Archivio());
            DatiProva::Prodotto(QStringLiteral("Mocassino blu")).scrivi(c);
        }
        ScriviTesto(QStringLiteral("Path Interno"), copie());
        BackupDati w;
        w.show();
        pulsante(w, BackupDati::CopieInterne)->click();
        QVERIFY(Archiviatore::attendiFine(60000));
        // If the archive is missing, the log of the batch becomes the failure text, which shows
        // what the scripts or arj reported.
        QVERIFY2(QFile::exists(copie() + QStringLiteral("/BACKUP.ARJ")),
                 leggi(Archiviatore::fileRegistro()).constData());
        QCOMPARE(leggi(nelProgramma(QStringLiteral("ARJBACK.BAT"))),
                 leggi(QStringLiteral(":/ARJBACK.BAT")));
        // Before the batch the list held just the date; after a full backup it names the
        // databases, so it can be parsed by vociLista without an error.
        const QStringList voci = BackupDati::vociLista(nelProgramma(QStringLiteral("LISTA.DAT")));
        QVERIFY(voci.contains(QStringLiteral("Archivio.mdb")));
        QVERIFY(voci.contains(QStringLiteral("Foto.mdb")));

        QByteArray giornale;
        {
            Connessione c(Archivio());
            c.esegui(QStringLiteral("DELETE FROM Prodotti WHERE prodotto = 'Mocassino blu'"));
            DatiProva::Prodotto(QStringLiteral("Stivale nero")).scrivi(c);
            // A journal of the old file, as an interrupted write would leave it.
            Transazione t(c);
            c.esegui(QStringLiteral("DELETE FROM Prodotti"));
            giornale = leggi(nelProgramma(QStringLiteral("Archivio.mdb-journal")));
        }
        QVERIFY(!giornale.isEmpty());
        // Put back after the connection has closed. SQLite may play a leftover journal back into
        // the database beside it, which would write old pages over the restored file, so the
        // restore has to remove it.
        scrivi(nelProgramma(QStringLiteral("Archivio.mdb-journal")), giornale);
        // With the local list gone, the date in the question below can come only from the list
        // extracted out of the archive.
        QFile::remove(nelProgramma(QStringLiteral("LISTA.DAT")));

        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        pulsante(w, BackupDati::RipristinoInterne)->click();
        // Checked before the wait: the click has already asked the question, and the batch goes on
        // in the background.
        QCOMPARE(Fixture::dialoghi().lastText(), domandaRipristino(QStringLiteral("15/12/2026")));
        QVERIFY(Archiviatore::attendiFine(60000));
        QVERIFY2(leggi(Archiviatore::fileRegistro()).contains("Ripristino completato"),
                 leggi(Archiviatore::fileRegistro()).constData());
        QVERIFY(!QFile::exists(nelProgramma(QStringLiteral("Archivio.mdb-journal"))));
        // The working folder of the restore must be gone as well once it has succeeded.
        QVERIFY(!QDir(nelProgramma(QStringLiteral(".ripristino"))).exists());

        // Opened after the wait, since an earlier connection would meet the lock of the restore.
        // The integrity check comes first, because the two counts mean little on a damaged file.
        Connessione c(Archivio());
        QCOMPARE(c.valore(QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        // Deleted after the backup, so one row proves that the saved content came back. The second
        // product was added after the backup, so its count of 0 proves that the file was replaced
        // and not merged.
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM Prodotti WHERE prodotto = "
                                         "'Mocassino blu'"))
                     .toInt(),
                 1);
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM Prodotti WHERE prodotto = "
                                         "'Stivale nero'"))
                     .toInt(),
                 0);
    }
};

CALZORIA_TEST_MAIN(TestBackup)
#include "tst_backup.moc"
