#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>

#include "core/Applicazione.h"
#include "data/Connessione.h"
#include "data/CopieSicurezza.h"
#include "data/Ripristino.h"
#include "data/Schema.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"

namespace {

// The rename onto a name ending so ends the process, before or after it is done: the
// moment a kill or a power cut would come.
const char* gFineA = nullptr;
bool gDopo = false;

}  // namespace

extern "C" int rename(const char* da, const char* a) {
    using Rinomina = int (*)(const char*, const char*);
    static const auto vera = reinterpret_cast<Rinomina>(dlsym(RTLD_NEXT, "rename"));
    const size_t n = std::strlen(a);
    const bool qui =
        gFineA && n >= std::strlen(gFineA) && std::strcmp(a + n - std::strlen(gFineA), gFineA) == 0;
    if (qui && !gDopo) _exit(9);
    const int esito = vera(da, a);
    if (qui && gDopo) _exit(9);
    return esito;
}

namespace {

QByteArray impronta(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return "assente";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

struct Coppia {
    QByteArray archivio;
    QByteArray foto;
    bool operator==(const Coppia&) const = default;
};

Coppia coppia(const QString& cartella) {
    return {impronta(QDir(cartella).filePath(Archivio())),
            impronta(QDir(cartella).filePath(FotoArchivio()))};
}

}  // namespace

// A restore replaces two files; cut short anywhere, the program folder ends with both of the
// copy or both of before, never one of each, once the program starts again.
class TestRipristino : public QObject {
    Q_OBJECT

    QTemporaryDir copie_;

private slots:
    void init() {
        Fixture::azzera();
        QDir(copie_.path()).removeRecursively();
        Schema::CreaArchivi();
    }
    void cleanup() { VERIFICA_DIALOGHI(); }

    void interrotto_data() {
        QTest::addColumn<QByteArray>("dove");
        QTest::addColumn<bool>("dopo");
        QTest::addColumn<bool>("misto");  // one file of each right after the cut
        QTest::addColumn<bool>("completato");
        QTest::addColumn<bool>("strumento");  // finished by calzoria-dati, not by a start
        QTest::newRow("prima della nota")
            << QByteArray("/.ripristino.intento") << false << false << false << false;
        QTest::newRow("dopo la nota")
            << QByteArray("/.ripristino.intento") << true << false << true << false;
        QTest::newRow("tra i due archivi")
            << QByteArray("/Foto.mdb") << false << true << true << false;
        QTest::newRow("tra i due archivi, poi calzoria-dati verifica")
            << QByteArray("/Foto.mdb") << false << true << true << true;
        QTest::newRow("dopo il secondo")
            << QByteArray("/Foto.mdb") << true << false << true << false;
    }
    void interrotto() {
        QFETCH(QByteArray, dove);
        QFETCH(bool, dopo);
        QFETCH(bool, misto);
        QFETCH(bool, completato);
        QFETCH(bool, strumento);
        {
            Connessione c(Archivio());
            DatiProva::Prodotto(QStringLiteral("Nella copia")).scrivi(c);
            Connessione f(FotoArchivio());
            f.esegui(QStringLiteral("INSERT INTO Foto (ID, foto) VALUES (1, x'01')"));
        }
        const QString copia = CopieSicurezza::crea(copie_.path(), 10);
        {
            Connessione c(Archivio());
            DatiProva::Prodotto(QStringLiteral("Dopo la copia")).scrivi(c);
            Connessione f(FotoArchivio());
            f.esegui(QStringLiteral("UPDATE Foto SET foto = x'02'"));
        }
        const Coppia prima = coppia(cartellaProgramma());
        const Coppia dellaCopia = coppia(copia);
        QVERIFY(!(prima == dellaCopia));

        const pid_t figlio = fork();
        QVERIFY(figlio >= 0);
        if (figlio == 0) {
            gFineA = dove.constData();
            gDopo = dopo;
            try {
                CopieSicurezza::ripristina(copia);
            } catch (...) {
                _exit(2);
            }
            _exit(0);
        }
        int stato = 0;
        QCOMPARE(waitpid(figlio, &stato, 0), figlio);
        QVERIFY(WIFEXITED(stato));
        QCOMPARE(WEXITSTATUS(stato), 9);

        const Coppia tagliata = coppia(cartellaProgramma());
        if (misto) QCOMPARE(tagliata, (Coppia{dellaCopia.archivio, prima.foto}));
        if (strumento) {
            // The tool checks the pair the program would see, never one file of each.
            QProcess p;
            p.start(qEnvironmentVariable("CALZORIA_DATI_BIN"),
                    {QStringLiteral("verifica"), cartellaProgramma()});
            QVERIFY(p.waitForFinished(60000));
            QCOMPARE(p.exitCode(), 0);
            QVERIFY(
                QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("completato")));
        } else {
            // What start-up does first.
            Schema::CreaArchivi();
        }
        QCOMPARE(coppia(cartellaProgramma()), completato ? dellaCopia : prima);
        QVERIFY(!QFileInfo::exists(fileProgramma(QStringLiteral(".ripristino"))));
        QVERIFY(!QFileInfo::exists(fileProgramma(QStringLiteral(".ripristino.intento"))));
        // The files of before are kept in any case, whole.
        const QStringList conservati =
            QDir(cartellaProgramma())
                .entryList({QStringLiteral("Prima del ripristino*")}, QDir::Dirs);
        QCOMPARE(conservati.size(), 1);
        QCOMPARE(coppia(fileProgramma(conservati.first())), prima);
    }

    // A restore cut short before its files are put in place is cleared by the next one, which
    // then works as any other.
    void restiDiUnRipristino() {
        const QString copia = CopieSicurezza::crea(copie_.path(), 10);
        QDir().mkdir(Ripristino::cartellaAppoggio());
        QFile resto(QDir(Ripristino::cartellaAppoggio()).filePath(Archivio()));
        QVERIFY(resto.open(QIODevice::WriteOnly));
        resto.write("mezzo file");
        resto.close();
        const Ripristino::Esito esito = CopieSicurezza::ripristina(copia);
        QCOMPARE(esito.ripristinati, (QStringList{Archivio(), FotoArchivio()}));
        QCOMPARE(coppia(cartellaProgramma()), coppia(copia));
    }
};

CALZORIA_TEST_MAIN(TestRipristino)
#include "tst_ripristino.moc"
