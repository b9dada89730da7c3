#include "stock/CaricoScarico.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Formato.h"
#include "core/Impostazioni.h"
#include "core/Interaction.h"
#include "data/Foto.h"
#include "data/Movimenti.h"
#include "data/Prodotti.h"
#include "stock/LettoreSeriale.h"
#include "stock/ListaCorrente.h"
#include "widgets/AreaScorrevole.h"
#include "widgets/EtichetteInAttesa.h"

namespace {

// Compared with the whole window title, so it must match the caption given by the code that opens
// the window, letter for letter; any difference makes the window unload.
const QString kCaricoProdotti = QStringLiteral("CARICO PRODOTTI");
const QString kSuggerimentoInvio = QStringLiteral("...premere il tasto Invio per confermare!");

// The two modes' bands: grounds dark enough for white text on any palette, and apart for every
// kind of colour sight (blue and orange, never green and red).
const QColor kFasciaCarico(0x0D, 0x47, 0xA1);
const QColor kFasciaScarico(0xBF, 0x36, 0x0C);

// What counts as a number in the entry boxes: digits, with a sign and one decimal separator
// at most. Letters never do, whatever the locale would read.
bool numerico(const QString& testo) {
    // "12", "-3", "12," and ",5" match; "1.234,5" does not, having two separators, and neither
    // does "1e3". The expression is built once, at the first call.
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)\\s*$"));
    return re.match(testo).hasMatch();
}

std::optional<Denaro> importo(const QString& testo) {
    // Tested before the conversion, so text with letters gives no amount whatever the conversion
    // would accept.
    if (!numerico(testo)) return std::nullopt;
    return Formato::leggiEuro(testo);
}

bool invio(int tasto) {
    return tasto == Qt::Key_Return || tasto == Qt::Key_Enter;
}

// Keys that correct or leave the code box rather than add to it: they do not bring the
// wrong-code message back, so a mistyped code can be put right from the keyboard.
bool tastoDiCorrezione(int tasto, Qt::KeyboardModifiers modificatori) {
    // Shortcuts such as Ctrl+V or Ctrl+A count as corrections too, whatever key goes with them.
    if (modificatori & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return true;
    switch (tasto) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
            return true;
        default:
            return false;
    }
}

QLineEdit* casella(QWidget* parent, const QString& nome, const QString& caption) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setAccessibleName(caption);
    e->setToolTip(kSuggerimentoInvio);
    // Five characters hold a count up to 99999 or an amount such as "12,50". This also bounds the
    // number of pieces one confirmation can record.
    e->setMaxLength(5);
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(80);
    return e;
}

}  // namespace

// A guard held for the length of a routine, so that every return or exception lowers the count
// again. Guards can nest: codes are released when the outermost one ends.
class CaricoScarico::Occupato {
public:
    explicit Occupato(CaricoScarico* w) : w_(w) { ++w_->occupato_; }
    ~Occupato() {
        // Posted rather than called, so the waiting codes are read after the routine holding the
        // guard has returned. With the window as context, Qt drops the call if the window is
        // destroyed first.
        if (--w_->occupato_ == 0 && w_->codiciDaSmaltire())
            QTimer::singleShot(0, w_, &CaricoScarico::smaltisciCodici);
    }
    // A copy would lower the count twice for a single increment.
    Occupato(const Occupato&) = delete;
    Occupato& operator=(const Occupato&) = delete;

private:
    CaricoScarico* w_;
};

CaricoScarico::CaricoScarico(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("CaricoScarico"));
    setModal(true);
    archivio_ = std::make_unique<Connessione>(Archivio());
    try {
        foto_ = std::make_unique<Connessione>(FotoArchivio());
    } catch (const Errore&) {
        foto_.reset();  // photos are shown when they can be; sales never wait for them
    }
    creaControlli();
    // A fixed dialog, centred on the screen: as large as its body, no larger than the screen.
    const QMargins m = layout()->contentsMargins();
    QSize misura = scorrimento_->widget()->sizeHint() +
                   QSize(m.left() + m.right(),
                         m.top() + m.bottom() + layout()->menuBar()->sizeHint().height() +
                             fascia_->sizeHint().height() + layout()->spacing());
    if (const QScreen* schermo = QGuiApplication::primaryScreen()) {
        const QRect disponibile = schermo->availableGeometry();
        misura = misura.boundedTo(disponibile.size());
        QRect r(QPoint(), misura);
        r.moveCenter(disponibile.center());
        move(r.topLeft());
    }
    setFixedSize(misura);
    codice_->setFocus();
}

