// A shop at work, to be killed at any moment by uccisore: it starts the program as the main
// window does, then records sales and loadings at the counter, new products with their pieces
// on the product card, corrections in the movement log, compactions and repairs, through the
// windows' own routines, one after another until it is killed. After each operation it
// appends to a journal, made durable, how many products and movements the file holds, so
// that the driver can tell committed work from work lost. Other modes run one operation of
// the windows on the program folder and end.
//
//   lavoratore --modo MODO --giornale FILE [--seme N] [--file CSV --elenco ELENCO]
//              [--cartella DIR] [--adesso AAAA-MM-GGThh:mm:ss]
//
// avvio: the start-up alone; exits 0 when no error was shown, 3 otherwise.
// semina: the start-up, then the products, movements and photos every run starts from.
// misto: counter, card and log, without end.
// manutenzione: compaction and repair between counter work, without end.
// recupero: one repair of Archivio.mdb, then exits.
// copia, ripristino: "Crea copia ora" or "Ripristina copia" (of the newest copy) in "Copie di
//   Sicurezza"; importa: the list ELENCO (prodotti, movimenti...) imported from the file CSV
//   through "Importa da CSV"; salvataggio, ripristinoarj: "Copie interne" or "Ripristino
//   copie int." of "Backup/Ripristino Dati..." with DIR as the internal copy folder. Each
//   exits 0 when no error was shown, 3 otherwise. --adesso fixes the program's clock.
//
// CALZORIA_UCCIDI_RINOMINA=prima|dopo kills the process at the first rename onto a database
// file or an archive, before or after it is done. CALZORIA_UCCIDI_PASSO=N kills it right
// before the N-th durable step on a database file: a sync of the file or of its journal, or
// the removal of the journal that commits a transaction.

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableView>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "catalogue/Chiavi.h"
#include "core/Applicazione.h"
#include "core/Formato.h"
#include "core/Impostazioni.h"
#include "core/Interaction.h"
#include "data/Connessione.h"
#include "data/Scambio.h"
#include "shell/Avvio.h"
#include "shell/BackupDati.h"
#include "shell/CopieSicurezzaDati.h"
#include "shell/MDIForm1.h"
#include "shell/Manutenzione.h"
#include "shell/ScambioCsv.h"
#include "stock/CaricoScarico.h"
#include "stock/InventarioVIS.h"
#include "support/Controlli.h"
#include "support/DatiProva.h"
#include "support/SenzaSplash.h"

// The rename that puts a new database file or archive in place, caught to die right at it.
extern "C" int rename(const char* da, const char* a) {
    using Rinomina = int (*)(const char*, const char*);
    static const auto vera = reinterpret_cast<Rinomina>(dlsym(RTLD_NEXT, "rename"));
    static const QByteArray quando = qgetenv("CALZORIA_UCCIDI_RINOMINA");
    const size_t n = std::strlen(a);
    const bool archivio =
        n > 4 && (strcasecmp(a + n - 4, ".mdb") == 0 || strcasecmp(a + n - 4, ".arj") == 0);
    if (archivio && quando == "prima") ::kill(::getpid(), SIGKILL);
    const int esito = vera(da, a);
    if (archivio && quando == "dopo") ::kill(::getpid(), SIGKILL);
    return esito;
}

namespace {

bool nomeDiArchivio(const char* nome) {
    const size_t n = std::strlen(nome);
    return (n > 4 && strcasecmp(nome + n - 4, ".mdb") == 0) ||
           (n > 12 && strcasecmp(nome + n - 12, ".mdb-journal") == 0);
}

// One more durable step on a database file: the one asked for is not taken.
void passoDurevole(bool suArchivio) {
    static const int quale = [] {
        const char* v = std::getenv("CALZORIA_UCCIDI_PASSO");
        return v ? std::atoi(v) : 0;
    }();
    static int fatti = 0;
    if (quale > 0 && suArchivio && ++fatti == quale) ::kill(::getpid(), SIGKILL);
}

bool descrittoreDiArchivio(int fd) {
    char collegamento[64];
    std::snprintf(collegamento, sizeof collegamento, "/proc/self/fd/%d", fd);
    char nome[4096];
    const ssize_t n = ::readlink(collegamento, nome, sizeof nome - 1);
    if (n <= 0) return false;
    nome[n] = '\0';
    return nomeDiArchivio(nome);
}

}  // namespace

