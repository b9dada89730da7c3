/*
 * Edits the label settings as plain text and writes them to the store only when they are applied.
 * The boxes start empty: carica fills them from the store, and Predefiniti from the defaults
 * without storing anything. Each change to a margin, a label dimension or the increment works out
 * again, from the texts on screen, whether labels fall off an A4 page, and shows or hides the
 * warning. Each numeric box pairs a line edit with two arrows that step its value. Applica hides
 * the panel, stores the texts and then announces it.
 */
#include "labels/OpzioniEtichette.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/Impostazioni.h"
#include "labels/ImpostazioniEtichette.h"
#include "labels/PaginaEtichette.h"

namespace {

// The small drawing of a label sheet beside the margins: a page with its grid of labels.
class DisegnoFoglio : public QWidget {
public:
    // The size is fixed because paintEvent draws with constants made for 60 x 80; the drawing does
    // not follow the settings.
    explicit DisegnoFoglio(QWidget* parent) : QWidget(parent) { setFixedSize(60, 80); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::gray);
        // A one pixel outline extends a pixel past the width and height given, so the rectangle is
        // shrunk by one to keep the right and bottom edges visible.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        const QRectF etichette(8, 6, 48, 70);
        // Each step is 48 / 4 = 12 across and 70 / 11, about 6.4, down; the 2 taken off each
        // rectangle leaves the gap between labels.
        const double l = etichette.width() / 4;
        const double a = etichette.height() / 11;
        for (int r = 0; r < 11; ++r)
            for (int c = 0; c < 4; ++c)
                p.drawRect(QRectF(etichette.left() + c * l, etichette.top() + r * a, l - 2, a - 2));
    }
};