// Covers a window destroyed without passing through done(), which otherwise closes the reader.
CaricoScarico::~CaricoScarico() {
    if (lettore_) lettore_->chiudi();
}

// The title is read at each call, and the constructor sets none: the caption must be in place
// before the first piece is confirmed.
bool CaricoScarico::caricamento() const {
    return windowTitle() == kCaricoProdotti;
}

void CaricoScarico::creaControlli() {
    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("BarraStrumenti"));
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* uscita = barra->addAction(QStringLiteral("Uscita"));
    uscita->setObjectName(QStringLiteral("ID_Uscita"));
    connect(uscita, &QAction::triggered, this, &QDialog::accept);
    etichette_ = barra->addAction(QStringLiteral("Etichette dei pezzi caricati"));
    etichette_->setObjectName(QStringLiteral("ID_EtichetteCaricati"));
    etichette_->setToolTip(
        QStringLiteral("Chiude il carico e mette nel foglio delle etichette un'etichetta per "
                       "ogni pezzo caricato da quando la finestra è aperta"));
    connect(etichette_, &QAction::triggered, this, &CaricoScarico::EtichettePezziCaricati);
    annullaVendita_ = barra->addAction(QStringLiteral("Annulla ultima vendita"));
    annullaVendita_->setObjectName(QStringLiteral("ID_AnnullaVendita"));
    annullaVendita_->setToolTip(
        QStringLiteral("Riporta in magazzino i pezzi dell'ultima vendita della lista e la toglie "
                       "dalla lista e dagli incassi"));
    connect(annullaVendita_, &QAction::triggered, this, &CaricoScarico::AnnullaUltimaVendita);
    for (QAction* a : {etichette_, annullaVendita_}) a->setEnabled(false);

    // The mode at a glance: a band of its own colour with its heading, above everything else.
    fascia_ = new QWidget(this);
    fascia_->setObjectName(QStringLiteral("FasciaModo"));
    fascia_->setAutoFillBackground(true);
    titoloModo_ = new QLabel(fascia_);
    titoloModo_->setObjectName(QStringLiteral("TitoloModo"));
    QFont titolo = titoloModo_->font();
    titolo.setPointSize(titolo.pointSize() + 8);
    titolo.setBold(true);
    titoloModo_->setFont(titolo);
    spiegazioneModo_ = new QLabel(fascia_);
    spiegazioneModo_->setObjectName(QStringLiteral("SpiegazioneModo"));
    QFont spiegazione = spiegazioneModo_->font();
    spiegazione.setPointSize(spiegazione.pointSize() + 2);
    spiegazioneModo_->setFont(spiegazione);
    auto* rigaFascia = new QHBoxLayout(fascia_);
    rigaFascia->setContentsMargins(12, 4, 12, 4);
    rigaFascia->addWidget(titoloModo_);
    rigaFascia->addSpacing(16);
    rigaFascia->addWidget(spiegazioneModo_, 1);

    perCodice_ = new QRadioButton(QStringLiteral("Cerca per codice interno"), this);
    perCodice_->setObjectName(QStringLiteral("CercaCodiceInterno"));
    perFornitore_ = new QRadioButton(QStringLiteral("Cerca per codice fornitore"), this);
    perFornitore_->setObjectName(QStringLiteral("CercaCodiceFornitore"));
    perCodice_->setChecked(true);
    for (QRadioButton* b : {perCodice_, perFornitore_}) {
        b->setAccessibleName(b->text());
        connect(b, &QRadioButton::clicked, this, [this] { codice_->setFocus(); });
    }

    codice_ = new QLineEdit(this);
    codice_->setObjectName(QStringLiteral("Codice"));
    codice_->setToolTip(
        QStringLiteral("...utilizzare il lettore codice a barre! Per immissioni "
                       "manuali confermare con il tasto Invio!"));
    codice_->setAccessibleName(codice_->toolTip());
    codice_->setAlignment(Qt::AlignCenter);
    QFont grande = codice_->font();
    grande.setPointSize(grande.pointSize() + 10);
    grande.setBold(true);
    codice_->setFont(grande);
    codice_->installEventFilter(this);
    // A code changed by hand after a look-up no longer names the product shown.
    connect(codice_, &QLineEdit::textEdited, this, [this] {
        if (prodotto_) dimenticaProdotto();
    });
    // An entry put right (or emptied) may be warned about again once it goes wrong again.
    connect(codice_, &QLineEdit::textChanged, this, [this](const QString& testo) {
        if (testo.trimmed().isEmpty() || numerico(testo)) erratoSegnalato_ = false;
    });

    pulisci_ = new QToolButton(this);
    pulisci_->setObjectName(QStringLiteral("PulisciCodice"));
    pulisci_->setText(QStringLiteral("X"));
    pulisci_->setToolTip(QStringLiteral("Pulisci la scheda"));
    pulisci_->setAccessibleName(pulisci_->toolTip());
    pulisci_->setFocusPolicy(Qt::NoFocus);
    pulisci_->setFixedHeight(codice_->sizeHint().height());
    connect(pulisci_, &QToolButton::clicked, this, &CaricoScarico::PulisciScheda);

    abilitaPezzi_ = new QCheckBox(QStringLiteral("Abilita inserimento numero pezzi..."), this);
    abilitaPezzi_->setObjectName(QStringLiteral("AbilitaNumeroPezzi"));
    abilitaPezzi_->setAccessibleName(abilitaPezzi_->text());

    pezzi_ = casella(this, QStringLiteral("NPezzi"), QStringLiteral("N. Pezzi"));
    pezzi_->setEnabled(false);
    sconto_ = casella(this, QStringLiteral("Sconto"), QStringLiteral("Sconto %"));
    abbuono_ = casella(this, QStringLiteral("Abbuono"), QStringLiteral("Abbuono"));
    for (QLineEdit* e : {pezzi_, sconto_, abbuono_}) e->installEventFilter(this);
    connect(abilitaPezzi_, &QCheckBox::toggled, this, [this](bool acceso) {
        pezzi_->setEnabled(acceso);
        codice_->setFocus();
    });

    annulla_ = new QPushButton(QStringLiteral("annulla e cambia codice"), this);
    annulla_->setObjectName(QStringLiteral("AnnullaCambiaCodice"));
    annulla_->setAccessibleName(annulla_->text());
    connect(annulla_, &QPushButton::clicked, this, [this] {
        codice_->setEnabled(true);
        PulisciScheda();
    });

    pannelli_ = new PannelliProdotto(this);
    lista_ = new ListaCorrente(this);
    lista_->setFixedWidth(420);
    connect(lista_, &ListaCorrente::azzerata, this, [this] {
        // The sales of an emptied list are out of reach: it no longer shows them.
        vendite_.clear();
        aggiornaComandi();
        codice_->setFocus();
    });

    // Enter in a line edit must never press a button of the dialog.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* ricerca = new QGroupBox(this);
    auto* ricercaLayout = new QVBoxLayout(ricerca);
    auto* opzioni = new QHBoxLayout;
    opzioni->addWidget(perCodice_);
    opzioni->addStretch(1);
    opzioni->addWidget(perFornitore_);
    ricercaLayout->addLayout(opzioni);
    auto* rigaCodice = new QHBoxLayout;
    rigaCodice->addWidget(codice_, 1);
    rigaCodice->addWidget(pulisci_);
    ricercaLayout->addLayout(rigaCodice);

    auto* voci = new QGridLayout;
    const auto voce = [this, voci](int colonna, QLineEdit* e) {
        auto* l = new QLabel(e->accessibleName(), this);
        l->setBuddy(e);
        voci->addWidget(l, 0, colonna);
        voci->addWidget(e, 1, colonna);
    };
    voce(0, pezzi_);
    voce(1, sconto_);
    voce(2, abbuono_);
    voci->addWidget(annulla_, 1, 4);
    voci->setColumnStretch(3, 1);

    auto* sinistra = new QVBoxLayout;
    sinistra->addWidget(ricerca);
    sinistra->addWidget(abilitaPezzi_);
    sinistra->addLayout(voci);
    sinistra->addSpacing(8);
    sinistra->addWidget(pannelli_);
    sinistra->addStretch(1);

    auto* corpo = new QHBoxLayout;
    corpo->addLayout(sinistra, 1);
    corpo->addSpacing(12);
    corpo->addWidget(lista_);

    // On a screen too small for the window (large text) its body scrolls rather than
    // running off the screen's edges.
    auto* contenuto = new QWidget(this);
    contenuto->setObjectName(QStringLiteral("ContenutoFinestra"));
    contenuto->setLayout(corpo);
    scorrimento_ = new AreaScorrevole(this);
    scorrimento_->impostaContenuto(contenuto);
    auto* tutto = new QVBoxLayout(this);
    tutto->setMenuBar(barra);
    tutto->addWidget(fascia_);
    tutto->addWidget(scorrimento_);
    aggiornaModo();
}

