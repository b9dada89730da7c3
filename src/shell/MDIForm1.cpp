#include "shell/MDIForm1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "catalogue/ComandiCatalogo.h"
#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Formato.h"
#include "core/Impostazioni.h"
#include "core/Interaction.h"
#include "data/ReportModello.h"
#include "data/Schema.h"
#include "labels/ComandiEtichette.h"
#include "registry/ComandiAnagrafiche.h"
#include "reports/ComandiStampe.h"
#include "reports/MotoreReport.h"
#include "shell/BarraStato.h"
#include "shell/ComandiShell.h"
#include "shell/CopieSicurezzaDati.h"
#include "shell/Manutenzione.h"
#include "shell/PasswordAvvio.h"
#include "shell/ScambioCsv.h"
#include "shell/Splash.h"
#include "stock/ComandiMagazzino.h"
#include "tools/ComandiStrumenti.h"
#include "tools/Scadenze.h"
#include "widgets/BarraACapo.h"

namespace {
// Swallows the tooltip of the widget it watches.
class SenzaSuggerimento : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* evento) override {
        return evento->type() == QEvent::ToolTip;
    }
};

const QStringList& comandiDati() {
    static const QStringList ids = {QStringLiteral("ID_Menu"),    QStringLiteral("ID_GestioneDati"),
                                    QStringLiteral("ID_Aiuto"),   QStringLiteral("ID_Carico"),
                                    QStringLiteral("ID_Scarico"), QStringLiteral("ID_Password"),
                                    QStringLiteral("ID_Stampa")};
    return ids;
}

// The frame's background: white, with the program folder's logo centred on a screen-sized
// field that starts at the top left corner of the area (and repeats past the screen's size).
// Painted straight onto the area rather than kept as a screen-sized picture, which costs a
// whole screen of memory to fill before the window can show.
class AreaSfondo : public QMdiArea {
public:
    using QMdiArea::QMdiArea;
    void impostaLogo(const QImage& logo, const QSize& campo) {
        // Converted once to the form painting blends from: drawn as read, a palette picture
        // (the shipped logo is one) is converted again, whole, at every repaint.
        logo_ = logo.convertToFormat(logo.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                            : QImage::Format_RGB32);
        campo_ = campo;
        viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent* evento) override {
        QMdiArea::paintEvent(evento);  // the white
        if (logo_.isNull() || campo_.isEmpty()) return;
        QPainter p(viewport());
        const QPoint scarto((campo_.width() - logo_.width()) / 2,
                            (campo_.height() - logo_.height()) / 2);
        const QRect zona = evento->rect();
        const int primaX = zona.left() / campo_.width() * campo_.width();
        const int primaY = zona.top() / campo_.height() * campo_.height();
        for (int y = primaY; y <= zona.bottom(); y += campo_.height())
            for (int x = primaX; x <= zona.right(); x += campo_.width()) {
                const QRect campo(QPoint(x, y), campo_);
                p.setClipRect(campo);
                p.drawImage(campo.topLeft() + scarto, logo_);
            }
    }

private:
    QImage logo_;
    QSize campo_;
};
}  // namespace

MDIForm1::MDIForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MDIForm1"));
    auto* centro = new QWidget(this);
    area_ = new AreaSfondo(centro);
    area_->setObjectName(QStringLiteral("area"));
    area_->setBackground(Qt::black);
    auto* pila = new QVBoxLayout(centro);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(0);
    setCentralWidget(centro);
    creaComandi();
    pila->addWidget(area_, 1);
    setStatusBar(new BarraStato(this));

    impostaOspite(this);
    registraComandi();
}

MDIForm1::~MDIForm1() {
    if (ospite() == this) impostaOspite(nullptr);
}

void MDIForm1::registraComandi() {
    const auto voce = [this](const char* id, const char* nome, void (MDIForm1::*gestore)()) {
        registro_.registra(QString::fromLatin1(id), QString::fromLatin1(nome),
                           [this, gestore] { (this->*gestore)(); });
    };
    voce("ID_Menu", "nessunaAzione", &MDIForm1::nessunaAzione);
    voce("ID_GestioneDati", "nessunaAzione", &MDIForm1::nessunaAzione);
    voce("ID_Aiuto", "nessunaAzione", &MDIForm1::nessunaAzione);
    voce("ID_Inventario", "nessunaAzione", &MDIForm1::nessunaAzione);
    voce("ID_Compattamento", "Compattamento", &MDIForm1::Compattamento);
    voce("ID_Recupero", "Recupero", &MDIForm1::Recupero);
    voce("ID_Uscita", "Uscita", &MDIForm1::Uscita);
    voce("ID_Documentazione", "apriGuida", &MDIForm1::apriGuida);
    voce("ID_Supporto", "apriGuida", &MDIForm1::apriGuida);

    // The windows' own commands.
    registraComandiCatalogo(registro_, *this);
    registraComandiMagazzino(registro_, *this);
    registraComandiStampe(registro_, *this);
    registraComandiEtichette(registro_, *this);
    registraComandiShell(registro_, *this);
    registraComandiAnagrafiche(registro_, *this);
    registraComandiStrumenti(registro_, *this);
}