extern "C" int fsync(int fd) {
    using Sincronizza = int (*)(int);
    static const auto vera = reinterpret_cast<Sincronizza>(dlsym(RTLD_NEXT, "fsync"));
    passoDurevole(descrittoreDiArchivio(fd));
    return vera(fd);
}

extern "C" int fdatasync(int fd) {
    using Sincronizza = int (*)(int);
    static const auto vera = reinterpret_cast<Sincronizza>(dlsym(RTLD_NEXT, "fdatasync"));
    passoDurevole(descrittoreDiArchivio(fd));
    return vera(fd);
}

extern "C" int unlink(const char* nome) {
    using Cancella = int (*)(const char*);
    static const auto vera = reinterpret_cast<Cancella>(dlsym(RTLD_NEXT, "unlink"));
    const size_t n = std::strlen(nome);
    passoDurevole(n > 12 && strcasecmp(nome + n - 12, ".mdb-journal") == 0);
    return vera(nome);
}

namespace {

// Answers every question yes (or OK) and writes it to the standard error; an error or a
// warning shown is counted, for the start-up check.
class RispostaSi final : public Interaction {
public:
    int errori = 0;
    QString daAprire;  // the file every file dialog chooses

    MsgResult message(QWidget*, MsgIcon icona, const QString&, const QString& testo,
                      MsgButtons pulsanti) override {
        if (icona == MsgIcon::Error || icona == MsgIcon::Exclamation) ++errori;
        std::fprintf(stderr, "messaggio %d: %s\n", static_cast<int>(icona), qPrintable(testo));
        return pulsanti == MsgButtons::YesNo || pulsanti == MsgButtons::YesNoCancel ? MsgResult::Yes
                                                                                    : MsgResult::Ok;
    }
    std::optional<QString> input(QWidget*, const QString&, const QString&, const QString&,
                                 bool) override {
        return QString();
    }
    QString openFile(QWidget*, const QString&, const QString&, const QStringList&, int) override {
        return daAprire;
    }
    QString saveFile(QWidget*, const QString&, const QString&, const QStringList&, int) override {
        return {};
    }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
    bool choosePrinter(QWidget*, QPrinter&) override { return false; }
    void beep() override {}
};

class Lavoro {
public:
    Lavoro(MDIForm1& principale, const QString& giornale, quint32 seme)
        : principale_(principale), giornale_(giornale), caso_(seme) {}

    void semina() {
        Connessione c(Archivio());
        {
            Transazione t(c);
            for (int i = 0; i < 8; ++i)
                DatiProva::Prodotto(QStringLiteral("Articolo %1").arg(i))
                    .pezzi(5 + i)
                    .prezzo(Denaro::daCentesimi(1990 + 100 * i))
                    .scrivi(c);
            // A log long enough for a repair to take a while and to have pages to damage.
            for (int i = 0; i < 6000; ++i)
                DatiProva::Movimento(1 + i % 8, QStringLiteral("Carico"))
                    .modello(QStringLiteral("storico %1").arg(i))
                    .scrivi(c);
            t.conferma();
        }
        // Photos enough for copying the photo file to take a while.
        Connessione foto(FotoArchivio());
        for (int i = 1; i <= 8; ++i) {
            QByteArray immagine(160000, '\0');
            for (char& b : immagine) b = static_cast<char>(caso_.bounded(256));
            foto.esegui(QStringLiteral("INSERT INTO Foto (ID, foto) VALUES (?, ?)"), {i, immagine});
        }
    }

    void misto() {
        for (;;) {
            const int scelta = static_cast<int>(caso_.bounded(10));
            if (scelta < 6)
                banco();
            else if (scelta < 8)
                scheda();
            else
                registro();
            annota();
        }
    }

    void manutenzione() {
        for (;;) {
            banco();
            annota();
            if (caso_.bounded(2) == 0)
                Manutenzione::Compattamento(&principale_);
            else
                Manutenzione::Recupero(&principale_);
            annota();
        }
    }

    void recupero() { Manutenzione::Recupero(&principale_); }

    void copia() {
        CopieSicurezzaDati w(&principale_);
        Controlli::pulsante(&w, "cmdCrea")->click();
    }

    void ripristino() {
        CopieSicurezzaDati w(&principale_);
        Controlli::pulsante(&w, "cmdRipristina")->click();
    }