void CaricoScarico::changeEvent(QEvent* evento) {
    QDialog::changeEvent(evento);
    if (evento->type() == QEvent::WindowTitleChange) aggiornaModo();
}

void CaricoScarico::aggiornaModo() {
    const bool carico = caricamento();
    titoloModo_->setText(carico ? QStringLiteral("CARICO") : QStringLiteral("SCARICO"));
    spiegazioneModo_->setText(
        carico ? QStringLiteral("Merce in entrata: ogni pezzo letto si aggiunge al magazzino")
               : QStringLiteral("Vendita al banco: ogni pezzo letto esce dal magazzino"));
    // Every ground with its text colour, so that a dark desktop palette changes neither.
    for (QWidget* w :
         {fascia_, static_cast<QWidget*>(titoloModo_), static_cast<QWidget*>(spiegazioneModo_)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, carico ? kFasciaCarico : kFasciaScarico);
        p.setColor(QPalette::WindowText, Qt::white);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
    etichette_->setVisible(carico);
    annullaVendita_->setVisible(!carico);
    aggiornaComandi();
}

void CaricoScarico::aggiornaComandi() {
    etichette_->setEnabled(!caricati_.isEmpty());
    annullaVendita_->setEnabled(!vendite_.isEmpty());
}

// Routes keys by box. In the code box every key is examined, and those other than Enter still go
// on to be typed; in the other three boxes Enter alone is handled. Returning true stops Enter
// there, so it never reaches the dialog.
bool CaricoScarico::eventFilter(QObject* oggetto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(oggetto, evento);
    const auto* k = static_cast<QKeyEvent*>(evento);
    if (oggetto == codice_) {
        // A wrong character is noticed at the key after it: typing "a" after "12" is checked
        // against "12", and the following key finds "12a".
        CercaProdotto(k->key(), k->modifiers());
        return invio(k->key());
    }
    if (!invio(k->key())) return false;
    if (oggetto == pezzi_) {
        invioInPezzi();
    } else if (oggetto == sconto_) {
        invioInSconto();
    } else if (oggetto == abbuono_) {
        EseguiMovimento();
    } else {
        return false;
    }
    return true;
}

void CaricoScarico::CercaProdotto(int tasto, Qt::KeyboardModifiers modificatori) {
    const QString testo = codice_->text();
    // An empty box is not an error: Enter on it does nothing.
    if (testo.trimmed().isEmpty()) return;
    if (!numerico(testo)) {
        if (!invio(tasto) && tastoDiCorrezione(tasto, modificatori)) return;
        // One message for a wrong entry, not one a keystroke; Enter on it again only beeps.
        if (erratoSegnalato_) {
            if (invio(tasto)) ui().beep();
            return;
        }
        // Set before the message opens, since the message lets further events in.
        erratoSegnalato_ = true;
        Occupato o(this);
        messaggio(QStringLiteral("Codice prodotto errato. Non è possibile eseguire nessuna "
                                 "operazione."),
                  MsgIcon::Error, MsgButtons::Ok, this);
        return;
    }
    if (!invio(tasto)) return;

    // Held through the look-up and its messages, so a code scanned meanwhile cannot replace the
    // product halfway.
    Occupato o(this);
    try {
        const std::optional<DatiProdotto> trovato = cerca(testo, perFornitore_->isChecked());
        if (!trovato) {
            // The product found earlier goes before the message appears; otherwise it would stay
            // on screen, and ready to be recorded, under a code that was not found.
            dimenticaProdotto();
            messaggio(QStringLiteral("Attenzione! Nessun prodotto in archivio. Non è possibile "
                                     "eseguire nessuna operazione."),
                      MsgIcon::Error, MsgButtons::Ok, this);
            codice_->clear();
            codice_->setFocus();
            return;
        }
        prodotto_ = trovato;
        pannelli_->mostra(*prodotto_);
        pannelli_->mostraFoto(leggiFoto(prodotto_->codice));
        (abilitaPezzi_->isChecked() ? pezzi_ : sconto_)->setFocus();
    } catch (const Errore& e) {
        // No product is left half shown. The code stays in the box, so Enter repeats the look-up.
        dimenticaProdotto();
        SegnalaErrore(e, this);
    }
}

// A supplier code is searched as text, so "0012" keeps its zeros; an internal code must first read
// as a whole number. No value means not found, while a database failure arrives as an exception.
std::optional<DatiProdotto> CaricoScarico::cerca(const QString& testo, bool perFornitore) {
    if (perFornitore) return prodottoPerCodiceFornitore(*archivio_, testo.trimmed());
    const std::optional<qint64> n = Formato::leggiIntero(testo);
    if (!n) return std::nullopt;  // "12,5" or a number too large: no product has it
    return prodottoPerCodice(*archivio_, *n);
}

QByteArray CaricoScarico::leggiFoto(qint64 codice) {
    // Empty when the photo database could not be opened at start.
    if (!foto_) return {};
    // A photo that cannot be read leaves the view empty; the sale goes on.
    try {
        return fotoDelProdotto(*foto_, codice);
    } catch (const Errore&) {
        return {};
    }
}

// An empty or unreadable count becomes 1. A count such as "0" does read as a number, so it passes
// here and is refused by EseguiMovimento.
void CaricoScarico::invioInPezzi() {
    if (!Formato::leggiIntero(pezzi_->text())) pezzi_->setText(QStringLiteral("1"));
    sconto_->setFocus();
}

// Text that is not a number is dropped, which means no discount. A value out of range, such as
// "150", stays and is refused by EseguiMovimento.
void CaricoScarico::invioInSconto() {
    if (!numerico(sconto_->text())) sconto_->clear();
    abbuono_->setFocus();
}

void CaricoScarico::EseguiMovimento() {
    if (!prodotto_) {
        codice_->setFocus();
        return;
    }
    Occupato o(this);

    // A count left in the box after "N. Pezzi" was switched off no longer counts.
    qint64 n = 1;
    if (!abilitaPezzi_->isChecked()) {
        pezzi_->clear();
    } else if (const auto letti = Formato::leggiIntero(pezzi_->text())) {
        if (*letti < 1)
            return rifiuta(pezzi_, QStringLiteral("Il numero dei pezzi deve essere almeno 1. "
                                                  "Nessuna operazione è stata eseguita."));
        n = *letti;
    } else {
        pezzi_->setText(QStringLiteral("1"));
    }

    std::optional<Denaro> sconto;
    if (!sconto_->text().trimmed().isEmpty()) {
        sconto = importo(sconto_->text());
        if (!sconto)
            sconto_->clear();
        else if (*sconto < Denaro() || *sconto > Denaro::daEuro(100))
            return rifiuta(sconto_, QStringLiteral("Lo sconto deve essere una percentuale da 0 a "
                                                   "100. Nessuna operazione è stata eseguita."));
    }
    const Denaro scontato = sconto ? prodotto_->prezzo - prodotto_->prezzo.scalato(
                                                             sconto->grezzo(), 100 * Denaro::kUnita)
                                   : prodotto_->prezzo;

    Denaro abbuono;
    if (!abbuono_->text().trimmed().isEmpty()) {
        const std::optional<Denaro> a = importo(abbuono_->text());
        if (!a)
            return rifiuta(abbuono_,
                           QStringLiteral("L'abbuono deve essere un importo, ad esempio 5 oppure "
                                          "2,50. Nessuna operazione è stata eseguita."));
        // An allowance never turns a sale into money paid out, nor raises the price.
        if (*a < Denaro() || *a > std::max(scontato, Denaro()))
            return rifiuta(abbuono_,
                           QStringLiteral("L'abbuono deve essere compreso tra 0 e %1, il prezzo "
                                          "dopo lo sconto. Nessuna operazione è stata eseguita.")
                               .arg(Formato::euro(std::max(scontato, Denaro()))));
        abbuono = *a;
    }

    const bool carico = caricamento();
    const Pezzi daRegistrare = pezziAlBanco(carico, n, prodotto_->prezzo, abbuono);
    codice_->setEnabled(false);
    EsitoPezzi esito;
    QList<qint64> movimenti;
    try {
        // Every piece with its stock change, or none of them.
        Transazione t(*archivio_);
        esito = registraPezzi(t, prodotto_->codice, daRegistrare, carico ? nullptr : &movimenti);
        t.conferma();
    } catch (const Errore& e) {
        // Nothing was recorded: the entry stays as it was, to be confirmed again.
        codice_->setEnabled(true);
        SegnalaErrore(e, this);
        abbuono_->setFocus();
        return;
    }
    // One line a piece on the running list; the discount shows there only.
    const Denaro riga = scontato - abbuono;
    for (qint64 i = 0; i < esito.movimenti; ++i) lista_->aggiungi(pannelli_->prodotto(), riga);
    if (esito.movimenti > 0) {
        if (carico)
            caricati_.append(QList<qint64>(esito.movimenti, prodotto_->codice));
        else
            vendite_.append({prodotto_->codice, movimenti, pannelli_->prodotto(), riga});
        aggiornaComandi();
    }
    pannelli_->mostraPezzi(esito.giacenza);
    codice_->setEnabled(true);
    // The stock was read again inside the sale: below the panel's figure, pieces were sold
    // meanwhile by another till on the same archive. Those beyond the stock are not recorded;
    // with the panel right (one till), the rule stays silent, as it always was.
    const qint64 primaDellaVendita = esito.giacenza + esito.movimenti;
    if (!carico && esito.movimenti < daRegistrare.quanti && prodotto_->pezzi > primaDellaVendita) {
        const QString codice = Formato::codice(prodotto_->codice);
        messaggio(esito.movimenti == 0
                      ? QStringLiteral("L'ultimo pezzo del prodotto %1 è stato venduto nel "
                                       "frattempo da un'altra cassa: la vendita non è stata "
                                       "registrata.")
                            .arg(codice)
                      : QStringLiteral("Del prodotto %1 restavano solo %2 pezzi: gli altri sono "
                                       "stati venduti nel frattempo da un'altra cassa. Sono stati "
                                       "registrati %2 pezzi su %3.")
                            .arg(codice)
                            .arg(esito.movimenti)
                            .arg(daRegistrare.quanti),
                  MsgIcon::Exclamation, MsgButtons::Ok, this);
    }
    PulisciScheda();
}

void CaricoScarico::EtichettePezziCaricati() {
    if (!caricamento() || caricati_.isEmpty()) return;
    const QList<qint64> codici = std::exchange(caricati_, {});
    // Closed first, so that the label sheet opens in front of the main window, not behind
    // this dialog.
    accept();
    consegnaEtichette(codici);
}

void CaricoScarico::AnnullaUltimaVendita() {
    if (caricamento() || vendite_.isEmpty()) return;
    Occupato o(this);
    const Vendita v = vendite_.last();
    const qsizetype n = v.movimenti.size();
    const QString pezzi = n == 1 ? QStringLiteral("1 pezzo") : QStringLiteral("%1 pezzi").arg(n);
    const QString domanda =
        QStringLiteral(
            "Annullare l'ultima vendita?\r\n%1 di %2 a %3 € %4 in magazzino e la "
            "vendita esce dalla lista e dagli incassi.")
            .arg(pezzi, v.descrizione, Formato::euro(v.riga),
                 n == 1 ? QStringLiteral("torna") : QStringLiteral("l'uno tornano"));
    if (messaggio(domanda, MsgIcon::Question, MsgButtons::YesNo, this) != MsgResult::Yes) return;

    std::optional<qint64> giacenza;
    try {
        // The pieces back with their movements gone, or nothing.
        Transazione t(*archivio_);
        giacenza = annullaScarico(t, v.codice, v.movimenti);
        if (giacenza) t.conferma();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
        return;
    }
    if (!giacenza) {
        // Changed since by another hand: what the list still shows can no longer be trusted
        // to be in the file as it was sold.
        vendite_.clear();
        aggiornaComandi();
        messaggio(QStringLiteral("L'ultima vendita non può essere annullata: il prodotto o i suoi "
                                 "movimenti non sono più in archivio come la vendita li ha "
                                 "lasciati. Nessuna operazione è stata eseguita."),
                  MsgIcon::Exclamation, MsgButtons::Ok, this);
        return;
    }
    vendite_.removeLast();
    lista_->togliInCima(static_cast<int>(n));
    // The product on screen, if it is this one, shows its stock as it now stands.
    if (prodotto_ && prodotto_->codice == v.codice) {
        prodotto_->pezzi = *giacenza;
        pannelli_->mostraPezzi(*giacenza);
    }
    aggiornaComandi();
    if (!prodotto_ && codice_->isEnabled()) codice_->setFocus();
}

// Takes no guard of its own: it relies on the one held by EseguiMovimento. The product and the
// other boxes stay as they are, and the refused text is selected so that typing replaces it.
void CaricoScarico::rifiuta(QLineEdit* casella, const QString& testo) {
    messaggio(testo, MsgIcon::Exclamation, MsgButtons::Ok, this);
    casella->setFocus();
    casella->selectAll();
}

void CaricoScarico::PulisciScheda() {
    codice_->clear();
    abbuono_->clear();
    sconto_->clear();
    pezzi_->clear();
    prodotto_.reset();
    pannelli_->pulisci();
    codice_->setFocus();
    // The entry is free: the next code waiting comes in.
    if (!codiciInAttesa_.isEmpty()) QTimer::singleShot(0, this, &CaricoScarico::smaltisciCodici);
}

// Keeps what is typed in the boxes, unlike PulisciScheda, so it can run while a code is being
// edited.
void CaricoScarico::dimenticaProdotto() {
    prodotto_.reset();
    pannelli_->pulisci();
}

void CaricoScarico::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (!misureFissate_) {
        // The dialog's size is fixed: laid out now, the panels that change at every sale keep
        // their sizes.
        misureFissate_ = true;
        // Without this the panels could be held at sizes from before the layout was applied.
        if (QLayout* l = layout()) l->activate();
        pannelli_->fissaMisure();
        lista_->fissaMisure();
    }
    if (!lettoreAvviato_) {
        lettoreAvviato_ = true;
        // Once the window is on screen, so that a port that fails is reported over it.
        QTimer::singleShot(0, this, &CaricoScarico::avviaLettore);
    }
}