QAction* MDIForm1::nuovoComando(const QString& id, const QString& caption, const QString& tip) {
    auto* a = new QAction(caption, this);
    a->setObjectName(id);
    if (!tip.isEmpty()) a->setToolTip(tip);
    connect(a, &QAction::triggered, this, [this, id] { Esegui(id); });
    comandi_.insert(id, a);
    ordine_.append(id);
    return a;
}

void MDIForm1::creaComandi() {
    const auto c = [this](const char* id, const QString& caption, const QString& tip = {}) {
        return nuovoComando(QString::fromLatin1(id), caption, tip);
    };
    const auto menu = [this](const char* id, const QString& caption) {
        QMenu* m = menuBar()->addMenu(caption);
        m->setObjectName(QString::fromLatin1(id) + QStringLiteral("_menu"));
        QAction* a = m->menuAction();
        a->setObjectName(QString::fromLatin1(id));
        comandi_.insert(a->objectName(), a);
        ordine_.append(a->objectName());
        connect(m, &QMenu::aboutToShow, this, [this, id] { Esegui(QString::fromLatin1(id)); });
        return m;
    };

    QMenu* m = menu("ID_Menu", QStringLiteral("Menu"));
    m->addAction(c("ID_Backup", QStringLiteral("Backup/Ripristino Dati...")));
    m->addAction(c("ID_CopieSicurezza", QStringLiteral("Copie di Sicurezza...")));
    m->addSeparator();
    m->addAction(c("ID_Compattamento", QStringLiteral("Compattamento Dati in Archivio")));
    m->addAction(c("ID_Recupero", QStringLiteral("Recupero Dati in Archivio")));
    m->addSeparator();
    QAction* scadenze = c("ID_Scadenze", QStringLiteral("Gestione Scadenze"));
    m->addAction(scadenze);
    m->addSeparator();
    m->addAction(c("ID_Configurazione", QStringLiteral("Configurazione")));
    m->addSeparator();
    m->addAction(c("ID_Uscita", QStringLiteral("Uscita")));

    QMenu* g = menu("ID_GestioneDati", QStringLiteral("Gestione Dati"));
    g->addAction(c("ID_AnagraficaAzienda", QStringLiteral("Anagrafica Azienda")));
    g->addAction(c("ID_AnagraficaFornitori", QStringLiteral("Anagrafica Fornitori")));
    g->addAction(c("ID_AnagraficaProdotti", QStringLiteral("Anagrafica Prodotti")));
    g->addSeparator();
    QAction* campionario =
        c("ID_VisualizzaCampionario", QStringLiteral("Visualizza Acquista Campionario"));
    g->addAction(campionario);
    QAction* visualizza =
        c("ID_Visualizza", QStringLiteral("Visualizza Operazioni di Carico/Scarico"));
    g->addAction(visualizza);
    QAction* guadagni = c("ID_VisualGuadagni", QStringLiteral("Visualizza Storico Vendite"));
    g->addAction(guadagni);
    QAction* inventario = c("ID_Inventario", QStringLiteral("Aggiorna Dati Inventario"));
    g->addAction(inventario);
    g->addSeparator();
    QAction* etichette = c("ID_Stampa", QStringLiteral("Stampa Etichette"));
    g->addAction(etichette);
    g->addSeparator();
    g->addAction(c("ID_StampeRiepilogative", QStringLiteral("Stampa Elenco Prodotti")));
    g->addSeparator();
    // The lists to and from a spreadsheet, one entry a list.
    QMenu* esporta = g->addMenu(QStringLiteral("Esporta in CSV"));
    esporta->setObjectName(QStringLiteral("EsportaCsv_menu"));
    QMenu* importa = g->addMenu(QStringLiteral("Importa da CSV"));
    importa->setObjectName(QStringLiteral("ImportaCsv_menu"));
    for (Scambio::Elenco elenco : {Scambio::Elenco::Prodotti, Scambio::Elenco::Fornitori,
                                   Scambio::Elenco::Elenchi, Scambio::Elenco::Movimenti}) {
        const QString voce = ScambioCsv::titolo(elenco) + QStringLiteral("...");
        esporta->addAction(nuovoComando(ScambioCsv::comandoEsporta(elenco), voce));
        importa->addAction(nuovoComando(ScambioCsv::comandoImporta(elenco), voce));
    }

    QMenu* h = menu("ID_Aiuto", QStringLiteral("Aiuto"));
    h->addAction(c("ID_Guida", QStringLiteral("Guida all'uso")));
    h->addSeparator();
    h->addAction(c("ID_Documentazione", QStringLiteral("Documentazione in Linea")));
    h->addAction(c("ID_Supporto", QStringLiteral("Supporto Prodotto")));
    h->addSeparator();
    h->addAction(c("ID_Informazioni", QStringLiteral("Informazioni sul Prodotto")));
    h->addAction(c("ID_Versione", QStringLiteral("Informazioni sulla Versione")));

    // The toolbar shares the menu entries' actions where the identifier is the same; its
    // own captions are set on the buttons. On a narrow screen its buttons take two rows.
    auto* bar = new BarraACapo(this);
    bar->setObjectName(QStringLiteral("BarraComandi"));
    bar->setAccessibleName(QStringLiteral("Comandi"));
    bar->addAction(
        c("ID_Carico", QStringLiteral("Carico/Reso"), QStringLiteral("Carico Prodotti")));
    bar->addAction(c("ID_Scarico", QStringLiteral("Scarico"), QStringLiteral("Scarico Prodotti")));
    bar->addAction(etichette);
    bar->addAction(inventario);
    inventario->setIconText(QStringLiteral("Inventario"));
    // The button has no tooltip of its own; without this it would show the menu entry's text.
    if (QWidget* pulsante = bar->widgetForAction(inventario))
        pulsante->installEventFilter(new SenzaSuggerimento(pulsante));
    bar->addAction(visualizza);
    bar->addAction(
        c("ID_Password", QStringLiteral("Password"), QStringLiteral("Password Carico/Scarico")));
    bar->addAction(guadagni);
    bar->addAction(campionario);
    bar->addAction(scadenze);
    static_cast<QVBoxLayout*>(centralWidget()->layout())->addWidget(bar);
}

