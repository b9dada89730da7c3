/*
 * Builds a row of buttons and two number labels, and turns each button click into a signal of the
 * bar, so that the work itself is left to whoever listens. The bar keeps no position or count
 * beyond the label texts, which are written from outside. A click on the insert button does not
 * change the bar by itself: the pending state starts with inserimento(true) and ends with
 * inserimento(false).
 */
#include "catalogue/BarraProdotto.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "core/Applicazione.h"

namespace {

// With TabFocus a mouse click presses the button without moving the focus to it, while Tab still
// reaches it. Auto-default is off so that Enter pressed elsewhere in an enclosing dialog does not
// press one of these buttons.
QPushButton* pulsante(const QString& oggetto, const QString& caption, const QString& tip,
                      QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(oggetto);
    b->setAccessibleName(caption);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

}  // namespace

BarraProdotto::BarraProdotto(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("BarraSuperiore"));
    setFrameShape(QFrame::StyledPanel);
    // A plain QFrame takes no focus from Tab or a click; StrongFocus lets the bar itself have it.
    setFocusPolicy(Qt::StrongFocus);
    auto* h = new QHBoxLayout(this);

    // A button made here joins comandi_, the list inserimento() disables; one made with pulsante()
    // directly stays usable while a product is pending. The click is forwarded signal to signal,
    // and its bool argument is dropped.
    const auto comando = [this](const char* oggetto, const QString& caption, const QString& tip,
                                void (BarraProdotto::*segnale)()) {
        QPushButton* b = pulsante(QString::fromLatin1(oggetto), caption, tip, this);
        connect(b, &QPushButton::clicked, this, segnale);
        comandi_ << b;
        return b;
    };
    QPushButton* primo = comando("Primo", QStringLiteral("|<"), QStringLiteral("Primo prodotto"),
                                 &BarraProdotto::primo);
    QPushButton* precedente =
        comando("Precedente", QStringLiteral("<"), QStringLiteral("Prodotto precedente"),
                &BarraProdotto::precedente);
    QPushButton* successivo =
        comando("Successivo", QStringLiteral(">"), QStringLiteral("Prodotto successivo"),
                &BarraProdotto::successivo);
    QPushButton* ultimo = comando("Ultimo", QStringLiteral(">|"), QStringLiteral("Ultimo prodotto"),
                                  &BarraProdotto::ultimo);
    for (QPushButton* b : {primo, precedente, successivo, ultimo}) b->setFixedWidth(twip(600));

    posizione_ = new QLabel(QStringLiteral("0"), this);
    posizione_->setObjectName(QStringLiteral("Posizione"));
    posizione_->setAccessibleName(QStringLiteral("Prodotto"));
    conteggio_ = new QLabel(QStringLiteral("0"), this);
    conteggio_->setObjectName(QStringLiteral("Conteggio"));
    conteggio_->setAccessibleName(QStringLiteral("di"));
    for (QLabel* l : {posizione_, conteggio_}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        // Measured after setFont, so that the width is that of seven bold digits.
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
        l->setAlignment(Qt::AlignCenter);
    }
    // The position changes at every move: with a size of its own, a new number repaints the
    // label alone instead of asking every layout up to the main window to be worked out again.
    posizione_->setFixedSize(posizione_->sizeHint());

    h->addWidget(primo);
    h->addWidget(precedente);
    h->addWidget(new QLabel(QStringLiteral("Prodotto"), this));
    h->addWidget(posizione_);
    h->addWidget(new QLabel(QStringLiteral("di"), this));
    h->addWidget(conteggio_);
    h->addWidget(successivo);
    h->addWidget(ultimo);
    h->addSpacing(twip(300));
    h->addWidget(comando("Inserisci", QStringLiteral("Inserisci nuovo prodotto"),
                         QStringLiteral("Inserisci nuovo prodotto"), &BarraProdotto::inserisci));
    h->addWidget(comando("Elimina", QStringLiteral("Elimina prodotto"),
                         QStringLiteral("Elimina prodotto"), &BarraProdotto::elimina));
    h->addWidget(comando("Ricerca", QStringLiteral("Ricerca prodotto"),
                         QStringLiteral("Ricerca prodotto"), &BarraProdotto::ricerca));
    h->addWidget(comando("CreaSerie", QStringLiteral("Crea serie"),
                         QStringLiteral("Crea questo prodotto in più taglie e colori, con i loro "
                                        "pezzi"),
                         &BarraProdotto::creaSerie));

    pannelloConferma_ = new QWidget(this);
    pannelloConferma_->setObjectName(QStringLiteral("PannelloConferma"));
    auto* pc = new QHBoxLayout(pannelloConferma_);
    pc->setContentsMargins(0, 0, 0, 0);
    // Made without comando(), so these two stay out of comandi_ and remain enabled when the other
    // buttons are disabled.
    QPushButton* ok = pulsante(QStringLiteral("Conferma"), QStringLiteral("Conferma inserimento"),
                               QStringLiteral("Conferma inserimento"), pannelloConferma_);
    QPushButton* no = pulsante(QStringLiteral("Annulla"), QStringLiteral("Annulla inserimento"),
                               QStringLiteral("Annulla inserimento"), pannelloConferma_);
    connect(ok, &QPushButton::clicked, this, &BarraProdotto::conferma);
    connect(no, &QPushButton::clicked, this, &BarraProdotto::annulla);
    pc->addWidget(ok);
    pc->addWidget(no);
    h->addSpacing(twip(300));
    h->addWidget(pannelloConferma_);
    h->addStretch(1);
    // The same state inserimento(false) gives. Hidden explicitly, the panel does not appear when
    // the bar is shown, and it takes no room in the layout.
    pannelloConferma_->hide();
}

// The number is not checked against the count, and gets no thousands separator: 1234 shows as
// "1234".
void BarraProdotto::mostraPosizione(int posizione) {
    posizione_->setText(QString::number(posizione));
}

void BarraProdotto::mostraConteggio(int conteggio) {
    conteggio_->setText(QString::number(conteggio));
}

// With true the eight buttons in comandi_ go off and the panel appears; false reverses both.
void BarraProdotto::inserimento(bool attivo) {
    for (QPushButton* b : comandi_) b->setEnabled(!attivo);
    pannelloConferma_->setVisible(attivo);
}