void CaricoScarico::avviaLettore() {
    const QString porta = LeggiTesto(QStringLiteral("Porta COM")).trimmed();
    // No port in the settings means no reader. The window may also have been closed between the
    // posting of this call and its run.
    if (porta.isEmpty() || !isVisible()) return;
    lettore_ = new LettoreSeriale(this);
    connect(lettore_, &LettoreSeriale::codiceLetto, this, &CaricoScarico::LeggiCodiceDaPorta);
    connect(lettore_, &LettoreSeriale::guasto, this, &CaricoScarico::segnalaLettore);
    connect(lettore_, &LettoreSeriale::rigaScartata, this, &CaricoScarico::rigaScartata);
    // Opened after the signals are connected, so a failure reported during the opening is not
    // lost.
    lettore_->apri(porta);
}

// Told once for each window, however often the port fails. The flag is set before the message,
// during which another failure may arrive.
void CaricoScarico::segnalaLettore(const QString& testo) {
    if (lettoreSegnalato_) return;
    lettoreSegnalato_ = true;
    Occupato o(this);
    messaggio(testo + QStringLiteral("\r\nI codici si possono sempre digitare, confermando con "
                                     "il tasto Invio."),
              MsgIcon::Exclamation, MsgButtons::Ok, this);
    if (codice_->isEnabled()) codice_->setFocus();
}