QLabel* intestazione(const QString& testo, QWidget* parent) {
    auto* l = new QLabel(testo, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

const QString kCaratteri[] = {QStringLiteral("Arial"),           QStringLiteral("Arial Narrow"),
                              QStringLiteral("Courier New"),     QStringLiteral("MS Sans Serif"),
                              QStringLiteral("Times New Roman"), QStringLiteral("Verdana")};

}  // namespace

// The plain name goes to the line edit and the box around it gets a suffix, so a search by object
// name finds the field itself. The minimum and maximum bind only the arrows: typed text is not
// limited by them.
CasellaNumerica::CasellaNumerica(const QString& nome, const QString& caption, double scatto,
                                 double minimo, double massimo, QWidget* parent)
    : QWidget(parent), passo_(scatto), minimo_(minimo), massimo_(massimo) {
    setObjectName(nome + QStringLiteral("Riquadro"));
    casella_ = new QLineEdit(this);
    casella_->setObjectName(nome);
    casella_->setAccessibleName(caption);
    casella_->setAlignment(Qt::AlignRight);
    casella_->setFixedWidth(70);

    auto* frecce = new QVBoxLayout;
    frecce->setContentsMargins(0, 0, 0, 0);
    frecce->setSpacing(0);
    // The captures by reference are good only while the constructor runs. The click handler
    // outlives it and so copies verso.
    const auto freccia = [&](Qt::ArrowType tipo, const QString& suffisso,
                             const QString& suggerimento, int verso) {
        auto* b = new QToolButton(this);
        b->setObjectName(nome + suffisso);
        b->setArrowType(tipo);
        b->setToolTip(suggerimento);
        b->setAccessibleName(suggerimento);
        // Holding an arrow down keeps stepping, since each repeat emits clicked again.
        b->setAutoRepeat(true);
        // The keyboard focus stays in the line edit while the arrows are used.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, casella_->sizeHint().height() / 2);
        connect(b, &QToolButton::clicked, this, [this, verso] { this->passo(verso); });
        frecce->addWidget(b);
    };
    freccia(Qt::UpArrow, QStringLiteral("Su"), QStringLiteral("Aumenta"), 1);
    freccia(Qt::DownArrow, QStringLiteral("Giu"), QStringLiteral("Diminuisci"), -1);

    auto* riga = new QHBoxLayout(this);
    riga->setContentsMargins(0, 0, 0, 0);
    riga->setSpacing(1);
    riga->addWidget(casella_);
    riga->addLayout(frecce);
    riga->addStretch(1);
}

QString CasellaNumerica::testo() const {
    return casella_->text();
}

// setText emits textChanged when the text differs, so values set by code refresh the panel's
// warning just as typing does.
void CasellaNumerica::impostaTesto(const QString& testo) {
    casella_->setText(testo);
}

// Text that is not a number gives the minimum, whichever arrow was pressed. Otherwise the result
// lands on a multiple of the step, not on the old value plus the step: with step 15, 700 goes up
// to 715 and is rounded to 720, or down to 685 and is rounded to 690.
void CasellaNumerica::passo(int verso) {
    const std::optional<double> letto = numeroImpostazione(casella_->text());
    double v = letto ? *letto + verso * passo_ : minimo_;
    // Whole steps: 5,2 and 0,1 more is 5,3, never 5,300000001.
    v = std::round(v / passo_) * passo_;
    // Clamped after the rounding, so that the rounding cannot carry the value past a limit: 0,1
    // stepped down by 0,1 gives 0 and comes back to 0,1.
    v = std::clamp(v, minimo_, massimo_);
    // Three decimals are finer than any step used in this panel, so only the leftovers of binary
    // fractions are lost. The text is in the user's locale, which numeroImpostazione reads back at
    // the next step.
    casella_->setText(testoNumero(std::round(v * 1000) / 1000));
}

OpzioniEtichette::OpzioniEtichette(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("OpzioniEtichette"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    // A child widget paints no background by default, and whatever lies beneath the panel would
    // show through it.
    setAutoFillBackground(true);

    margineSuperiore_ =
        new CasellaNumerica(QStringLiteral("MargineSuperiore"),
                            QStringLiteral("Margine Superiore (mm):"), 1, 0, 300, this);
    margineSinistro_ =
        new CasellaNumerica(QStringLiteral("MargineSinistro"),
                            QStringLiteral("Margine Sinistro (mm):"), 1, 0, 300, this);
    larghezza_ =
        new CasellaNumerica(QStringLiteral("LarghezzaEtichetta"),
                            QStringLiteral("Larghezza etichetta (mm):"), 0.1, 0.1, 30, this);
    altezza_ = new CasellaNumerica(QStringLiteral("AltezzaEtichetta"),
                                   QStringLiteral("Altezza etichetta (mm):"), 0.1, 0.1, 30, this);
    grandezza_ = new CasellaNumerica(QStringLiteral("CarattereSize"), QStringLiteral("Grandezza:"),
                                     1, 1, 72, this);
    // The arrows stay between 0 and 3000, but a typed value outside that, even a negative one, is
    // still read if it is within kIncrementoMassimo either way.
    incremento_ = new CasellaNumerica(QStringLiteral("ValoreIncremento"), QStringLiteral("Valore"),
                                      15, 0, 3000, this);

    carattere_ = new QComboBox(this);
    carattere_->setObjectName(QStringLiteral("CarattereNome"));
    carattere_->setAccessibleName(QStringLiteral("Carattere:"));
    carattere_->setEditable(true);  // another installed font can be typed
    // Enter on a typed name leaves the list of suggestions as it is; the name counts only as the
    // current text, which is what Applica stores.
    carattere_->setInsertPolicy(QComboBox::NoInsert);
    for (const QString& c : kCaratteri) carattere_->addItem(c);
    carattere_->setMinimumWidth(160);

    // The grid takes the whole box with its arrows, while the caption's buddy has to be the line
    // edit inside, the part that can take the focus.
    const auto voce = [this](QGridLayout* g, int riga, QWidget* campo, QWidget* focus,
                             const QString& caption) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(focus);
        g->addWidget(l, riga, 0);
        g->addWidget(campo, riga, 1);
    };

    auto* margini = new QGridLayout;
    voce(margini, 0, margineSuperiore_, margineSuperiore_->casella(),
         margineSuperiore_->casella()->accessibleName());
    voce(margini, 1, margineSinistro_, margineSinistro_->casella(),
         margineSinistro_->casella()->accessibleName());
    voce(margini, 2, larghezza_, larghezza_->casella(), larghezza_->casella()->accessibleName());
    voce(margini, 3, altezza_, altezza_->casella(), altezza_->casella()->accessibleName());
    auto* foglio = new QHBoxLayout;
    foglio->addWidget(new DisegnoFoglio(this), 0, Qt::AlignTop);
    foglio->addLayout(margini);

    auto* caratteri = new QGridLayout;
    voce(caratteri, 0, carattere_, carattere_, carattere_->accessibleName());
    voce(caratteri, 1, grandezza_, grandezza_->casella(), grandezza_->casella()->accessibleName());

    auto* valore = new QGridLayout;
    voce(valore, 0, incremento_, incremento_->casella(), incremento_->casella()->accessibleName());

    auto* predefiniti = new QPushButton(QStringLiteral("Predefiniti"), this);
    predefiniti->setObjectName(QStringLiteral("Predefiniti"));
    auto* applica = new QPushButton(QStringLiteral("Applica"), this);
    applica->setObjectName(QStringLiteral("Applica"));
    for (QPushButton* b : {predefiniti, applica}) {
        b->setAccessibleName(b->text());
        // In a dialog, push buttons are otherwise auto-default, and Enter in a field could press
        // one of them.
        b->setAutoDefault(false);
    }
    connect(predefiniti, &QPushButton::clicked, this, &OpzioniEtichette::Predefiniti);
    connect(applica, &QPushButton::clicked, this, &OpzioniEtichette::Applica);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(predefiniti);
    pulsanti->addWidget(applica);

    avviso_ = new QLabel(this);
    avviso_->setObjectName(QStringLiteral("AvvisoFoglio"));
    avviso_->setWordWrap(true);
    // Keeps Qt from guessing whether the text is rich text; it is shown character by character.
    avviso_->setTextFormat(Qt::PlainText);
    QFont grassetto = avviso_->font();
    grassetto.setBold(true);
    avviso_->setFont(grassetto);
    avviso_->hide();
    // These are the boxes whose texts aggiornaAvviso reads; the font and its size play no part in
    // it. The connection comes after avviso_ is made because the slot uses it.
    for (CasellaNumerica* c :
         {margineSuperiore_, margineSinistro_, larghezza_, altezza_, incremento_})
        connect(c->casella(), &QLineEdit::textChanged, this, &OpzioniEtichette::aggiornaAvviso);

    auto* tutto = new QVBoxLayout(this);
    tutto->addWidget(
        intestazione(QStringLiteral("Impostazione margini foglio e dim. etichette..."), this));
    tutto->addLayout(foglio);
    tutto->addSpacing(6);
    tutto->addWidget(
        intestazione(QStringLiteral("Dimensione del carattere sull'etichetta..."), this));
    tutto->addLayout(caratteri);
    tutto->addSpacing(6);
    tutto->addWidget(intestazione(QStringLiteral("Valore incremento larghezza etichetta"), this));
    tutto->addLayout(valore);
    tutto->addSpacing(6);
    tutto->addWidget(avviso_);
    tutto->addLayout(pulsanti);
    adjustSize();
}

// Each box that changes refreshes the warning while later ones still hold their old text. The last
// change settles it, so the warning agrees with the boxes when this returns.
void OpzioniEtichette::carica() {
    const ImpostazioniEtichette predefinite;
    // What was typed comes back as it was typed; only a missing value shows its default.
    const auto leggi = [](const QString& nome, const QString& predefinito) {
        // A stored text that is not a number is shown as it stands, although reading the settings
        // gives the default for it.
        const QString t = LeggiTesto(nome);
        return t.isEmpty() ? predefinito : t;
    };
    margineSuperiore_->impostaTesto(
        leggi(NomeImpostazione::margineSuperiore(), testoNumero(predefinite.margineSuperiore)));
    margineSinistro_->impostaTesto(
        leggi(NomeImpostazione::margineSinistro(), testoNumero(predefinite.margineSinistro)));
    grandezza_->impostaTesto(
        leggi(NomeImpostazione::carattereSize(), testoNumero(predefinite.grandezza)));
    carattere_->setCurrentText(leggi(NomeImpostazione::carattereNome(), predefinite.carattere));
    larghezza_->impostaTesto(
        leggi(NomeImpostazione::larghezzaEtichetta(), testoNumero(predefinite.larghezza)));
    altezza_->impostaTesto(
        leggi(NomeImpostazione::altezzaEtichetta(), testoNumero(predefinite.altezza)));
    incremento_->impostaTesto(
        leggi(NomeImpostazione::valoreIncremento(), testoNumero(predefinite.incremento)));
}

// Only the boxes change here. The store keeps its values until Applica, and calling carica again
// brings them back.
void OpzioniEtichette::Predefiniti() {
    const ImpostazioniEtichette p;
    margineSuperiore_->impostaTesto(testoNumero(p.margineSuperiore));
    margineSinistro_->impostaTesto(testoNumero(p.margineSinistro));
    larghezza_->impostaTesto(testoNumero(p.larghezza));
    altezza_->impostaTesto(testoNumero(p.altezza));
    carattere_->setCurrentText(p.carattere);
    grandezza_->impostaTesto(testoNumero(p.grandezza));
    incremento_->impostaTesto(testoNumero(p.incremento));
}

// The texts go through the same reading as stored ones, so the warning tells what would happen if
// they were applied now. An empty or unreadable box counts as its default: with the left margin
// blank, the check uses 7.
void OpzioniEtichette::aggiornaAvviso() {
    const QHash<QString, QString> testi = {
        {NomeImpostazione::margineSuperiore(), margineSuperiore_->testo()},
        {NomeImpostazione::margineSinistro(), margineSinistro_->testo()},
        {NomeImpostazione::larghezzaEtichetta(), larghezza_->testo()},
        {NomeImpostazione::altezzaEtichetta(), altezza_->testo()},
        {NomeImpostazione::valoreIncremento(), incremento_->testo()}};
    // The font's name and size are not in the table; value returns an empty string for them and
    // daTesti keeps their defaults.
    const ImpostazioniEtichette imp =
        ImpostazioniEtichette::daTesti([&testi](const QString& nome) { return testi.value(nome); });
    const EtichetteFuori fuori = etichetteFuori(imp, foglioA4(), 0);
    avviso_->setText(fuori.isEmpty() ? QString() : avvisoOpzioni(fuori));
    avviso_->setAccessibleName(avviso_->text());
    avviso_->setVisible(!fuori.isEmpty());
    // The warning wraps over several lines and comes and goes, so the panel has to take its new
    // height each time.
    adjustSize();
}

// The texts are stored as typed, without checking them: an unreadable one reads as its default
// later. The signal comes last, so that whoever answers it by reading the settings finds all the
// new values and not a mixture of old and new.
void OpzioniEtichette::Applica() {
    hide();
    ScriviTesto(NomeImpostazione::margineSuperiore(), margineSuperiore_->testo());
    ScriviTesto(NomeImpostazione::margineSinistro(), margineSinistro_->testo());
    ScriviTesto(NomeImpostazione::carattereSize(), grandezza_->testo());
    ScriviTesto(NomeImpostazione::carattereNome(), carattere_->currentText());
    ScriviTesto(NomeImpostazione::larghezzaEtichetta(), larghezza_->testo());
    ScriviTesto(NomeImpostazione::altezzaEtichetta(), altezza_->testo());
    ScriviTesto(NomeImpostazione::valoreIncremento(), incremento_->testo());
    emit applicate();
}
