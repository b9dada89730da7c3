/*
 * Composes sheets of barcode labels from product codes and prints them on A4 paper. A code typed,
 * scanned or picked from the search goes through TastoCodice to mostraProdotto, which fills the
 * panels and draws the preview; a double click then stores code plus price as the text of a cell.
 * Printing takes every cell text apart again with testiCella, which looks the product up and reads
 * the label's texts back from the panels. The panels are thus shared working state, overwritten by
 * each look-up. While stampaInCorso_ is set, a second print, closing the window and placing
 * waiting labels are all held off.
 */
#include "labels/Etichette.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Formato.h"
#include "core/Impostazioni.h"
#include "core/Interaction.h"
#include "data/Connessione.h"
#include "data/Foto.h"
#include "data/Prodotti.h"
#include "labels/FoglioEtichette.h"
#include "labels/ImpostazioniEtichette.h"
#include "labels/OpzioniEtichette.h"
#include "labels/PaginaEtichette.h"
#include "labels/PannelliEtichetta.h"
#include "labels/RicercaEtichette.h"
#include "labels/SuperficieEtichetta.h"
#include "widgets/EtichetteInAttesa.h"
#include "widgets/Ospite.h"

namespace {

// StampaEtichette writes each column picture to this one file and reads it back at once, so every
// cell overwrites the one before.
const QString kFileEtichetta = QStringLiteral("~991.bmp");
// The blank picture painted over a column's surface for an empty cell.
constexpr int kLarghezzaBianca = 204;
constexpr int kAltezzaBianca = 106;
// Width of the surfaces before a label is drawn on them.
constexpr int kLarghezzaIniziale = 154;
// Turns the centimetres of the label settings into inches, which the printer's dots per inch then
// multiply.
constexpr double kCmPerPollice = 2.54;

// Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter; both confirm.
bool invio(int tasto) {
    return tasto == Qt::Key_Return || tasto == Qt::Key_Enter;
}

// A product code as typed or scanned: digits only.
bool soloCifre(const QString& testo) {
    // Without this test an empty text would pass, as the loop below would find nothing to refuse.
    if (testo.isEmpty()) return false;
    // The comparison admits ASCII digits only, so digits of other scripts do not reach the numeric
    // conversion the callers make.
    for (const QChar c : testo)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Keys that correct the box rather than add to it: a wrong code is put right without the
// message coming back at every key.
bool tastoDiCorrezione(int tasto) {
    // Consulted only when the box holds five characters that are not all digits; with fewer
    // characters TastoCodice has already beeped.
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
            return true;
        default:
            return false;
    }
}

// Shift, Control and the like type nothing: they are not keys of the code.
bool soloModificatore(int tasto) {
    switch (tasto) {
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

// The button belongs to the group box given as parent. Qt makes radio buttons with the same parent
// exclude one another, so each group box holds one independent choice.
QRadioButton* opzione(QWidget* parent, const QString& nome, const QString& caption) {
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(nome);
    b->setAccessibleName(caption);
    return b;
}

}  // namespace

// An Errore from opening the main archive leaves the constructor, and no window comes to exist.
// The same error from the photo archive is absorbed.
Etichette::Etichette(QWidget* parent)
    : FinestraDati(QStringLiteral("Etichette"), QStringLiteral("Stampa Etichette..."), parent,
                   QStringLiteral("STAMPA CODICE A BARRE")) {
    // Opened before creaControlli, which hands this connection by reference to the search panel.
    archivio_ = std::make_unique<Connessione>(Archivio());
    try {
        foto_ = std::make_unique<Connessione>(FotoArchivio());
    } catch (const Errore&) {
        // A null foto_ is the mark for "no photos"; mostraProdotto tests it before asking for one.
        foto_.reset();  // labels are made without photos
    }
    bianca_ = QImage(kLarghezzaBianca, kAltezzaBianca, QImage::Format_RGB32);
    bianca_.fill(Qt::white);
    creaControlli();
    codice_->setFocus();
}

// Defined here and not in the header, where Connessione is only declared: unique_ptr needs the
// complete type to delete it.
Etichette::~Etichette() = default;

// Builds every control once and wires its signals. All of them are children of the window or get a
// parent through the layouts, so Qt deletes them with it.
void Etichette::creaControlli() {
    azioneUscita()->setText(QStringLiteral("USCITA"));
    connect(azioneStampa(), &QAction::triggered, this, &Etichette::StampaEtichette);
    QAction* opzioni = barraStrumenti()->addAction(QStringLiteral("OPZIONI"));
    opzioni->setObjectName(QStringLiteral("ID_OPZIONI"));
    connect(opzioni, &QAction::triggered, this, &Etichette::MostraOpzioniEtichette);

    foglio_ = new FoglioEtichette(this);
    // A lambda is needed because selezionaCella has a third parameter, and a default argument is
    // not applied when a signal is connected to a member function directly.
    connect(foglio_, &FoglioEtichette::cellaSelezionata, this,
            [this](int c, int r) { selezionaCella(c, r); });
    connect(foglio_, &FoglioEtichette::doppioClick, this, &Etichette::doppioClickCella);
    // Enter on a cell empties it by storing the text that marks an empty cell.
    connect(foglio_, &FoglioEtichette::invio, this,
            [this](int c, int r) { foglio_->impostaCella(c, r, FoglioEtichette::vuota()); });
    // The stored position is loaded before the signal is connected, so that loading it does not
    // write it straight back.
    foglio_->impostaPrimaLibera(leggiPrimaLibera());
    connect(foglio_, &FoglioEtichette::primaLiberaCambiata, this, &scriviPrimaLibera);
    // Any change reported by the sheet makes it count as unprinted again, which silences the
    // question in prendiEtichetteInAttesa.
    connect(foglio_, &FoglioEtichette::cambiato, this, [this] { stampato_ = false; });

    auto* aiuto = new QLabel(
        QStringLiteral("- Per annullare il contenuto di una cella, selezionarla e prevere il "
                       "tasto INVIO\n"
                       "- Per inserire il prodotto corrente fare doppio click nella cella "
                       "interessata\n"
                       "- Per visualizzare il riferimento di una cella riempita fare un solo "
                       "click su di essa"),
        this);
    aiuto->setObjectName(QStringLiteral("Aiuto"));
    aiuto->setAccessibleName(QStringLiteral("Aiuto"));
    aiuto->setTextFormat(Qt::PlainText);
    aiuto->setWordWrap(true);
    aiuto->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    aiuto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    aiuto->setMargin(6);

    codice_ = new QLineEdit(this);
    codice_->setObjectName(QStringLiteral("Codice"));
    codice_->setToolTip(
        QStringLiteral("...utilizzare il lettore codice a barre! Per immissioni manuali "
                       "confermare con il tasto Invio!"));
    codice_->setAccessibleName(codice_->toolTip());
    // Five is also where testiCella cuts a cell into code and price. prodottoScelto reads this
    // limit to refuse longer codes, so the two must stay equal.
    codice_->setMaxLength(5);
    codice_->setAlignment(Qt::AlignCenter);
    QFont courier(QStringLiteral("Courier New"), 12);
    courier.setStyleHint(QFont::Monospace);
    codice_->setFont(courier);
    QPalette giallo = codice_->palette();
    // Base and text colours are set together: a light text colour from the system theme would be
    // hard to read on the pale yellow.
    giallo.setColor(QPalette::Base, QColor(255, 255, 192));
    giallo.setColor(QPalette::Text, Qt::black);
    codice_->setPalette(giallo);
    // Room for seven digits in a box that takes five, plus 12 pixels for frame and margins.
    codice_->setFixedWidth(QFontMetrics(courier).horizontalAdvance(QStringLiteral("0000000")) + 12);
    // The filter sees each key before the box does, so TastoCodice judges the text as it was
    // before that key.
    codice_->installEventFilter(this);

    cerca_ = new QToolButton(this);
    cerca_->setObjectName(QStringLiteral("CercaProdotto"));
    cerca_->setText(QStringLiteral("..."));
    cerca_->setToolTip(QStringLiteral("ricerca prodotto..."));
    cerca_->setAccessibleName(cerca_->toolTip());
    connect(cerca_, &QToolButton::clicked, this, &Etichette::ApriRicerca);

    cornice_ = new QFrame(this);
    cornice_->setObjectName(QStringLiteral("CorniceAnteprima"));
    cornice_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The 12 extra pixels leave 6 above and 6 below the preview, which is placed at y = 6 further
    // down.
    cornice_->setFixedSize(200, kAltezzaAnteprima + 12);
    cornice_->setAutoFillBackground(true);
    anteprima_ = new SuperficieEtichetta(QStringLiteral("Anteprima"), kAltezzaAnteprima,
                                         kLarghezzaIniziale, cornice_);
    anteprima_->setToolTip(QStringLiteral("Anteprima etichetta"));
    anteprima_->setAccessibleName(anteprima_->toolTip());
    // Centres the surface across the frame: one 154 wide in a frame 200 wide starts at x = 23.
    // mostraProdotto repeats this after each drawing, because the width follows the label.
    anteprima_->move((cornice_->width() - anteprima_->width()) / 2, 6);

    // One hidden surface for each column, reused for all rows while printing. stampa_ has four
    // elements, so kColonne cannot grow beyond 4 without enlarging the array.
    for (int j = 0; j < FoglioEtichette::kColonne; ++j) {
        stampa_[j] = new SuperficieEtichetta(QStringLiteral("Stampa") + QString::number(j + 1),
                                             kAltezzaStampa, kLarghezzaIniziale, this);
        stampa_[j]->hide();
    }

    pannelli_ = new PannelliEtichetta(this);

    // The search and options panels stay out of the layouts: they lie over the window, and
    // posizionaPannelli sets their place by hand.
    ricerca_ = new RicercaEtichette(*archivio_, this);
    ricerca_->hide();
    connect(ricerca_, &RicercaEtichette::scelto, this, &Etichette::prodottoScelto);
    opzioni_ = new OpzioniEtichette(this);
    opzioni_->hide();

    // The photo beside the code box and the preview, the panels under them.
    auto* codiceRiga = new QHBoxLayout;
    codiceRiga->addStretch(1);
    codiceRiga->addWidget(codice_);
    codiceRiga->addWidget(cerca_);
    codiceRiga->addStretch(1);
    auto* codiceEAnteprima = new QVBoxLayout;
    codiceEAnteprima->addLayout(codiceRiga);
    codiceEAnteprima->addWidget(cornice_, 0, Qt::AlignHCenter);
    codiceEAnteprima->addStretch(1);
    auto* cima = new QHBoxLayout;
    cima->addLayout(codiceEAnteprima, 1);
    // The photo widget comes from the panels object but is laid out apart from it, next to the
    // code box.
    cima->addWidget(pannelli_->foto(), 0, Qt::AlignTop);
    auto* destra = new QVBoxLayout;
    destra->addLayout(cima);
    destra->addSpacing(6);
    destra->addWidget(pannelli_);
    destra->addStretch(1);

    // The sheet with its options and the help under it.
    auto* sinistra = new QVBoxLayout;
    sinistra->addWidget(foglio_, 0, Qt::AlignLeft);
    sinistra->addWidget(creaOpzioniEtichetta());
    sinistra->addWidget(aiuto);
    sinistra->addStretch(1);

    auto* fila = new QHBoxLayout;
    fila->addLayout(sinistra);
    fila->addSpacing(8);
    fila->addLayout(destra, 1);
    corpo()->addLayout(fila, 1);
}

// Returns a widget without a parent; it gets one when the caller's layout is installed in the
// window. The two group boxes keep the content choice and the size mark choice from excluding each
// other.
QWidget* Etichette::creaOpzioniEtichetta() {
    auto* riquadro = new QWidget;
    auto* contenuto = new QGroupBox(riquadro);
    contenuto->setObjectName(QStringLiteral("ContenutoEtichetta"));
    soloNome_ = opzione(contenuto, QStringLiteral("StampaNome"),
                        QStringLiteral("STAMPA NOME PRODOTTO IN ETICHETTA"));
    soloFornitore_ = opzione(contenuto, QStringLiteral("StampaCodiceFornitore"),
                             QStringLiteral("STAMPA CODICE FORNITORE IN ETICHETTA"));
    entrambi_ = opzione(contenuto, QStringLiteral("StampaEntrambi"),
                        QStringLiteral("STAMPA SIA COD.FORN. CHE NOME PROD. "));
    // One button of each group is checked from the start, matching the defaults of
    // AspettoEtichetta.
    entrambi_->setChecked(true);
    auto* l1 = new QVBoxLayout(contenuto);
    for (QRadioButton* b : {soloNome_, soloFornitore_, entrambi_}) l1->addWidget(b);

    auto* contorno = new QGroupBox(riquadro);
    contorno->setObjectName(QStringLiteral("ContornoTaglia"));
    cerchio_ =
        opzione(contorno, QStringLiteral("TagliaCerchio"), QStringLiteral("stampa cerchio taglia"));
    rettangolo_ = opzione(contorno, QStringLiteral("TagliaRettangolo"),
                          QStringLiteral("stampa rettangolo taglia"));
    senzaContorno_ = opzione(contorno, QStringLiteral("TagliaSenzaContorno"),
                             QStringLiteral("stampa taglia senza contorno"));
    senzaContorno_->setChecked(true);
    auto* l2 = new QVBoxLayout(contorno);
    for (QRadioButton* b : {cerchio_, rettangolo_, senzaContorno_}) l2->addWidget(b);

    auto* riga = new QHBoxLayout(riquadro);
    riga->setContentsMargins(0, 0, 0, 0);
    riga->addWidget(contenuto);
    riga->addWidget(contorno);
    riga->addStretch(1);
    return riquadro;
}

AspettoEtichetta Etichette::aspetto() const {
    // The font and the increment are read again for every label drawn.
    const ImpostazioniEtichette imp = ImpostazioniEtichette::leggiCarattere();
    AspettoEtichetta a;
    a.carattere = imp.carattere;
    a.grandezza = imp.grandezza;
    a.incrementoTwip = imp.incremento;
    // The last case covers entrambi_ without testing it; the size mark below treats senzaContorno_
    // the same way.
    a.contenuto = soloNome_->isChecked()        ? ContenutoEtichetta::Nome
                  : soloFornitore_->isChecked() ? ContenutoEtichetta::CodiceFornitore
                                                : ContenutoEtichetta::Entrambi;
    a.contorno = cerchio_->isChecked()      ? ContornoTaglia::Cerchio
                 : rettangolo_->isChecked() ? ContornoTaglia::Rettangolo
                                            : ContornoTaglia::Nessuno;
    return a;
}

// Enter is consumed here, after TastoCodice has acted on it. Every other key goes on to the box,
// so a digit or Backspace still edits the text even when a beep or a message came first.
bool Etichette::eventFilter(QObject* oggetto, QEvent* evento) {
    if (oggetto == codice_ && evento->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        TastoCodice(k->key(), k->modifiers());
        return invio(k->key());
    }
    return FinestraDati::eventFilter(oggetto, evento);
}

// The checks run in order: modifier keys, length, digits, and only then Enter. For example, the
// fifth digit of a code still finds four characters and beeps, while the Enter after it finds all
// five and starts the look-up.
void Etichette::TastoCodice(int tasto, Qt::KeyboardModifiers) {
    if (soloModificatore(tasto)) return;
    const QString testo = codice_->text();
    if (testo.size() != 5) {  // empty, or not yet a whole code
        ui().beep();
        return;
    }
    // Enter always brings the message here, and so does any key that would add text; keys that
    // move or delete pass silently so the code can be corrected.
    if (!soloCifre(testo)) {
        if (invio(tasto) || !tastoDiCorrezione(tasto))
            messaggio(QStringLiteral("Codice prodotto errato. Non è possibile eseguire nessuna "
                                     "operazione."),
                      MsgIcon::Error, MsgButtons::Ok, this);
        return;
    }
    // With five valid digits in the box any other key needs nothing done here.
    if (!invio(tasto)) return;
    mostraProdotto(testo, true);
}

// There are three outcomes: product shown, product not found, database error. The last two empty
// the box and the panels even when avvisa is false; avvisa governs only the messages.
bool Etichette::mostraProdotto(const QString& testo, bool avvisa) {
    try {
        std::optional<DatiProdotto> p;
        // A text that is not all digits leaves p empty and ends like an unknown code, without a
        // query.
        if (soloCifre(testo)) p = prodottoPerCodice(*archivio_, testo.toLongLong());
        if (p) {
            // The inner try keeps a photo error away from the outer handler, which would throw the
            // whole product away; foto then stays empty.
            QByteArray foto;
            try {
                if (foto_) foto = fotoDelProdotto(*foto_, p->codice);
            } catch (const Errore&) {
                // A photo that cannot be read only leaves its frame empty.
            }
            pannelli_->mostraFoto(foto);
            // Must come before DrawBarcode, whose cell text takes its price from the panels.
            // DrawBarcode then looks the product up a second time through testiCella.
            pannelli_->mostra(*p);
            DrawBarcode(testo + pannelli_->prezzo(), anteprima_);
            anteprima_->move((cornice_->width() - anteprima_->width()) / 2, anteprima_->y());
            return true;
        }
    } catch (const Errore& e) {
        // Clears before reporting, so that no stale product stands behind the message.
        dimentica();
        if (avvisa) SegnalaErrore(e, this);
        return false;
    }
    dimentica();
    if (avvisa)
        messaggio(QStringLiteral("Nessun prodotto con il seguente codice!"), MsgIcon::Exclamation,
                  MsgButtons::Ok, this);
    return false;
}

// Empties box, preview and panels together, so that what remains never mixes two products.
void Etichette::dimentica() {
    codice_->clear();
    anteprima_->pulisci();
    // The photo goes with the panels: a photo beside empty panels would belong to nothing.
    pannelli_->pulisci();
}

// The look-up uses the number but the label keeps the characters: a cell starting with "01234" is
// looked up as 1234 and its barcode still carries "01234". Showing the product in the panels is
// part of the work, since name, supplier code, brand, size and colour are read back from them.
// Database errors pass to the caller.
std::optional<TestiEtichetta> Etichette::testiCella(const QString& cella) {
    TestiEtichetta t;
    t.codice = cella.left(5);
    t.prezzo = cella.mid(5);
    std::optional<DatiProdotto> p;
    if (soloCifre(t.codice)) p = prodottoPerCodice(*archivio_, t.codice.toLongLong());
    if (!p) return std::nullopt;
    pannelli_->mostra(*p);
    t.nome = pannelli_->prodotto();
    t.codiceFornitore = pannelli_->codiceFornitore();
    t.marca = pannelli_->marca();
    t.taglia = pannelli_->taglia();
    t.colore = pannelli_->colore();
    return t;
}

bool Etichette::DrawBarcode(const QString& cella, SuperficieEtichetta* superficie) {
    const std::optional<TestiEtichetta> t = testiCella(cella);
    if (!t) return false;
    // The picture is made at the surface's own height, so the same method serves both the preview
    // and the print surfaces.
    superficie->impostaImmagine(disegnaEtichetta(*t, aspetto(), superficie->altezza()));
    return true;
}

// An empty cell changes nothing: the product shown before stays current. For a filled one the code
// goes into the box first, and mostraProdotto clears it again if the product cannot be shown.
void Etichette::selezionaCella(int colonna, int riga, bool avvisa) {
    const QString cella = foglio_->cella(colonna, riga);
    if (cella == FoglioEtichette::vuota()) return;
    codice_->setText(cella.left(5));
    mostraProdotto(cella.left(5), avvisa);
}

void Etichette::doppioClickCella(int colonna, int riga) {
    if (codice_->text().size() != 5) {
        ui().beep();
        return;
    }
    // Joins the five characters of the code and the price with no separator; testiCella relies on
    // the code's fixed length to part them.
    foglio_->impostaCella(colonna, riga, codice_->text() + pannelli_->prezzo());
}

void Etichette::ApriRicerca() {
    // The panel's height is derived from the main window when there is a host, otherwise from the
    // window that contains this one.
    const QWidget* principale = ospite() ? ospite()->finestraPrincipale() : window();
    try {
        ricerca_->apri(principale->height() - twip(2600));
        posizionaPannelli();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
}

// Pads with zeros to five digits: 42 becomes "00042". The width is a minimum, so 123456 stays six
// characters long and is refused below.
void Etichette::prodottoScelto(qint64 codice) {
    const QString testo = QStringLiteral("%1").arg(codice, 5, 10, QLatin1Char('0'));
    codice_->setFocus();
    // A code of six digits or more does not fit the box: cut to five it would name another
    // product.
    if (testo.size() > codice_->maxLength()) {
        ui().beep();
        return;
    }
    codice_->setText(testo);
    // Passes the picked code through the same checks and look-up as a typed one confirmed with
    // Enter.
    TastoCodice(Qt::Key_Return);
}

void Etichette::MostraOpzioniEtichette() {
    opzioni_->carica();
    // The size must be settled before posizionaPannelli, which centres the panel by its width and
    // height.
    opzioni_->adjustSize();
    posizionaPannelli();
    opzioni_->show();
    opzioni_->raise();
}

void Etichette::posizionaPannelli() {
    // isVisibleTo also holds for a panel that would show once the window itself does, so it is
    // placed in time. The panel spans the full width at the bottom and is never taller than the
    // window.
    if (ricerca_->isVisible() || ricerca_->isVisibleTo(this)) {
        const int h = std::min(ricerca_->sizeHint().height(), height());
        ricerca_->setGeometry(0, height() - h, width(), h);
    }
    // The lower limit of zero keeps the panel's top left corner inside a window smaller than the
    // panel.
    opzioni_->move(std::max(0, (width() - opzioni_->width()) / 2),
                   std::max(0, (height() - opzioni_->height()) / 2));
}

void Etichette::resizeEvent(QResizeEvent* evento) {
    FinestraDati::resizeEvent(evento);
    posizionaPannelli();
}

// Works in stages: collect the sheets to print, ask about labels outside the printable area, draw
// page by page, then move the first free position on. Up to the start of the painter a return
// leaves the sheet and its state unchanged.
void Etichette::StampaEtichette() {
    // The loop below processes events, so the print command could arrive again in the middle of a
    // sheet.
    if (stampaInCorso_) return;
    const ImpostazioniEtichette imp = ImpostazioniEtichette::leggi();
    // The margins are divided by ten to become centimetres; the cell width and height used further
    // down already are.
    const double sopra = imp.margineSuperiore / 10;
    const double sinistra = imp.margineSinistro / 10;

    QPrinter stampante(QPrinter::HighResolution);
    stampante.setPageSize(QPageSize(QPageSize::A4));
    stampante.setDocName(QStringLiteral("Etichette"));
    if (!ui().choosePrinter(this, stampante)) return;
    // Positions count from the paper's corner, where the label sheet's own measures start.
    stampante.setFullPage(true);

    // The sheets that carry labels, one page each; with none, the sheet shown prints as
    // one blank page.
    QList<int> daStampare;
    for (int f = 0; f < foglio_->fogli(); ++f)
        if (foglio_->conEtichette(f)) daStampare << f;
    // Remembered because a blank page must neither move the first free position nor count as
    // printed.
    const bool vuoti = daStampare.isEmpty();
    if (vuoti) daStampare << foglio_->corrente();

    // A label that the printer cannot print whole would waste the sheet: the owner decides.
    QList<QPoint> piene;
    for (const int f : std::as_const(daStampare))
        for (int n = 0; n < FoglioEtichette::kCelle; ++n) {
            // Cells are numbered along the rows: with four columns, number 6 is column 2 of row 1,
            // both counted from 0. A position filled on several sheets is listed once.
            const QPoint cella(n % FoglioEtichette::kColonne, n / FoglioEtichette::kColonne);
            if (foglio_->cellaDi(f, n) != FoglioEtichette::vuota() && !piene.contains(cella))
                piene << cella;
        }
    const EtichetteFuori fuori = piene.isEmpty() ? EtichetteFuori{}
                                                 : etichetteFuori(imp, areaStampabile(stampante),
                                                                  stampante.resolution(), piene);
    if (!fuori.isEmpty() && messaggio(avvisoStampa(fuori), MsgIcon::Exclamation, MsgButtons::YesNo,
                                      this) != MsgResult::Yes)
        return;

    QPainter pagina;
    // Begun only after the question above, so a refused print starts no job.
    if (!pagina.begin(&stampante)) {
        SegnalaErrore(NumeroErrore::ErroreStampante, {}, this);
        return;
    }
    stampaInCorso_ = true;
    // The loop switches the displayed sheet; this one is shown again at the end.
    const int mostrato = foglio_->corrente();
    const double punti = stampante.resolution();
    // At 600 dots per inch, 2.54 cm gives 600 dots.
    const auto daCm = [punti](double cm) { return cm / kCmPerPollice * punti; };
    const QString file = fileProgramma(kFileEtichetta);
    QStringList saltati;
    bool riuscita = true;

    for (const int f : std::as_const(daStampare)) {
        // begin() has already opened the first page, so a new one is asked for only from the
        // second sheet on. A failure stops the loop but still goes through the closing steps
        // below.
        if (f != daStampare.first() && !stampante.newPage()) {
            riuscita = false;
            break;
        }
        // The cells below are read by column and row alone, from the sheet on display, so it must
        // be switched first.
        foglio_->mostraFoglio(f);
        for (int i = 0; i < FoglioEtichette::kRighe; ++i) {
            for (int j = 0; j < FoglioEtichette::kColonne; ++j) {
                foglio_->seleziona(j, i);
                // A failing step is skipped and the sheet goes on, without a message.
                selezionaCella(j, i, false);
                SuperficieEtichetta* s = stampa_[j];
                const QString cella = foglio_->cella(j, i);
                std::optional<TestiEtichetta> testi;
                // Read once for the cell, so that its picture and its printed label have the same
                // look.
                const AspettoEtichetta a = aspetto();
                if (cella != FoglioEtichette::vuota()) {
                    try {
                        testi = testiCella(cella);
                    } catch (const Errore&) {
                    }
                    // A product deleted since its cell was filled has no label to print.
                    if (!testi && !saltati.contains(cella.left(5))) saltati << cella.left(5);
                }
                if (testi)
                    s->impostaImmagine(disegnaEtichetta(*testi, a, s->altezza()));
                else
                    s->dipingi(bianca_);
                // The column's picture goes through its bitmap file, as every label always
                // has.
                const QImage immagine = s->immagine();
                // If saving or reading back fails, the surface simply keeps the picture it already
                // has; the paper does not depend on this file.
                if (immagine.save(file, "BMP")) {
                    const QImage riletta(file);
                    if (!riletta.isNull()) s->impostaImmagine(riletta);
                }
                // On paper the label is drawn anew at the printer's own resolution, the same
                // measures as the picture: sharp text, and bars on whole dots of the printer.
                if (testi)
                    disegnaEtichetta(
                        pagina,
                        QPointF(daCm(sinistra + j * imp.larghezza), daCm(sopra + i * imp.altezza)),
                        *testi, a, kAltezzaStampa);
                // Keeps the window painting and responding during a long print. It also lets user
                // commands in, which is why stampaInCorso_ guards them.
                QCoreApplication::processEvents();
            }
            QCoreApplication::processEvents();
        }
    }
    // end() stands first because && would skip it after an earlier failure, leaving the painter
    // open.
    riuscita = pagina.end() && riuscita;
    // Cleared before the waiting labels are fetched: prendiEtichetteInAttesa returns at once while
    // it is set.
    stampaInCorso_ = false;
    // Labels handed over while the sheet was printing come in now.
    QTimer::singleShot(0, this, &Etichette::prendiEtichetteInAttesa);
    if (foglio_->fogli() > 1) foglio_->mostraFoglio(mostrato);
    if (!riuscita) {
        SegnalaErrore(NumeroErrore::ErroreStampante, {}, this);
        return;
    }
    if (!vuoti) {
        // The paper in the printer now goes on after the last label of the last page.
        const int ultimo = daStampare.last();
        // Becomes the count of cells up to the last filled one, gaps included. If that cell has
        // index 6, dopo is 7 and the next free position, counted from 1, is 8. When the last cell
        // of the sheet is filled, a new sheet begins at 1.
        int dopo = 0;
        for (int n = 0; n < FoglioEtichette::kCelle; ++n)
            if (foglio_->cellaDi(ultimo, n) != FoglioEtichette::vuota()) dopo = n + 1;
        const int libera = dopo == FoglioEtichette::kCelle ? 1 : dopo + 1;
        foglio_->impostaPrimaLibera(libera);
        scriviPrimaLibera(libera);
        // Set after the sheet has been updated, because its cambiato signal clears this flag.
        stampato_ = true;
    }
    if (!saltati.isEmpty())
        messaggio(QStringLiteral("Le etichette dei seguenti codici non sono state stampate "
                                 "perché il prodotto non è più in archivio: ") +
                      saltati.join(QStringLiteral(", ")),
                  MsgIcon::Exclamation, MsgButtons::Ok, this);
}

// Works in two phases: all cell texts are prepared first, and only when every look-up has gone
// through are they placed. A database error therefore leaves no half of the batch on the sheet.
void Etichette::prendiEtichetteInAttesa() {
    if (stampaInCorso_) return;  // taken once the sheet being printed is done
    // The codes leave the waiting list here, so this method must hand them back if it cannot go
    // on.
    QList<qint64> codici = ritiraEtichette();
    if (codici.isEmpty()) return;
    // Labels already printed would go to paper a second time.
    bool gia = false;
    for (int f = 0; f < foglio_->fogli() && !gia; ++f) gia = foglio_->conEtichette(f);
    // Any answer but Yes keeps the printed labels and adds the new ones to them.
    if (stampato_ && gia &&
        messaggio(QStringLiteral("Le etichette del foglio sono già state stampate.\r\nToglierle "
                                 "dal foglio prima di aggiungere le nuove?"),
                  MsgIcon::Question, MsgButtons::YesNo, this) == MsgResult::Yes)
        foglio_->svuota();

    QStringList testi;
    QStringList mancanti;
    QStringList lunghi;
    try {
        // One look-up a product, however many of its pieces come.
        QHash<qint64, std::optional<QString>> celle;
        for (const qint64 k : std::as_const(codici)) {
            const QString codice = Formato::codice(k);
            // The cell carries five characters of code: a longer one would name another
            // product.
            if (k < 1 || codice.size() > 5) {
                // Each refused code is named once in the message, however many of its labels were
                // waiting.
                if (!lunghi.contains(codice)) lunghi << codice;
                continue;
            }
            auto it = celle.find(k);
            if (it == celle.end()) {
                // Stays empty for a product that is not found; that result is stored too, so a
                // missing code is not queried again.
                std::optional<QString> testo;
                // Same layout as a cell filled by double click: code, then price. Without a price
                // the cell holds the code alone.
                if (const auto p = prodottoPerCodice(*archivio_, k))
                    testo = codice + (p->haPrezzo ? Formato::euro(p->prezzo) : QString());
                it = celle.insert(k, testo);
            }
            if (*it)
                testi << **it;
            else if (!mancanti.contains(codice))
                mancanti << codice;
        }
    } catch (const Errore& e) {
        // Nothing placed: they wait for the next opening.
        rimandaEtichette(codici);
        SegnalaErrore(e, this);
        return;
    }
    foglio_->colloca(testi);

    // Both kinds of refusal are gathered into a single message, shown after the good labels are in
    // place.
    QStringList righe;
    if (!mancanti.isEmpty())
        righe << QStringLiteral(
                     "Le etichette dei seguenti codici non sono state messe nel "
                     "foglio perché il prodotto non è più in archivio: ") +
                     mancanti.join(QStringLiteral(", "));
    if (!lunghi.isEmpty())
        righe << QStringLiteral(
                     "Le etichette dei seguenti codici non sono state messe nel "
                     "foglio perché l'etichetta porta codici di cinque cifre al "
                     "massimo: ") +
                     lunghi.join(QStringLiteral(", "));
    if (!righe.isEmpty())
        messaggio(righe.join(QStringLiteral("\r\n")), MsgIcon::Exclamation, MsgButtons::Ok, this);
}

void Etichette::ChiudiEtichette() {
    chiudi();
}

void Etichette::closeEvent(QCloseEvent* evento) {
    // The sheet being printed is walked cell by cell with the window's own controls.
    if (stampaInCorso_) {
        // Ignoring the event keeps the window open; the user can close it once the print has
        // ended.
        evento->ignore();
        return;
    }
    FinestraDati::closeEvent(evento);
}