void CaricoScarico::LeggiCodiceDaPorta(const QString& codice) {
    if (occupato_ > 0 || !codiciInAttesa_.isEmpty()) {
        // While a message is on screen or pieces are being recorded, a code waits its turn,
        // behind those already waiting; noise is only counted, and told once, so that a
        // reader gone wild cannot queue a message for every line it sends.
        if (!numerico(codice))
            ++codiciNonValidi_;
        else if (codiciInAttesa_.size() < kMassimoInAttesa)
            codiciInAttesa_ << codice;
        else
            ++codiciPersi_;
        if (occupato_ == 0) QTimer::singleShot(0, this, &CaricoScarico::smaltisciCodici);
        return;
    }
    mettiInCasella(codice);
}

void CaricoScarico::mettiInCasella(const QString& codice) {
    codice_->setEnabled(true);
    codice_->setFocus();
    codice_->setText(codice);
    erratoSegnalato_ = false;  // every code read is an entry of its own
    CercaProdotto(Qt::Key_Return);
}

void CaricoScarico::rigaScartata() {
    // A line too long to be a code: noise, whatever its tail looks like.
    if (occupato_ > 0) {
        ++codiciNonValidi_;
        return;
    }
    // The code box and the product shown are not touched: a discarded line does not disturb an
    // entry in progress.
    Occupato o(this);
    messaggio(QStringLiteral("Codice prodotto errato. Non è possibile eseguire nessuna "
                             "operazione."),
              MsgIcon::Error, MsgButtons::Ok, this);
}