QAction* MDIForm1::comando(const QString& id) const {
    return comandi_.value(id);
}

QStringList MDIForm1::identificatori() const {
    return ordine_;
}

void MDIForm1::Esegui(const QString& id) {
    if (!registro_.contiene(id)) return;  // any other identifier: nothing
    emit comandoInviato(id, registro_.nomeGestore(id));
    registro_.esegui(id);
}

void MDIForm1::DisabilitaComandi() {
    for (const QString& id : comandiDati())
        if (QAction* a = comando(id)) a->setEnabled(false);
}

void MDIForm1::AbilitaComandi() {
    for (const QString& id : comandiDati())
        if (QAction* a = comando(id)) a->setEnabled(true);
}

void MDIForm1::apriFiglia(QWidget* finestra) {
    finestra->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = area_->addSubWindow(finestra);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    finestra->show();
}

QWidget* MDIForm1::portaAvanti(const QString& nome) {
    for (QMdiSubWindow* sub : area_->subWindowList()) {
        QWidget* w = sub->widget();
        if (!w || w->objectName() != nome) continue;
        area_->setActiveSubWindow(sub);
        sub->raise();
        return w;
    }
    return nullptr;
}

// ---------------------------------------------------------------- start-up

bool MDIForm1::avvia(const QStringList& argomenti) {
    // 1. The program folder becomes the current folder, so bare file names resolve there.
    const QString cartella = cartellaProgramma();
    QDir().mkpath(cartella);
    QDir::setCurrent(cartella);
    // A new program folder (no main database yet) gets the shipped logo; one the shop
    // removed later stays removed.
    const bool cartellaNuova = [] {
        try {
            return !QFileInfo::exists(trovaFileProgramma(QStringLiteral("Archivio.mdb")));
        } catch (const Errore&) {
            return false;  // the name is there, twice
        }
    }();
    if (cartellaNuova) copiaLogoFornito();

    // A new program folder gets its two database files.
    try {
        Schema::CreaArchivi();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
    // And the report templates it lacks; those already there, edited or not, stay.
    Report::copiaModelliMancanti();

    // 2.-3. Caption and full-screen placement.
    setWindowTitle(QStringLiteral("Calzoria - Gestione Negozi di Abbigliamento e Calzature."));
    collocaSulloSchermo();

    // 4. Background.
    componiSfondo();

    // 5. Settings key, then "/u" alone clears the start-up password.
    PrimaImpostazione();
    if (argomenti.join(QLatin1Char(' ')) == QStringLiteral("/u"))
        ScriviTesto(QStringLiteral("Password"), QString());

    // 6. Start-up password gate.
    if (!PasswordAvvio::Controlla(this)) return false;

    // 7. Splash, which closes itself.
    {
        Splash splash(this, true);
        splash.exec();
    }

    // 8.-10.
    AbilitaComandi();
    GiaAttivato = false;
    cancellaTemporanei();

    // 11. Deadlines due soon; nothing here may stop the start-up.
    try {
        mostraScadenze(false);
    } catch (...) {
    }
    return true;
}

QRect MDIForm1::geometriaInterna(const QRect& schermo, const QMargins& cornice) {
    return schermo.marginsRemoved(cornice);
}

void MDIForm1::collocaSulloSchermo() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // The whole frame, title bar included, covers the screen: the client area is the screen
    // less the frame's margins, known once the window has a native frame.
    const QMargins cornice = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    setGeometry(geometriaInterna(screen->geometry(), cornice));
}

void MDIForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (collocata_) return;
    collocata_ = true;
    // The frame's margins are known only now; some window managers tell them a moment later.
    collocaSulloSchermo();
    QTimer::singleShot(0, this, [this] { collocaSulloSchermo(); });
}

void MDIForm1::componiSfondo() {
    const QSize schermo = QGuiApplication::primaryScreen()
                              ? QGuiApplication::primaryScreen()->geometry().size()
                              : QSize(1024, 768);
    // The file "logo" has no extension: the reader tells the format from its content.
    QImageReader reader(fileProgramma(QStringLiteral("logo")));
    area_->setBackground(Qt::white);
    static_cast<AreaSfondo*>(area_)->impostaLogo(reader.read(), schermo);
}

void MDIForm1::cancellaTemporanei() {
    QDir dir(cartellaProgramma());
    const QStringList temporanei =
        dir.entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& nome : temporanei) dir.remove(nome);  // failures are ignored
}

void MDIForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // A maximised main window goes back at once to its normal, full-screen state.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        QTimer::singleShot(0, this,
                           [this] { setWindowState(windowState() & ~Qt::WindowMaximized); });
}

// ---------------------------------------------------------------- exit

bool MDIForm1::chiediUscita() {
    if (LeggiTesto(QStringLiteral("Uscita")) != QStringLiteral("1")) return true;
    return ui().message(this, MsgIcon::Question, titoloApplicazione(),
                        QStringLiteral("Si desidera uscire dal programma ") + titoloApplicazione() +
                            QStringLiteral(" ?"),
                        MsgButtons::YesNo) == MsgResult::Yes;
}

void MDIForm1::terminaProgramma() {
    CopieSicurezzaDati::copiaAllUscita(this);
    terminato_ = true;
    emit fineProgramma();
    // Ends at once: no window is asked to close.
    QCoreApplication::exit(0);
}

void MDIForm1::Uscita() {
    if (chiediUscita()) terminaProgramma();
}

void MDIForm1::closeEvent(QCloseEvent* event) {
    if (terminato_) {
        event->accept();
        return;
    }
    // The close itself is refused; the program ends on its own when it should.
    event->ignore();
    reimpostaMotori();
    cancellaTemporanei();
    QCoreApplication::processEvents();
    if (chiediUscita()) terminaProgramma();
}

// ---------------------------------------------------------------- commands

void MDIForm1::nessunaAzione() {}

void MDIForm1::apriGuida() {
    ui().message(this, MsgIcon::Information, titoloApplicazione(),
                 QStringLiteral("Guida non disponibile."), MsgButtons::Ok);
}

// Windows that later parts of the program bring; until then these do nothing.
void MDIForm1::Compattamento() {
    Manutenzione::Compattamento(this);
}
void MDIForm1::Recupero() {
    Manutenzione::Recupero(this);
}
void MDIForm1::Stampe() {
    ::Stampe(this);
}
void MDIForm1::mostraScadenze(bool apertoDaUtente) {
    MostraScadenze(this, apertoDaUtente);
}
