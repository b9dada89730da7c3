/*
 * Keeps a copy of some card fields as text, so that it can be pasted into another product.
 * collega() supplies the fields, and position ties everything together: the field, the stored text
 * and the label at one index belong to each other. Copia() goes from fields to memory and labels,
 * Incolla() from memory to fields, while Cancella() resets the fields and leaves the memory alone.
 */
#include "catalogue/MemoriaProdotto.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/CampiProdotto.h"
#include "core/Applicazione.h"
#include "core/Interaction.h"

namespace {

QPushButton* pulsante(const QString& testo, QWidget* parent) {
    auto* b = new QPushButton(testo, parent);
    b->setObjectName(testo);
    b->setAccessibleName(testo);
    // Inside a dialog, Enter pressed in a field must not set off one of these buttons.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

MemoriaProdotto::MemoriaProdotto(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MemoriaProdotto"));
    // One empty text per line from the start, so later access by index is valid even before the
    // first copy.
    for (int i = 0; i < kRighe; ++i) memoria_ << QString();

    auto* pannello = new QGroupBox(QStringLiteral("CONTENUTO DELLA MEMORIA"), this);
    pannello->setObjectName(QStringLiteral("ContenutoMemoria"));
    auto* pv = new QVBoxLayout(pannello);
    pv->setSpacing(0);
    for (int i = 0; i < kRighe; ++i) {
        auto* l = new QLabel(pannello);
        l->setObjectName(QStringLiteral("Memoria%1").arg(i + 1));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        // Copied text that looks like markup is shown literally.
        l->setTextFormat(Qt::PlainText);
        l->setMinimumWidth(twip(2500));
        // The label's width does not follow its text, so a long note cannot widen the card.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        pv->addWidget(l);
        righe_ << l;
    }

    QPushButton* copia = pulsante(QStringLiteral("COPIA"), this);
    QPushButton* incolla = pulsante(QStringLiteral("INCOLLA"), this);
    QPushButton* cancella = pulsante(QStringLiteral("CANCELLA"), this);
    connect(copia, &QPushButton::clicked, this, &MemoriaProdotto::Copia);
    connect(incolla, &QPushButton::clicked, this, &MemoriaProdotto::Incolla);
    connect(cancella, &QPushButton::clicked, this, &MemoriaProdotto::Cancella);

    auto* spiegazione = new QLabel(
        QStringLiteral("COPIA/INCOLLA INFORAZIONI consentono di duplicare le più importanti "
                       "caratteristiche di un prodotto. Utile se lo stesso prodotto ha "
                       "taglia/colore e codice articolo differente."),
        this);
    spiegazione->setObjectName(QStringLiteral("SpiegazioneMemoria"));
    spiegazione->setWordWrap(true);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(pannello);
    auto* h = new QHBoxLayout;
    h->addWidget(copia);
    h->addWidget(incolla);
    h->addWidget(cancella);
    v->addLayout(h);
    v->addWidget(spiegazione);
    v->addStretch(1);
}

// The order of the list matters, because Cancella() picks its reset values by position. A list
// shorter than kRighe is filled up with null pointers, which the other methods skip or treat as
// empty.
void MemoriaProdotto::collega(const QList<QWidget*>& campi) {
    campi_.clear();
    for (int i = 0; i < kRighe; ++i) {
        QWidget* w = campi.value(i);
        campi_ << w;
        // Each line is named after the card field it keeps.
        const QString nome = w ? w->accessibleName() : QString();
        righe_.at(i)->setToolTip(nome);
        righe_.at(i)->setAccessibleName(nome);
    }
}

void MemoriaProdotto::mostra() {
    for (int i = 0; i < kRighe; ++i) {
        // A line shows the notes' several lines as one.
        QString testo = memoria_.at(i);
        // Works on a local copy: "a\nb" shows as "a b", while the memory keeps the line break for
        // pasting.
        testo.replace(QLatin1Char('\n'), QLatin1Char(' '));
        righe_.at(i)->setText(testo);
    }
}

// Replaces the whole memory; a line without a field becomes empty instead of keeping its earlier
// text.
void MemoriaProdotto::Copia() {
    for (int i = 0; i < kRighe; ++i)
        memoria_[i] = campi_.value(i) ? CampiProdotto::testo(campi_.at(i)) : QString();
    mostra();
}

// The memory is not used up, so one copy can be pasted into several products.
void MemoriaProdotto::Incolla() {
    for (int i = 0; i < kRighe; ++i)
        if (QWidget* w = campi_.value(i)) CampiProdotto::imposta(w, memoria_.at(i));
}

void MemoriaProdotto::Cancella() {
    // Any answer other than Yes leaves the fields untouched.
    if (ui().message(
            window(), MsgIcon::None, titoloApplicazione(),
            QStringLiteral("Si desidera veramente eliminare i dati della scheda prodotto?"),
            MsgButtons::YesNo) != MsgResult::Yes)
        return;
    for (int i = 0; i < kRighe; ++i) {
        QWidget* w = campi_.value(i);
        if (!w) continue;
        // Line 1 holds the notes, lines 4 and 5 the two prices.
        const QString valore = i == 0               ? QStringLiteral(" ")
                               : (i == 3 || i == 4) ? QStringLiteral("0")
                                                    : QString();
        CampiProdotto::imposta(w, valore);
    }
}