bool CaricoScarico::codiciDaSmaltire() const {
    return !codiciInAttesa_.isEmpty() || codiciNonValidi_ > 0 || codiciPersi_ > 0;
}

void CaricoScarico::smaltisciCodici() {
    if (occupato_ > 0 || !isVisible()) return;
    if (codiciNonValidi_ > 0 || codiciPersi_ > 0) {
        QStringList righe;
        const int nonValidi = std::exchange(codiciNonValidi_, 0);
        const int persi = std::exchange(codiciPersi_, 0);
        if (nonValidi == 1)
            righe << QStringLiteral("1 codice non valido ricevuto dal lettore");
        else if (nonValidi > 1)
            righe << QStringLiteral("%1 codici non validi ricevuti dal lettore").arg(nonValidi);
        if (persi == 1)
            righe << QStringLiteral(
                "1 codice letto mentre la finestra era occupata non è stato "
                "registrato: leggerlo di nuovo.");
        else if (persi > 1)
            righe << QStringLiteral(
                         "%1 codici letti mentre la finestra era occupata non sono "
                         "stati registrati: leggerli di nuovo.")
                         .arg(persi);
        // The codes waiting are read once this message is answered.
        Occupato o(this);
        messaggio(righe.join(QStringLiteral("\r\n")), MsgIcon::Exclamation, MsgButtons::Ok, this);
        return;
    }
    // One at a time: the next code waits until the product before it has been recorded or
    // put aside, or it would take that product's place before anyone could sell it.
    if (!prodotto_ && !codiciInAttesa_.isEmpty()) mettiInCasella(codiciInAttesa_.takeFirst());
}

void CaricoScarico::done(int risultato) {
    // The reader stops first, so no code arrives after the queue is emptied. With nothing left
    // waiting, a guard still held has nothing to post when it ends.
    if (lettore_) lettore_->chiudi();
    codiciInAttesa_.clear();
    codiciNonValidi_ = 0;
    codiciPersi_ = 0;
    QDialog::done(risultato);
}

void CaricoScarico::keyPressEvent(QKeyEvent* evento) {
    // No control box: the window closes through "Uscita" only. Esc would take the running
    // list of the day's pieces with it.
    if (evento->matches(QKeySequence::Cancel)) {
        // Not passed on, because QDialog would answer Esc with reject().
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}
