/*
 * Drives the backup and restore dialog by clicking its buttons, with the real arj and real SQLite
 * files in a temporary program folder. Before each test init() makes both databases, keeps their
 * bytes as the "saved" state, then changes the product, so that a restored archive can be told
 * from an untouched one. A test sets the copy path, queues the answers to the coming messages,
 * clicks, and then compares the texts asked and the files left on disk. The answers must be queued
 * before the click, in the order of the messages, because the click returns when the whole
 * operation is over. Shell scripts placed first on PATH take the role of an arj that crashes,
 * skips a file or is slow.
 */
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "core/Errori.h"
#include "core/Impostazioni.h"
#include "data/Connessione.h"
#include "data/Minuscole.h"
#include "data/ReportModello.h"
#include "data/Schema.h"
#include "shell/Archiviatore.h"
#include "shell/BackupDati.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"

namespace {

// The texts from here to domandaRipristino() are matched letter by letter, accents and punctuation
// included; a change of wording in the dialog has to be made here too.
const QString kDiscoErrato = QStringLiteral("Attenzione!! E' stato inserito un disco errato.");
// Expected on an external restore after the user has said yes and the list file has been read
// without error; an internal restore never shows it.
const QString kFloppy = QStringLiteral(
    "Attenzione! Se si utilizzano floppy disk assicurarsi che nel lettore sia presente il primo "
    "disco del set di backup.");
const QString kFinestreAperte =
    QStringLiteral("Prima di eseguire il ripristino chiudere tutte le finestre gestione dati.");
// Second half of a refused restore's message. It is looked for beside the reason, so a refusal
// must say both why it stopped and that nothing was changed.
const QString kNonModificati = QStringLiteral(
    "Il ripristino non è stato eseguito e gli archivi correnti non sono stati modificati");
// The list file as an archive carries it: the date, a count, then one name a line. The date is the
// one domandaRipristino() has to quote, and differs from the 15/12/2026 of backups made during the
// tests, so the two cannot be mixed up.
const QByteArray kLista = "02/11/2026\r\n2\r\nArchivio.mdb\r\nFoto.mdb\r\n";

// The double spaces around "procedura" are part of the text that is compared and must stay.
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

// Backups put the path in quotes and restores do not, hence the flag: true gives drive "/x/usb",
// false gives drive /x/usb.
QString discoNelDrive(const QString& percorso, bool virgolette) {
    const QString d = virgolette ? QLatin1Char('"') + percorso + QLatin1Char('"') : percorso;
    return QStringLiteral("Inserire il disco nel drive ") + d +
           QStringLiteral(" e premere OK per continuare.");
}

QString nelProgramma(const QString& nome) {
    return Fixture::cartella() + QLatin1Char('/') + nome;
}

// A failed open marks the test as failed but leaves just this helper, so the caller goes on. The
// data is on disk when the function returns, as the QFile is closed on the way out.
void scrivi(const QString& percorso, const QByteArray& dati) {
    QFile f(percorso);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(percorso));
    f.write(dati);
}