    void importa(Scambio::Elenco elenco) { ScambioCsv::Importa(&principale_, elenco); }

    void archiviatore(const QString& cartella, BackupDati::Modo modo) {
        ScriviTesto(QStringLiteral("Path Interno"), cartella);
        BackupDati w(&principale_);
        w.show();
        QCoreApplication::processEvents();
        w.Esegui(modo);
    }

private:
    QList<qint64> codici() {
        QList<qint64> elenco;
        Connessione c(Archivio());
        QSqlQuery q = c.esegui(QStringLiteral("SELECT codice FROM Prodotti"));
        while (q.next()) elenco << q.value(0).toLongLong();
        return elenco;
    }

    // A few pieces at the counter, loading or selling, one at a time or several at once.
    void banco() {
        const QList<qint64> elenco = codici();
        CaricoScarico w(&principale_);
        w.setWindowTitle(caso_.bounded(3) == 0 ? QStringLiteral("CARICO PRODOTTI")
                                               : QStringLiteral("SCARICO PRODOTTI"));
        w.show();
        const bool piuPezzi = caso_.bounded(2) == 0;
        if (piuPezzi) Controlli::trova<QCheckBox>(&w, "AbilitaNumeroPezzi")->setChecked(true);
        for (int i = 0; i < 3; ++i) {
            const qint64 codice = elenco.at(static_cast<int>(caso_.bounded(elenco.size())));
            QLineEdit* casella = Controlli::casella(&w, "Codice");
            QTest::keyClicks(casella, Formato::codice(codice));
            QTest::keyClick(casella, Qt::Key_Return);
            if (piuPezzi) {
                QLineEdit* pezzi = Controlli::casella(&w, "NPezzi");
                QTest::keyClicks(pezzi, QString::number(1 + caso_.bounded(4)));
                QTest::keyClick(pezzi, Qt::Key_Return);
            }
            QTest::keyClick(Controlli::casella(&w, "Sconto"), Qt::Key_Return);
            QTest::keyClick(Controlli::casella(&w, "Abbuono"), Qt::Key_Return);
        }
        w.close();
    }

    template <class T>
    T* apri(const QString& comando) {
        principale_.Esegui(comando);
        T* w = principale_.area()->findChild<T*>();
        if (!w) {
            std::fprintf(stderr, "finestra non aperta: %s\n", qPrintable(comando));
            std::exit(4);
        }
        QCoreApplication::processEvents();
        return w;
    }

    void chiudi(QWidget* w) {
        Controlli::trova<QAction>(w, "ID_Uscita")->trigger();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A new product with a few pieces: the card loads them itself.
    void scheda() {
        auto* w = apri<Chiavi>(QStringLiteral("ID_AnagraficaProdotti"));
        Controlli::pulsante(w, "Inserisci")->click();
        QTest::keyClicks(Controlli::casella(w, "pezzi"), QString::number(1 + caso_.bounded(5)));
        QTest::keyClicks(Controlli::casella(w, "prezzoacquisto"), QStringLiteral("12,5"));
        QTest::keyClicks(Controlli::casella(w, "prodotto"),
                         QStringLiteral("Nuovo %1").arg(caso_.bounded(100000)));
        Controlli::pulsante(w, "Conferma")->click();
        chiudi(w);
    }

    // A movement's description corrected in the log: it never touches the stock.
    void registro() {
        auto* w = apri<InventarioVIS>(QStringLiteral("ID_Visualizza"));
        QTableView* g = w->griglia();
        const int righe = g->model()->rowCount();
        if (righe > 0) {
            const QModelIndex i =
                g->model()->index(static_cast<int>(caso_.bounded(std::min(righe, 40))), 5);
            g->setCurrentIndex(i);
            g->edit(i);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            if (!editor) editor = g->viewport()->findChild<QLineEdit*>();
            if (editor) {
                editor->selectAll();
                QTest::keyClicks(editor, QStringLiteral("corretto %1").arg(caso_.bounded(1000)));
                QTest::keyClick(editor, Qt::Key_Return);
                QCoreApplication::processEvents();
            }
            // Moving off the row stores the edit.
            g->setCurrentIndex(g->model()->index(righe > 1 && i.row() == 0 ? 1 : 0, 1));
            QCoreApplication::processEvents();
        }
        chiudi(w);
    }

    // What the file holds now, appended to the journal and on the disk before the next step.
    void annota() {
        qint64 prodotti = 0;
        qint64 movimenti = 0;
        {
            Connessione c(Archivio());
            prodotti =
                c.valore(QStringLiteral("SELECT count(*) FROM Prodotti NOT INDEXED")).toLongLong();
            movimenti = c.valore(QStringLiteral("SELECT count(*) FROM Operazioni")).toLongLong();
        }
        const QByteArray riga =
            QByteArray::number(prodotti) + ' ' + QByteArray::number(movimenti) + '\n';
        const int fd =
            ::open(QFile::encodeName(giornale_).constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0 || ::write(fd, riga.constData(), riga.size()) != riga.size() ||
            ::fsync(fd) != 0) {
            std::fprintf(stderr, "giornale non scritto\n");
            std::exit(5);
        }
        ::close(fd);
    }

    MDIForm1& principale_;
    QString giornale_;
    QRandomGenerator caso_;
};

}  // namespace

int main(int argc, char* argv[]) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    PreparaApplicazione(app);
    auto seam = std::make_unique<RispostaSi>();
    RispostaSi* risposte = seam.get();
    installInteraction(std::move(seam));

