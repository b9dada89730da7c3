/*
 * Draws the navigation panel and turns clicks and Enter into signals, without knowing the record
 * set. The owner moves the record in answer and writes the position and total back.
 */
#include "registry/ControlloCartelle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/Applicazione.h"

ControlloCartelle::ControlloCartelle(QWidget* parent)
    : QGroupBox(QStringLiteral("Controllo cartelle"), parent) {
    setObjectName(QStringLiteral("ControlloCartelle"));
    auto* h = new QHBoxLayout(this);
    // Takes the signal to emit as a member pointer and connects the click straight to it. The
    // order of the calls below sets the order from left to right.
    const auto pulsante = [this, h](const QString& nome, const QString& testo,
                                    const QString& suggerimento,
                                    void (ControlloCartelle::*segnale)()) {
        auto* b = new QPushButton(testo, this);
        b->setObjectName(nome);
        b->setAccessibleName(testo);
        b->setToolTip(suggerimento);
        h->addWidget(b);
        connect(b, &QPushButton::clicked, this, segnale);
    };
    pulsante(QStringLiteral("Primo"), QStringLiteral("<<"), QStringLiteral("Prima cartella..."),
             &ControlloCartelle::primo);
    pulsante(QStringLiteral("Precedente"), QStringLiteral("<"),
             QStringLiteral("Cartella precedente..."), &ControlloCartelle::precedente);
    posizione_ = new QLineEdit(this);
    posizione_->setObjectName(QStringLiteral("Posizione"));
    posizione_->setToolTip(QStringLiteral("Posizione cartella corrente..."));
    posizione_->setAccessibleName(posizione_->toolTip());
    posizione_->setAlignment(Qt::AlignCenter);
    posizione_->setFixedWidth(twip(1000));
    h->addWidget(posizione_);
    totale_ = new QLabel(this);
    totale_->setObjectName(QStringLiteral("Totale"));
    totale_->setToolTip(QStringLiteral("Numero cartelle totali..."));
    totale_->setAccessibleName(totale_->toolTip());
    totale_->setFrameShape(QFrame::Panel);
    totale_->setFrameShadow(QFrame::Sunken);
    totale_->setAlignment(Qt::AlignCenter);
    totale_->setFixedWidth(twip(1000));
    h->addWidget(totale_);
    pulsante(QStringLiteral("Successivo"), QStringLiteral(">"),
             QStringLiteral("Cartella successiva..."), &ControlloCartelle::successivo);
    pulsante(QStringLiteral("Ultimo"), QStringLiteral(">>"), QStringLiteral("Ultima cartella..."),
             &ControlloCartelle::ultimo);
    h->addStretch(1);
    // Only Enter emits vaiA; text written by mostraPosizione() does not, so refreshing the box
    // cannot start another search.
    connect(posizione_, &QLineEdit::returnPressed, this, &ControlloCartelle::vaiA);
}

void ControlloCartelle::mostra(int posizione, int totale) {
    mostraPosizione(posizione);
    mostraTotale(totale);
}

// Overwrites whatever was typed, so the owner must read testoPosizione() first.
void ControlloCartelle::mostraPosizione(int posizione) {
    posizione_->setText(QString::number(posizione));
}

void ControlloCartelle::mostraTotale(int totale) {
    totale_->setText(QString::number(totale));
}

// Returned as typed, spaces included; trimming and parsing are left to the caller.
QString ControlloCartelle::testoPosizione() const {
    return posizione_->text();
}

int ControlloCartelle::totale() const {
    // The label is the only store of the total. Before the first mostraTotale() it is empty and
    // toInt() gives 0.
    return totale_->text().toInt();
}