// A missing file and an empty one both come back as an empty array; use impronta() where the
// difference matters.
QByteArray leggi(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file by its content; "assente" when there is none.
QByteArray impronta(const QString& percorso) {
    // Tested first because leggi() gives the same empty bytes for no file and for an empty file;
    // without it the two would have equal prints.
    if (!QFileInfo::exists(percorso)) return "assente";
    return QCryptographicHash::hash(leggi(percorso), QCryptographicHash::Sha256).toHex();
}
// Same hash for bytes held in memory, so that a file on disk can be compared with what it should
// contain.
QByteArray impronta(const QByteArray& dati) {
    return QCryptographicHash::hash(dati, QCryptographicHash::Sha256).toHex();
}

// The texts of the messages shown so far, oldest first. Fixture::azzera() is called in init(), and
// a test that clicks twice must skip the earlier ones itself, as giroCompleto() does with mid(1).
QStringList testi() {
    QStringList t;
    for (const auto& q : Fixture::dialoghi().asked()) t << q.text;
    return t;
}

// Opens its own connection for the one query and drops it on return, so that it is not left open
// when a restore starts: an open connection makes the restore refuse. NOT INDEXED makes SQLite
// count the table's own rows and not trust an index.
qint64 prodotti(const QString& descrizione) {
    Connessione c(Archivio());
    return c
        .valore(QStringLiteral("SELECT count(*) FROM Prodotti NOT INDEXED WHERE prodotto = ?"),
                {descrizione})
        .toLongLong();
}

// Folders the restores made to keep the files they replaced.
QStringList conservati() {
    // Matched by the start of the name, since the rest is the date and time of the restore. An
    // empty list means that no restore has replaced anything, or that a later backup has cleared
    // the folder away.
    return QDir(Fixture::cartella())
        .entryList({QStringLiteral("Prima del ripristino*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// Finds the button by object name through a table indexed by the mode's number, so the table must
// follow the order of BackupDati::Modo. The modes run from 1 to 4, which is why slot 0 is empty. A
// renamed button gives a null pointer, which the callers use without a check.
QToolButton* pulsante(BackupDati& w, BackupDati::Modo modo) {
    const char* nomi[] = {"", "cmdCopieEsterne", "cmdCopieInterne", "cmdRipristinoEsterne",
                          "cmdRipristinoInterne"};
    return w.findChild<QToolButton*>(QString::fromLatin1(nomi[modo]));
}

// A journal of the program folder's Archivio.mdb taken in the middle of a change, as an
// interrupted write leaves it: played back into another file, it writes this one's pages.
QByteArray giornaleCaldo() {
    // The journal is read while the transaction is still open, since SQLite removes it when the
    // transaction ends. The returned bytes are taken before the locals go; then t ends before c,
    // with no commit, and the callers count on the deleted rows being there again.
    Connessione c(Archivio());
    // A cache of one page spills the change into the file: the journal is then complete,
    // header and all, as one left by a write that was cut short.
    c.esegui(QStringLiteral("PRAGMA cache_size = 1"));
    // The cache size has to be set before the transaction begins writing: with room for the whole
    // change in memory, the pages would not be spilled and the journal on disk might still be
    // incomplete.
    Transazione t(c);
    c.esegui(QStringLiteral("DELETE FROM Prodotti"));
    c.esegui(QStringLiteral("DELETE FROM Comuni"));
    return leggi(nelProgramma(QStringLiteral("Archivio.mdb-journal")));
}

// Another program's SQLite database.
QByteArray altroProgramma() {
    // The database is made in a folder of its own and closed before it is read, so the bytes are
    // those of a complete file. They are copied out before the folder is deleted at the return.
    QTemporaryDir d;
    const QByteArray percorso = QFile::encodeName(d.filePath(QStringLiteral("altro.db")));
    sqlite3* db = nullptr;
    sqlite3_open(percorso.constData(), &db);
    sqlite3_exec(db, "CREATE TABLE clienti (nome TEXT); INSERT INTO clienti VALUES ('Rossi');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return leggi(QString::fromLocal8Bit(percorso));
}

// A small file system that fills up, for as long as the object lives (root only).
struct DiscoPiccolo {
    // Stays empty until the mount has succeeded, so the destructor unmounts nothing that this
    // object did not mount.
    QString punto;
    bool monta(const QString& cartella) {
        QProcess p;
        p.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=512k"), QStringLiteral("tmpfs"), cartella});
        // False if mount cannot be started, does not end in time, is killed or returns an error,
        // as it does for a user who is not root. The caller then skips the test instead of failing
        // it.
        if (!p.waitForFinished() || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return false;
        punto = cartella;
        return true;
    }
    // The unmount has to come before the folder itself is deleted. It does: the object is local to
    // the test, while the folder lives until the next init() replaces copie_. Files opened on it
    // must be closed by then, or the mount point is busy.
    ~DiscoPiccolo() {
        if (!punto.isEmpty()) QProcess::execute(QStringLiteral("umount"), {punto});
    }
};

}  // namespace

// For each data row Qt runs init(), the test and cleanup(), whereas a _data function runs once
// before the init() of its rows. Therefore the _data functions cannot use copie() or the saved
// bytes, and write marks such as {copie} or @foto that the test replaces.
class TestBackup : public QObject {
    Q_OBJECT

    QTemporaryDir bin_;        // a stand-in archiver, first on the search path when wanted
    QTemporaryDir vuota_;      // a search path without any archiver
    QByteArray percorsoVero_;  // the real search path, with Debian's arj
    QString arj_;              // Debian's arj
    std::unique_ptr<QTemporaryDir> copie_;
    // Both files as a backup holds them (one product "Dal salvataggio"); the program folder's
    // own hold "Corrente" instead.
    QByteArray archivioSalvato_;
    QByteArray fotoSalvata_;

    // Changes with each init(), so a path built from it is good for the running test and no
    // longer.
    QString copie() const { return copie_->path(); }
    void arjVero() { qputenv("PATH", percorsoVero_); }
    // corpo: a shell script; REAL stands for Debian's arj.
    void arjFinto(QByteArray corpo) {
        // REAL is replaced by the full path of the true arj; a script that called plain "arj"
        // would find itself on PATH and start over. The body is taken by value because replace()
        // changes it.
        const QString arj = bin_.path() + QStringLiteral("/arj");
        scrivi(arj, "#!/bin/sh\n" + corpo.replace("REAL", QFile::encodeName(arj_)));
        // Without the execute permission the search along PATH would pass over the script and find
        // the real arj.
        QFile::setPermissions(
            arj, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The real path stays behind the script's folder, so that the shell still finds commands
        // such as sleep. arjVero() in init() and cleanup() undoes this.
        qputenv("PATH", QFile::encodeName(bin_.path()) + ':' + percorsoVero_);
    }

    // Runs Debian's arj in a folder.
    void eseguiArj(const QStringList& argomenti, const QString& cartella) {
        // Started by its full path and not looked up, so it works whatever a test has done to
        // PATH: archiviatoreMancante() builds its archive this way with no arj to be found.
        QProcess p;
        p.setWorkingDirectory(cartella);
        // Puts arj's error output in the same stream as its normal output, so that the failure
        // message below shows both.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(arj_, argomenti);
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAll().constData());
    }

    // BACKUP.ARJ in the copies' folder, holding these files.
    void archivio(const QStringList& nomi, const QByteArrayList& contenuti,
                  const QString& cartella = {}) {
        // The files are written to a temporary folder and named relative to it, so arj has to run
        // there. The two lists go in pairs and must be of equal length: contenuti.at(i) is the
        // content of nomi.at(i).
        QTemporaryDir dentro;
        QStringList argomenti{
            QStringLiteral("a"), QStringLiteral("-y"), QStringLiteral("-e"), QStringLiteral("-i"),
            (cartella.isEmpty() ? copie() : cartella) + QStringLiteral("/BACKUP.ARJ")};
        for (qsizetype i = 0; i < nomi.size(); ++i) {
            scrivi(dentro.filePath(nomi.at(i)), contenuti.at(i));
            argomenti << QStringLiteral("./") + nomi.at(i);
        }
        // Item 4 is the archive's path, after "a" and three switches; a new switch put before it
        // would move it. The old archive goes first because "a" adds to one that exists, and its
        // former files would still be inside.
        QFile::remove(argomenti.at(4));
        eseguiArj(argomenti, dentro.path());
    }
    // A backup that a restore should accept. The tests that use it must be stopped by something
    // else, such as a missing arj or an open window.
    void archivioBuono() {
        archivio({Archivio(), FotoArchivio(), QStringLiteral("LISTA.DAT")},
                 {archivioSalvato_, fotoSalvata_, kLista});
    }

private slots:
    void initTestCase() {
        // Has to be taken before a test touches PATH, because arjVero() later puts this value
        // back. If arj is not installed the check fails here and Qt runs none of the tests.
        percorsoVero_ = qgetenv("PATH");
        arj_ = QStandardPaths::findExecutable(QStringLiteral("arj"));
        QVERIFY2(!arj_.isEmpty(), "arj non installato");
    }
    // Order matters: the saved bytes are read between the first product and the second, so
    // archivioSalvato_ holds "Dal salvataggio" while the program folder is left with "Corrente".
    void init() {
        Fixture::azzera();
        PrimaImpostazione();
        copie_ = std::make_unique<QTemporaryDir>();
        arjVero();
        Schema::CreaArchivi();
        {
            // The inner block ends both connections before the files are read as plain bytes
            // below.
            Connessione c(Archivio());
            DatiProva::Prodotto(QStringLiteral("Dal salvataggio")).scrivi(c);
            Connessione f(FotoArchivio());
            f.esegui(QStringLiteral("INSERT INTO Foto (ID, foto) VALUES (1, x'0102')"));
        }
        archivioSalvato_ = leggi(nelProgramma(Archivio()));
        fotoSalvata_ = leggi(nelProgramma(FotoArchivio()));
        Connessione c(Archivio());
        // The photo file is not touched after it was saved and still equals fotoSalvata_; it is
        // the product in the main file that shows whether a restore took place.
        c.esegui(QStringLiteral("DELETE FROM Prodotti"));
        DatiProva::Prodotto(QStringLiteral("Corrente")).scrivi(c);
    }
    void cleanup() {
        // Runs after a failed test too, so a script or an empty PATH does not reach the next one.
        arjVero();
        VERIFICA_DIALOGHI();
    }

    // Commas and line ends both separate items, and the row names count the date and the number as
    // items too. So "tre voci" is date, number and one name, the shortest list accepted; one or
    // two items give error 62. The number is not compared with the names: that row says 3 and has
    // one.
    void vociLista_data() {
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QStringList>("voci");
        QTest::addColumn<int>("errore");
        QTest::newRow("solo la data") << QByteArray("15/12/2026\r\n") << QStringList() << 62;
        QTest::newRow("vuoto") << QByteArray() << QStringList() << 62;
        QTest::newRow("due voci") << QByteArray("15/12/2026\r\n3\r\n") << QStringList() << 62;
        QTest::newRow("tre voci") << QByteArray("15/12/2026\r\n3\r\nArchivio.mdb\r\n")
                                  << QStringList{QStringLiteral("Archivio.mdb")} << 0;
        QTest::newRow("virgole e righe")
            << QByteArray("15/12/2026,2\nlogo,01.rpt\n")
            << QStringList{QStringLiteral("logo"), QStringLiteral("01.rpt")} << 0;
        // The upper limit: date, number and 20 names make 22 items and are accepted; with f21.dat
        // they are 23 and give error 9.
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
            // Reached when nothing was thrown, so a row that expects an error fails here even if
            // its list of names happened to match.
            QCOMPARE(errore, 0);
        } catch (const Errore& e) {
            // A row that expects no error has 0 here, so an unexpected exception fails the
            // comparison instead of passing unseen.
            QCOMPARE(e.numero(), errore);
        }
    }

    // Each backup with Debian's arj: the box as shown, the disk message of external copies,
    // the archive that takes the old one's place holding the files as they are, and the
    // message that says where it is. Scripts in the program folder are never run.
    void salvataggio_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("sotto");  // the copies' folder, as set
        // The final slash is there on purpose: a path set as /x/usb/ must be shown, and used in
        // the messages, as /x/usb.
        QTest::newRow("esterna") << int(BackupDati::CopieEsterne) << QStringLiteral("usb/");
        QTest::newRow("esterna con spazi")
            << int(BackupDati::CopieEsterne) << QStringLiteral("Chiavetta USB");
        QTest::newRow("interna") << int(BackupDati::CopieInterne) << QStringLiteral("copie/");
    }
    void salvataggio() {
        QFETCH(int, modo);
        QFETCH(QString, sotto);
        // External and internal backups differ here in the setting they read, the text box that
        // shows it and the number of messages: two for external, one for internal.
        const bool esterna = modo == BackupDati::CopieEsterne;
        const QString impostato = copie() + QLatin1Char('/') + sotto;
        const QString mostrato = QDir::cleanPath(impostato);
        QVERIFY(QDir().mkpath(mostrato));
        // Set before the dialog is built, since its box must already show the path when it
        // appears.
        ScriviTesto(esterna ? QStringLiteral("Path Esterno") : QStringLiteral("Path Interno"),
                    impostato);
        // Not an archive at all: if arj were asked to add to this file instead of making a new
        // one, the result could not be unpacked below.
        scrivi(mostrato + QStringLiteral("/BACKUP.ARJ"), "vecchio");
        // Bait: if either script in the program folder were run, it would leave eseguito.txt
        // behind, which is looked for after the backup.
        for (const QString& nome : {QStringLiteral("ARJBACK.BAT"), QStringLiteral("ARJREST.BAT")})
            scrivi(nelProgramma(nome), "touch eseguito.txt\nexit 0\n");
        // Old lists from an earlier backup. LISTA.DAT must be written anew, with the new date, and
        // Lista.lst must be gone afterwards.
        scrivi(nelProgramma(QStringLiteral("LISTA.DAT")), "01/01/2020\r\nvecchia\r\n");
        scrivi(nelProgramma(QStringLiteral("Lista.lst")), "vecchia");

        BackupDati w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Salvataggio dei dati in archivio..."));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* box = w.findChild<QLineEdit*>(esterna ? QStringLiteral("txtEsterno")
                                                    : QStringLiteral("txtInterno"));
        QCOMPARE(box->text(), mostrato);
        // One answer for the disk message of an external copy, then one for the closing message.
        if (esterna) Fixture::dialoghi().answerMessage(MsgResult::Ok);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        pulsante(w, BackupDati::Modo(modo))->click();

        const QStringList chieste = testi();
        QCOMPARE(chieste.size(), esterna ? 2 : 1);
        if (esterna) QCOMPARE(chieste.first(), discoNelDrive(mostrato, true));
        const QString archivio = mostrato + QStringLiteral("/BACKUP.ARJ");
        // The size may have one decimal after a comma, so "(84 KB)" and "(1,5 MB)" both match. The
        // exact figure is left open because it depends on how well arj packs the files.
        QVERIFY2(chieste.last().startsWith(QStringLiteral("Salvataggio completato: ")) &&
                     chieste.last().contains(archivio + QStringLiteral(" (")) &&
                     chieste.last().contains(
                         QRegularExpression(QStringLiteral("\\(\\d+(,\\d)? (KB|MB)\\)"))) &&
                     chieste.last().contains(QStringLiteral("Archivio.mdb, ")),
                 qPrintable(chieste.last()));
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Information);
        QVERIFY(!QFile::exists(nelProgramma(QStringLiteral("eseguito.txt"))));
        QVERIFY(!QFile::exists(mostrato + QStringLiteral("/BACKUP.NUOVO.ARJ")));
        QVERIFY(!QFile::exists(nelProgramma(QStringLiteral("Lista.lst"))));
        // The log names the batch although the file of that name in the program folder was not
        // run, as the missing eseguito.txt shows.
        QVERIFY(leggi(Archiviatore::fileRegistro()).contains("ARJBACK.BAT"));
        QVERIFY(w.isVisible());  // the dialog stays open

        // Unpacked by Debian's arj, the archive holds the files byte for byte.
        QTemporaryDir fuori;
        // Unpacked with the real arj and not through the program, so a mistake shared by its
        // backup and its restore would not hide here.
        eseguiArj({QStringLiteral("e"), QStringLiteral("-y"), QStringLiteral("-i"), archivio,
                   fuori.path() + QLatin1Char('/')},
                  fuori.path());
        // LISTA.DAT in the program folder is by now the one written by this backup, so it can be
        // compared like the databases.
        for (const QString& nome : {Archivio(), FotoArchivio(), QStringLiteral("LISTA.DAT")})
            QCOMPARE(impronta(fuori.filePath(nome)), impronta(nelProgramma(nome)));
        // The tests rely on the program taking 15/12/2026 as today's date; giroCompleto() expects
        // the same day in a folder's name.
        QVERIFY(leggi(fuori.filePath(QStringLiteral("LISTA.DAT"))).startsWith("15/12/2026\r\n"));
        QVERIFY(!QFile::exists(fuori.filePath(QStringLiteral("ARJBACK.BAT"))));
    }

    // A backup that cannot be made says why, and the last archive stays as it was.
    void salvataggioFallito_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("impostato");  // {copie}: a folder that is there
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("atteso");
        // Shortens the rows and turns their UTF-8 literals into QString; fromLatin1 would spoil
        // the accents in the expected messages.
        const auto riga = [](const char* nome, BackupDati::Modo modo, const char* impostato,
                             const char* caso, const char* atteso) {
            QTest::newRow(nome) << int(modo) << QString::fromUtf8(impostato)
                                << QString::fromUtf8(caso) << QString::fromUtf8(atteso);
        };
        riga("cartella esterna che non c'è", BackupDati::CopieEsterne, "{copie}/assente/", "",
             "La cartella {copie}/assente non esiste: il salvataggio non è stato eseguito. "
             "Controllare che il disco sia inserito e il \"Percorso di copia esterna\"");
        // The backslash is dropped from the path in the message: "A:\" is expected as "A:".
        riga("disco alla windows", BackupDati::CopieEsterne, "A:\\", "",
             "La cartella A: non esiste");
        riga("cartella interna che non c'è", BackupDati::CopieInterne, "{copie}/assente", "",
             "La cartella {copie}/assente non esiste");
        riga("percorso vuoto", BackupDati::CopieInterne, "", "",
             "Il \"Percorso di copia interna\" non è indicato");
        // Signal 11 is the SIGSEGV that the script sends to itself.
        riga("archiviatore che si interrompe", BackupDati::CopieInterne, "{copie}", "interrotto",
             "il programma di archiviazione si è interrotto improvvisamente (segnale 11). "
             "L'archivio precedente, se c'era, è rimasto com'era");
        // The script drops its last argument when the command is "a": from "a x y z" the real arj
        // gets "a x y" and succeeds. The exit code therefore tells nothing, and the fault shows
        // just when the new archive is compared with the files. The expected text stops before the
        // name of the file.
        riga("archivio scritto incompleto", BackupDati::CopieInterne, "{copie}", "incompleto",
             "nel nuovo archivio il file ");
        riga("archivio danneggiato", BackupDati::CopieInterne, "{copie}", "danneggiato",
             "Il file Archivio.mdb è danneggiato (il controllo dell'archivio ha trovato errori): "
             "il salvataggio non è stato eseguito");
        riga("disco pieno", BackupDati::CopieEsterne, "{copie}", "pieno",
             "il disco è pieno. L'archivio precedente, se c'era, è rimasto com'era");
    }
    void salvataggioFallito() {
        QFETCH(int, modo);
        QFETCH(QString, impostato);
        QFETCH(QString, caso);
        QFETCH(QString, atteso);
        impostato.replace(QStringLiteral("{copie}"), copie());
        atteso.replace(QStringLiteral("{copie}"), copie());
        const bool esterna = modo == BackupDati::CopieEsterne;
        // Declared before the dialog, so it is destroyed after it and the folder is unmounted when
        // the dialog is gone.
        DiscoPiccolo disco;
        if (caso == QStringLiteral("pieno")) {
            // The mount must come before the old archive is written, because it hides what the
            // folder held until then.
            if (!disco.monta(copie()))
                QSKIP("Per il disco pieno serve root (un piccolo file system tmpfs): non provato");
        }
        ScriviTesto(esterna ? QStringLiteral("Path Esterno") : QStringLiteral("Path Interno"),
                    impostato);
        const QString vecchio = copie() + QStringLiteral("/BACKUP.ARJ");
        scrivi(vecchio, "vecchio");
        if (caso == QStringLiteral("pieno")) {
            QFile riempitivo(copie() + QStringLiteral("/riempitivo"));
            QVERIFY(riempitivo.open(QIODevice::WriteOnly));
            const QByteArray blocco(4096, 'x');
            // Fills the disk block by block: 512 KB hold at most 128 blocks of 4096 bytes, so the
            // loop ends soon. flush() is needed because write() alone may only fill QFile's buffer
            // and report success on a full disk.
            while (riempitivo.write(blocco) == blocco.size() && riempitivo.flush()) {
            }
        } else if (caso == QStringLiteral("interrotto")) {
            // $$ is the shell's own process number, so the program that was started as arj is
            // itself killed by the signal, and not a child of it.
            arjFinto("kill -SEGV $$\n");
        } else if (caso == QStringLiteral("incompleto")) {
            // Adds all the files it is given but the last.
            arjFinto(
                "if [ \"$1\" = a ]; then\n"
                "  for x; do ultimo=$x; done\n"
                "  for x; do shift; [ \"$x\" = \"$ultimo\" ] || set -- \"$@\" \"$x\"; done\n"
                "fi\n"
                "exec REAL \"$@\"\n");
        } else if (caso == QStringLiteral("danneggiato")) {
            QFile f(nelProgramma(Archivio()));
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Overwrites the middle and leaves the start alone, where SQLite keeps its header: the
            // file still looks like a database, and the damage has to be found by checking its
            // contents.
            f.seek(f.size() / 2);
            f.write(QByteArray(8192, '\x5a'));
        }
        // Taken after the damage was done, so in that case too the test asks that the backup leave
        // the file exactly as it found it.
        const QByteArray primaArchivio = impronta(nelProgramma(Archivio()));

        BackupDati w;
        w.show();
        if (esterna) Fixture::dialoghi().answerMessage(MsgResult::Ok);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        pulsante(w, BackupDati::Modo(modo))->click();

        const QStringList chieste = testi();
        QCOMPARE(chieste.size(), esterna ? 2 : 1);
        // On Linux cleanPath() removes a final "/" but treats a backslash as an ordinary letter,
        // so "A:\" has to be shortened by hand to get the text the dialog shows.
        if (esterna)
            QCOMPARE(chieste.first(),
                     discoNelDrive(QDir::cleanPath(impostato).replace(QStringLiteral("A:\\"),
                                                                      QStringLiteral("A:")),
                                   true));
        QVERIFY2(chieste.last().contains(atteso), qPrintable(chieste.last()));
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
        // The old archive must survive each of these failures, including those that come after arj
        // has started to write the new one.
        QCOMPARE(leggi(vecchio), QByteArray("vecchio"));
        QVERIFY(!QFile::exists(copie() + QStringLiteral("/BACKUP.NUOVO.ARJ")));
        QCOMPARE(impronta(nelProgramma(Archivio())), primaArchivio);
        // The buttons are off while a backup runs; after a failure they must be on again so that
        // the user can retry.
        QVERIFY(pulsante(w, BackupDati::Modo(modo))->isEnabled());
    }

    // An external restore with no BACKUP.ARJ in the folder: the disk is asked for, then reported
    // as the wrong one. The LISTA.DAT already in the program folder must not be lost in the
    // attempt. For the internal path the same lack gives an error instead, see archivioMancante().
    void discoErrato() {
        ScriviTesto(QStringLiteral("Path Esterno"), copie());
        scrivi(nelProgramma(QStringLiteral("LISTA.DAT")), "01/01/2020\r\n");
        BackupDati w;
        w.show();
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        pulsante(w, BackupDati::RipristinoEsterne)->click();
        const auto& chieste = Fixture::dialoghi().asked();
        QCOMPARE(chieste.size(), 2);
        QCOMPARE(chieste[0].text, discoNelDrive(copie(), false));
        QCOMPARE(chieste[0].icon, MsgIcon::Information);
        QCOMPARE(chieste[1].text, kDiscoErrato);
        QCOMPARE(chieste[1].icon, MsgIcon::Exclamation);
        QCOMPARE(leggi(nelProgramma(QStringLiteral("LISTA.DAT"))), QByteArray("01/01/2020\r\n"));
    }

    // A restore of a sound archive: the questions, the answer, what the user is told, and the
    // files by content.
    void ripristino_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QByteArray>("lista");
        QTest::addColumn<bool>("conferma");
        QTest::addColumn<int>("errore");  // 0: none
        QTest::newRow("interno") << int(BackupDati::RipristinoInterne) << kLista << true << 0;
        QTest::newRow("esterno") << int(BackupDati::RipristinoEsterne) << kLista << true << 0;
        QTest::newRow("risposta no") << int(BackupDati::RipristinoInterne) << kLista << false << 0;
        QTest::newRow("esterno risposta no")
            << int(BackupDati::RipristinoEsterne) << kLista << false << 0;
        // The date is enough for the question to be asked, but after the yes the list is found too
        // short, and the restore stops with the same error as in vociLista().
        QTest::newRow("solo la data")
            << int(BackupDati::RipristinoInterne) << QByteArray("02/11/2026\r\n") << true << 62;
    }
    void ripristino() {
        QFETCH(int, modo);
        QFETCH(QByteArray, lista);
        QFETCH(bool, conferma);
        QFETCH(int, errore);
        const bool esterno = modo == BackupDati::RipristinoEsterne;
        ScriviTesto(esterno ? QStringLiteral("Path Esterno") : QStringLiteral("Path Interno"),
                    copie() + QLatin1Char('/'));
        archivio({Archivio(), FotoArchivio(), QStringLiteral("LISTA.DAT")},
                 {archivioSalvato_, fotoSalvata_, lista});
        // An old list that the one from the archive must overwrite before the question, since the
        // question quotes the date in it.
        scrivi(nelProgramma(QStringLiteral("LISTA.DAT")), "da togliere\r\n");
        const QByteArray primaArchivio = impronta(nelProgramma(Archivio()));
        const QByteArray primaFoto = impronta(nelProgramma(FotoArchivio()));

        BackupDati w;
        w.show();
        QStringList attesi;
        // Builds the expected texts and queues the answers side by side, in the order of the
        // messages. An external restore that succeeds has four: disk, question, floppy notice,
        // closing message. An internal one has two, and an internal "no" has just the question.
        if (esterno) {
            attesi << discoNelDrive(copie(), false);
            Fixture::dialoghi().answerMessage(MsgResult::Ok);
        }
        attesi << domandaRipristino(QStringLiteral("02/11/2026"));
        Fixture::dialoghi().answerMessage(conferma ? MsgResult::Yes : MsgResult::No);
        // The files are replaced only if the user agreed and the list could be read; the checks on
        // files below all turn on this value.
        const bool eseguito = conferma && !errore;
        if (conferma && errore) {
            attesi << TestoErrore(errore);
            Fixture::dialoghi().answerMessage(MsgResult::Ok);
        } else if (conferma && esterno) {
            attesi << kFloppy;
            Fixture::dialoghi().answerMessage(MsgResult::Ok);
        }
        if (eseguito) Fixture::dialoghi().answerMessage(MsgResult::Ok);
        pulsante(w, BackupDati::Modo(modo))->click();

        QStringList chieste = testi();
        if (eseguito) {
            // Taken off the list and compared by its beginning, because the text goes on after
            // these words; what is left must match attesi exactly.
            const QString fatto = chieste.takeLast();
            QVERIFY2(
                fatto.startsWith(QStringLiteral("Ripristino completato dall'archivio ") + copie() +
                                 QStringLiteral("/BACKUP.ARJ del 02/11/2026: ripristinati "
                                                "Archivio.mdb, Foto.mdb, LISTA.DAT.")),
                qPrintable(fatto));
        }
        QCOMPARE(chieste, attesi);
        // The question is the second message of an external restore, after the one about the disk,
        // and the first of an internal one.
        QCOMPARE(Fixture::dialoghi().asked()[esterno ? 1 : 0].buttons, MsgButtons::YesNo);
        QCOMPARE(Fixture::dialoghi().asked()[esterno ? 1 : 0].icon, MsgIcon::Question);
        // The list file from the archive stays, whatever the answer.
        QCOMPARE(leggi(nelProgramma(QStringLiteral("LISTA.DAT"))), lista);
        QCOMPARE(impronta(nelProgramma(Archivio())),
                 eseguito ? impronta(archivioSalvato_) : primaArchivio);
        QCOMPARE(impronta(nelProgramma(FotoArchivio())),
                 eseguito ? impronta(fotoSalvata_) : primaFoto);
        // A folder with the replaced files appears only when something was replaced; a "no" or an
        // error must not leave one.
        QCOMPARE(conservati().size(), eseguito ? 1 : 0);
        QVERIFY(!QFileInfo::exists(nelProgramma(QStringLiteral(".ripristino"))));
    }

    // An archive whose files are not all sound archives of the program is refused whole,
    // with the file named and why; the shop's files stay as they were, byte for byte.
    void ripristinoRifiutato_data() {
        // In the rows, contents that begin with @ are marks for bytes that exist only after
        // init(); other contents go into the archive as written.
        QTest::addColumn<QStringList>("nomi");
        QTest::addColumn<QByteArrayList>("contenuti");  // @archivio, @foto, @altro ... below
        QTest::addColumn<QString>("arj");               // "" Debian's, or one that is killed
        QTest::addColumn<bool>("domanda");              // the restore question comes first
        QTest::addColumn<QString>("atteso");
        const QStringList tre{Archivio(), FotoArchivio(), QStringLiteral("LISTA.DAT")};
        const auto riga = [](const char* nome, const QStringList& nomi,
                             const QByteArrayList& contenuti, const char* arj, bool domanda,
                             const char* atteso) {
            QTest::newRow(nome) << nomi << contenuti << QString::fromLatin1(arj) << domanda
                                << QString::fromUtf8(atteso);
        };
        riga("archivio che non è un database", tre,
             {"Questo non e' un archivio.\n", "@foto", "@lista"}, "", true,
             "Il file Archivio.mdb (da {copie}/BACKUP.ARJ) non può essere usato: non è un "
             "archivio del programma");
        riga("database di un altro programma", tre, {"@altro", "@foto", "@lista"}, "", true,
             "Il file Archivio.mdb (da {copie}/BACKUP.ARJ) non può essere usato: è un archivio "
             "di un altro programma");
        // A file of zeros has a believable size but no SQLite header, so it must be refused for
        // what it contains and not for its length.
        riga("foto piena di zeri", tre, {"@archivio", "@zeri", "@lista"}, "", true,
             "Il file Foto.mdb (da {copie}/BACKUP.ARJ) non può essere usato: non è un archivio "
             "del programma");
        riga("archivio vuoto", tre, {"", "@foto", "@lista"}, "", true,
             "Il file Archivio.mdb (da {copie}/BACKUP.ARJ) non può essere usato: è vuoto");
        riga("archivio danneggiato", tre, {"@danneggiato", "@foto", "@lista"}, "", true,
             "Il file Archivio.mdb (da {copie}/BACKUP.ARJ) non può essere usato: è danneggiato");
        // The two names differ only in case. They are separate files on Linux, but the restore
        // ignores case and both would become Archivio.mdb, so it must refuse instead of choosing
        // one.
        riga("archivio due volte", tre + QStringList{QStringLiteral("ARCHIVIO.MDB")},
             {"@archivio", "@foto", "@lista", "@archivio"}, "", true,
             "La copia {copie}/BACKUP.ARJ contiene due volte lo stesso file (ARCHIVIO.MDB e "
             "Archivio.mdb)");
        // Both databases are sound here: one bad print template is enough to refuse the whole
        // archive.
        riga("modello guasto", tre + QStringList{QStringLiteral("01.rpt")},
             {"@archivio", "@foto", "@lista", "\x01\x02 non un modello"}, "", true,
             "Il modello di stampa \"01.rpt\" è danneggiato");
        // The only row refused before the question: without Archivio.mdb there is nothing to ask
        // about, so a single message is expected.
        riga("senza archivio", {FotoArchivio(), QStringLiteral("LISTA.DAT")}, {"@foto", "@lista"},
             "", false,
             "L'archivio {copie}/BACKUP.ARJ non contiene il file Archivio.mdb: non è un "
             "salvataggio di questo programma");
        // The script dies on the command "e" and passes the others on to the real arj. The
        // question still comes first, so the date it quotes has to be read without that command.
        riga("archiviatore che si interrompe", tre, {"@archivio", "@foto", "@lista"}, "interrotto",
             true,
             "Impossibile estrarre i file dall'archivio {copie}/BACKUP.ARJ: il programma di "
             "archiviazione si è interrotto improvvisamente (segnale 11)");
    }
    void ripristinoRifiutato() {
        QFETCH(QStringList, nomi);
        QFETCH(QByteArrayList, contenuti);
        QFETCH(QString, arj);
        QFETCH(bool, domanda);
        QFETCH(QString, atteso);
        atteso.replace(QStringLiteral("{copie}"), copie());
        QByteArray danneggiato = archivioSalvato_;
        // Replaces 8192 bytes in the middle with as many others: size and header stay as they
        // were, so neither can give the damage away.
        danneggiato.replace(danneggiato.size() / 2, 8192, QByteArray(8192, '\x5a'));
        const QHash<QByteArray, QByteArray> segnaposto = {{"@archivio", archivioSalvato_},
                                                          {"@foto", fotoSalvata_},
                                                          {"@lista", kLista},
                                                          {"@altro", altroProgramma()},
                                                          {"@zeri", QByteArray(4 << 20, '\0')},
                                                          {"@danneggiato", danneggiato}};
        // The second argument is the default, so a content that is not in the table stays itself:
        // "@foto" becomes the photo file, "" stays empty.
        for (QByteArray& c : contenuti) c = segnaposto.value(c, c);
        archivio(nomi, contenuti);
        if (arj == QStringLiteral("interrotto"))
            arjFinto("[ \"$1\" = e ] && kill -SEGV $$\nexec REAL \"$@\"\n");
        ScriviTesto(QStringLiteral("Path Interno"), copie());
        const QByteArray primaArchivio = impronta(nelProgramma(Archivio()));
        const QByteArray primaFoto = impronta(nelProgramma(FotoArchivio()));

        BackupDati w;
        w.show();
        if (domanda) Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        pulsante(w, BackupDati::RipristinoInterne)->click();

        const QStringList chieste = testi();
        QCOMPARE(chieste.size(), domanda ? 2 : 1);
        if (domanda) QCOMPARE(chieste.first(), domandaRipristino(QStringLiteral("02/11/2026")));
        // Both parts must be in the last message: the reason for the refusal and the assurance
        // that the current files are unchanged.
        QVERIFY2(chieste.last().contains(atteso) && chieste.last().contains(kNonModificati),
                 qPrintable(chieste.last()));
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
        QCOMPARE(impronta(nelProgramma(Archivio())), primaArchivio);
        QCOMPARE(impronta(nelProgramma(FotoArchivio())), primaFoto);
        QCOMPARE(conservati(), QStringList());
        QVERIFY(!QFileInfo::exists(nelProgramma(QStringLiteral(".ripristino"))));
        // Asks through SQLite too, so the file is known to be readable as well as equal in bytes.
        QCOMPARE(prodotti(QStringLiteral("Corrente")), 1);
    }

    // Journals, scripts and files the program does not know never come out of an archive; the
    // user is told which were left out. Names are matched whatever their case. What the
    // archive carried is not run by the next backup either.
    void membriIgnorati() {
        const QByteArray giornale = giornaleCaldo();
        QVERIFY(!giornale.isEmpty());
        // Makes sure that no journal is left beside the program's file; the check below then
        // confirms that the deletes made for the journal were undone.
        QFile::remove(nelProgramma(QStringLiteral("Archivio.mdb-journal")));
        QCOMPARE(prodotti(QStringLiteral("Corrente")), 1);
        {
            // Beside the archive's file the journal would be played back into it.
            QTemporaryDir prova;
            // Proves that the bait works: SQLite plays a journal back at the first read, so the
            // SELECT is enough to change the file. If it did not, the later check that the
            // restored file is unchanged would prove nothing.
            const QString file = prova.filePath(Archivio());
            scrivi(file, archivioSalvato_);
            scrivi(file + QStringLiteral("-journal"), giornale);
            sqlite3* db = nullptr;
            sqlite3_open(QFile::encodeName(file).constData(), &db);
            sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            QVERIFY(impronta(file) != impronta(archivioSalvato_));
        }
        // Nine names and nine contents, matched by position. The first three must be restored
        // under the program's own spelling, the other six left out.
        archivio({QStringLiteral("ARCHIVIO.MDB"), QStringLiteral("FOTO.MDB"),
                  QStringLiteral("lista.dat"), QStringLiteral("Archivio.mdb-journal"),
                  QStringLiteral("ARCHIVIO.MDB-journal"), QStringLiteral("ARJBACK.BAT"),
                  QStringLiteral("pulisci"), QStringLiteral("appunti.txt"),
                  QStringLiteral(".ripristino.intento")},
                 {archivioSalvato_, fotoSalvata_, kLista, giornale, giornale,
                  "touch \"$CALZORIA_DIR/eseguito.txt\"\n", "#!/bin/sh\nrm -rf \"$HOME\"\n",
                  "appunti", "Calzoria: ripristino da completare\nmetti\tappunti.txt\tlogo\n"});
        ScriviTesto(QStringLiteral("Path Interno"), copie());

        BackupDati w;
        w.show();
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        pulsante(w, BackupDati::RipristinoInterne)->click();
        const QString fatto = Fixture::dialoghi().lastText();
        // The names left out come in character code order: dot, capitals, small letters, so
        // ARJBACK.BAT stands before Archivio.mdb-journal. "pulisci" has no extension and is still
        // reported as a command program, unlike appunti.txt.
        QVERIFY2(fatto.startsWith(QStringLiteral("Ripristino completato dall'archivio ")) &&
                     fatto.contains(
                         QStringLiteral(": ripristinati Archivio.mdb, Foto.mdb, LISTA.DAT.\n")) &&
                     fatto.endsWith(QStringLiteral(
                         "\nNon sono stati ripristinati: .ripristino.intento (file che il "
                         "programma non conosce), ARCHIVIO.MDB-journal (giornale di un "
                         "archivio), ARJBACK.BAT (programma di comandi, mai eseguito), "
                         "Archivio.mdb-journal (giornale di un archivio), appunti.txt (file che "
                         "il programma non conosce), pulisci (programma di comandi, mai "
                         "eseguito).")),
                 qPrintable(fatto));
        // QDir::Hidden is needed, or names that begin with a dot would not be listed and the check
        // for .ripristino.intento would pass without looking.
        const QStringList presenti =
            QDir(Fixture::cartella()).entryList(QDir::Files | QDir::Hidden);
        for (const QString& nome :
             {QStringLiteral("ARJBACK.BAT"), QStringLiteral("pulisci"),
              QStringLiteral("appunti.txt"), QStringLiteral("Archivio.mdb-journal"),
              QStringLiteral("ARCHIVIO.MDB"), QStringLiteral(".ripristino.intento")})
            QVERIFY2(!presenti.contains(nome), qPrintable(nome));
        // The planted .ripristino.intento names appunti.txt and logo; a file called logo here
        // would mean that its instruction had been carried out.
        QVERIFY(!QFileInfo::exists(nelProgramma(QStringLiteral("logo"))));
        // The archive's file, as it was: no journal was played back into it.
        QCOMPARE(impronta(nelProgramma(Archivio())), impronta(archivioSalvato_));
        {
            Connessione c(Archivio());
            QCOMPARE(c.valore(QStringLiteral("PRAGMA integrity_check")).toString(),
                     QStringLiteral("ok"));
        }
        QCOMPARE(prodotti(QStringLiteral("Dal salvataggio")), 1);

        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        // The planted ARJBACK.BAT would write eseguito.txt into the program folder, so a backup is
        // run to see that the file does not appear.
        pulsante(w, BackupDati::CopieInterne)->click();
        QVERIFY(
            Fixture::dialoghi().lastText().startsWith(QStringLiteral("Salvataggio completato")));
        QVERIFY(!QFile::exists(nelProgramma(QStringLiteral("eseguito.txt"))));
    }

    // An internal restore with no archive at the path: one message, and nothing else.
    void archivioMancante() {
        ScriviTesto(QStringLiteral("Path Interno"), copie());
        // A single answer is enough: an internal path has no disk message, and the archive is
        // missing before there is a date to ask about.
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        BackupDati w;
        w.show();
        pulsante(w, BackupDati::RipristinoInterne)->click();
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        QCOMPARE(Fixture::dialoghi().asked().first().icon, MsgIcon::Error);
        QVERIFY2(Fixture::dialoghi().lastText().contains(
                     QStringLiteral("Impossibile leggere l'archivio %1/BACKUP.ARJ: l'archivio o "
                                    "uno dei file non si può aprire")
                         .arg(copie())),
                 qPrintable(Fixture::dialoghi().lastText()));
        QVERIFY(pulsante(w, BackupDati::RipristinoInterne)->isEnabled());
    }

    // Without the archiver nothing at all runs: no list file, no disk message, no batch.
    void archiviatoreMancante_data() {
        QTest::addColumn<int>("modo");
        // The numbers are those of BackupDati::Modo, the same ones that pulsante() uses as index.
        for (int m = 1; m <= 4; ++m) QTest::addRow("modo %d", m) << m;
    }
    void archiviatoreMancante() {
        QFETCH(int, modo);
        qputenv("PATH", QFile::encodeName(vuota_.path()));
        // Checks the premise: if an arj were still found, the rest would test an ordinary backup
        // or restore.
        QVERIFY(Archiviatore::programma().isEmpty());
        ScriviTesto(QStringLiteral("Path Esterno"), copie());
        ScriviTesto(QStringLiteral("Path Interno"), copie());
        // Archive and paths are in order, so the missing arj is the one thing that can stop the
        // operation. It can be built here because eseguiArj() does not search PATH.
        archivioBuono();
        scrivi(nelProgramma(QStringLiteral("LISTA.DAT")), "01/01/2020\r\n");
        // One answer for external modes too: the search for arj must come before the message about
        // the disk.
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        BackupDati w;
        w.show();
        pulsante(w, BackupDati::Modo(modo))->click();
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        QCOMPARE(Fixture::dialoghi().asked().first().icon, MsgIcon::Error);
        QVERIFY(Fixture::dialoghi().lastText().contains(
            QStringLiteral("Impossibile trovare il programma di archiviazione ARJ (arj)")));
        QCOMPARE(leggi(nelProgramma(QStringLiteral("LISTA.DAT"))), QByteArray("01/01/2020\r\n"));
        QVERIFY(!Archiviatore::inCorso());
    }

    void ripristinoConFinestraAperta() {
        ScriviTesto(QStringLiteral("Path Interno"), copie());
        archivioBuono();
        // Plays the part of an open data window. It has to stay alive across the click, since it
        // is the open connection that makes the restore refuse.
        Connessione finestra(FotoArchivio());
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        BackupDati w;
        w.show();
        pulsante(w, BackupDati::RipristinoInterne)->click();
        QCOMPARE(Fixture::dialoghi().lastText(), kFinestreAperte);
        QCOMPARE(Fixture::dialoghi().asked().first().icon, MsgIcon::Exclamation);
        // init() leaves no list file, so finding one would mean that the archive was opened before
        // the check for open windows.
        QVERIFY(!QFileInfo::exists(nelProgramma(QStringLiteral("LISTA.DAT"))));
    }

    // The dialog follows a backup to its end: the buttons are off and events go on meanwhile;
    // the files stay as they are while the archiver reads them (reads go on, writes wait).
    void fileFermiDuranteIlSalvataggio() {
        ScriviTesto(QStringLiteral("Path Interno"), copie());
        // Each call of arj now takes a second longer, which leaves time for the timer below, set
        // to 500 ms, to fire while the first call is running.
        arjFinto("sleep 1\nexec REAL \"$@\"\n");
        sqlite3* altro = nullptr;
        // A connection made directly with SQLite, so that its result codes can be read. It does
        // not pass through Connessione, so registraMinuscole() is called on it by hand before the
        // inserts.
        sqlite3_open_v2(QFile::encodeName(nelProgramma(Archivio())).constData(), &altro,
                        SQLITE_OPEN_READWRITE, nullptr);
        registraMinuscole(altro);
        BackupDati w;
        w.show();
        // Starting values that cannot pass: if the timer never fired, visto would stay false and
        // -1 is neither SQLITE_OK nor SQLITE_BUSY.
        bool visto = false;
        int lettura = -1, scrittura = -1;
        // Fires inside click(), which must keep handling events while arj runs. For the same
        // reason the locals captured by reference are still alive.
        QTimer::singleShot(500, &w, [&] {
            visto = Archiviatore::inCorso() &&
                    !pulsante(w, BackupDati::RipristinoInterne)->isEnabled() &&
                    !w.findChild<QPushButton*>(QStringLiteral("cmdUscita"))->isEnabled();
            lettura =
                sqlite3_exec(altro, "SELECT count(*) FROM Prodotti", nullptr, nullptr, nullptr);
            // No waiting time is set here on this connection, so an insert that meets the lock
            // comes back with SQLITE_BUSY instead of waiting for the backup to end.
            scrittura = sqlite3_exec(altro, "INSERT INTO Prodotti (prodotto) VALUES ('durante')",
                                     nullptr, nullptr, nullptr);
        });
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        pulsante(w, BackupDati::CopieInterne)->click();
        QVERIFY(visto);
        QCOMPARE(lettura, SQLITE_OK);
        QCOMPARE(scrittura, SQLITE_BUSY);
        QVERIFY(
            Fixture::dialoghi().lastText().startsWith(QStringLiteral("Salvataggio completato")));
        QVERIFY(pulsante(w, BackupDati::RipristinoInterne)->isEnabled());
        // The same insert must now succeed, which shows that the lock on the file was released
        // with the end of the backup.
        QCOMPARE(sqlite3_exec(altro, "INSERT INTO Prodotti (prodotto) VALUES ('dopo')", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(altro);
    }

    // Debian's arj and the program's own scripts from end to end: a product deleted after the
    // backup comes back with the restore, one added after it goes, no journal of the old file
    // survives, the replaced files are kept beside until the next good backup.
    void giroCompleto() {
        // A shop's folder: templates and logo too.
        Report::copiaModelliMancanti();
        // QFile::copy() does not overwrite, so this would also fail if a logo were already there.
        QVERIFY(QFile::copy(QStringLiteral(":/logo.png"), nelProgramma(QStringLiteral("logo"))));
        ScriviTesto(QStringLiteral("Path Interno"), copie());
        BackupDati w;
        w.show();
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        pulsante(w, BackupDati::CopieInterne)->click();
        // On failure the archiver's log is printed, which tells more than the missing file.
        QVERIFY2(QFile::exists(copie() + QStringLiteral("/BACKUP.ARJ")),
                 leggi(Archiviatore::fileRegistro()).constData());
        const QStringList voci = BackupDati::vociLista(nelProgramma(QStringLiteral("LISTA.DAT")));
        QVERIFY(voci.contains(QStringLiteral("Archivio.mdb")));
        QVERIFY(voci.contains(QStringLiteral("Foto.mdb")));

        {
            // Moves the folder away from the backup: "Corrente" is in the archive but no longer
            // here, "Stivale nero" is here but not in the archive.
            Connessione c(Archivio());
            c.esegui(QStringLiteral("DELETE FROM Prodotti WHERE prodotto = 'Corrente'"));
            DatiProva::Prodotto(QStringLiteral("Stivale nero")).scrivi(c);
        }
        // Taken before the journal is planted. The journal holds the pages as they were, so
        // playing it back must lead to these same bytes, which the kept copy is compared with at
        // the end.
        const QByteArray primaArchivio = leggi(nelProgramma(Archivio()));
        const QByteArray primaFoto = leggi(nelProgramma(FotoArchivio()));
        const QByteArray modello = leggi(nelProgramma(QStringLiteral("01.rpt")));
        // One added line end makes the template differ from the saved one, so the later comparison
        // shows that templates are replaced too and not just the databases.
        scrivi(nelProgramma(QStringLiteral("01.rpt")), modello + "\n");
        // A journal of the old file, as an interrupted write would leave it.
        const QByteArray giornale = giornaleCaldo();
        QVERIFY(!giornale.isEmpty());
        scrivi(nelProgramma(QStringLiteral("Archivio.mdb-journal")), giornale);
        // Without a list in the folder, the date and the names in the messages can come only from
        // the archive.
        QFile::remove(nelProgramma(QStringLiteral("LISTA.DAT")));

        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        pulsante(w, BackupDati::RipristinoInterne)->click();
        const QString cartella =
            nelProgramma(QStringLiteral("Prima del ripristino 2026-12-15 10.30.00"));
        // mid(1) leaves out the closing message of the first backup. The rest is compared whole,
        // so it also fixes the order of the restored files and the name of the folder with the old
        // ones.
        QCOMPARE(testi().mid(1), (QStringList{domandaRipristino(QStringLiteral("15/12/2026")),
                                              QStringLiteral("Ripristino completato dall'archivio "
                                                             "%1/BACKUP.ARJ del 15/12/2026: "
                                                             "ripristinati Archivio.mdb, Foto.mdb, "
                                                             "LISTA.DAT, 01.rpt, 02.rpt, 03.rpt, "
                                                             "04.rpt, vuoto.fms, logo.\nGli "
                                                             "archivi sostituiti "
                                                             "sono conservati nella cartella %2 "
                                                             "fino alla prossima copia di "
                                                             "sicurezza.")
                                                  .arg(copie(), cartella)}));
        // The old file's journal left beside the restored file would be played back into it at the
        // next opening and damage it.
        QVERIFY(!QFile::exists(nelProgramma(QStringLiteral("Archivio.mdb-journal"))));
        QVERIFY(!QFileInfo::exists(nelProgramma(QStringLiteral(".ripristino"))));
        {
            Connessione c(Archivio());
            QCOMPARE(c.valore(QStringLiteral("PRAGMA integrity_check")).toString(),
                     QStringLiteral("ok"));
        }
        QCOMPARE(prodotti(QStringLiteral("Corrente")), 1);
        QCOMPARE(prodotti(QStringLiteral("Stivale nero")), 0);
        QCOMPARE(leggi(nelProgramma(QStringLiteral("01.rpt"))), modello);
        QCOMPARE(leggi(nelProgramma(QStringLiteral("logo"))), leggi(QStringLiteral(":/logo.png")));
        // The files as they were before, the interrupted write rolled back.
        QCOMPARE(leggi(cartella + QStringLiteral("/Archivio.mdb")), primaArchivio);
        QCOMPARE(leggi(cartella + QStringLiteral("/Foto.mdb")), primaFoto);

        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        // A second good backup makes the kept files unnecessary, so the folder from the restore
        // must be gone after it.
        pulsante(w, BackupDati::CopieInterne)->click();
        QVERIFY(
            Fixture::dialoghi().lastText().startsWith(QStringLiteral("Salvataggio completato")));
        QCOMPARE(conservati(), QStringList());
    }
};

// The .moc include has to stay in this file, after the class: the class uses Q_OBJECT and is
// defined in a .cpp, so its generated code has no header to include.
CALZORIA_TEST_MAIN(TestBackup)
#include "tst_backup.moc"