    QString modo;
    QString giornale;
    QString elenco;
    QString cartella;
    quint32 seme = 1;
    const QStringList argomenti = QApplication::arguments();
    for (int i = 1; i + 1 < argomenti.size(); i += 2) {
        if (argomenti.at(i) == QStringLiteral("--modo"))
            modo = argomenti.at(i + 1);
        else if (argomenti.at(i) == QStringLiteral("--giornale"))
            giornale = argomenti.at(i + 1);
        else if (argomenti.at(i) == QStringLiteral("--seme"))
            seme = argomenti.at(i + 1).toUInt();
        else if (argomenti.at(i) == QStringLiteral("--file"))
            risposte->daAprire = argomenti.at(i + 1);
        else if (argomenti.at(i) == QStringLiteral("--elenco"))
            elenco = argomenti.at(i + 1);
        else if (argomenti.at(i) == QStringLiteral("--cartella"))
            cartella = argomenti.at(i + 1);
        else if (argomenti.at(i) == QStringLiteral("--adesso"))
            Orologio::fissa(QDateTime::fromString(argomenti.at(i + 1), Qt::ISODate));
    }

    SenzaSplash senzaSplash;
    MDIForm1 principale;
    if (!principale.avvia({})) return 2;
    principale.show();
    QCoreApplication::processEvents();
    std::fprintf(stdout, "pronto\n");
    std::fflush(stdout);

    Lavoro lavoro(principale, giornale, seme);
    try {
        if (modo == QStringLiteral("avvio")) return risposte->errori == 0 ? 0 : 3;
        if (modo == QStringLiteral("semina")) {
            lavoro.semina();
            return 0;
        }
        if (modo == QStringLiteral("misto")) lavoro.misto();
        if (modo == QStringLiteral("manutenzione")) lavoro.manutenzione();
        if (modo == QStringLiteral("recupero")) {
            lavoro.recupero();
            return 0;
        }
        // One operation of the windows, then its length, for the driver to aim its kills.
        const int prima = risposte->errori;
        QElapsedTimer tempo;
        tempo.start();
        const auto fatto = [&] {
            std::fprintf(stdout, "fatto %lld\n", static_cast<long long>(tempo.elapsed()));
            std::fflush(stdout);
            return risposte->errori == prima ? 0 : 3;
        };
        if (modo == QStringLiteral("copia")) {
            lavoro.copia();
            return fatto();
        }
        if (modo == QStringLiteral("ripristino")) {
            lavoro.ripristino();
            return fatto();
        }
        if (modo == QStringLiteral("importa")) {
            const auto quale = Scambio::daNome(elenco);
            if (!quale) return 7;
            lavoro.importa(*quale);
            return fatto();
        }
        if (modo == QStringLiteral("salvataggio") || modo == QStringLiteral("ripristinoarj")) {
            lavoro.archiviatore(cartella, modo == QStringLiteral("salvataggio")
                                              ? BackupDati::CopieInterne
                                              : BackupDati::RipristinoInterne);
            return fatto();
        }
    } catch (const Errore& e) {
        std::fprintf(stderr, "errore %d: %s\n", e.numero(), qPrintable(e.descrizione()));
        return 6;
    }
    std::fprintf(stderr, "modo sconosciuto: %s\n", qPrintable(modo));
    return 7;
}
