#include "stock/ListaCorrente.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "core/Formato.h"
#include "widgets/DelegatoTesto.h"

namespace {
QLabel* intestazione(const QString& testo, QWidget* parent) {
    auto* l = new QLabel(testo, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
}  // namespace

ListaCorrente::ListaCorrente(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ListaCorrente"));

    descrizioni_ = new QListWidget(this);
    descrizioni_->setObjectName(QStringLiteral("ListaDescrizioni"));
    descrizioni_->setAccessibleName(QStringLiteral("Descrizioni"));
    importi_ = new QListWidget(this);
    importi_->setObjectName(QStringLiteral("ListaImporti"));
    importi_->setAccessibleName(QStringLiteral("Importi"));
    importi_->setMaximumWidth(110);
    for (QListWidget* l : {descrizioni_, importi_}) {
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setEditTriggers(QAbstractItemView::NoEditTriggers);
        l->setFocusPolicy(Qt::NoFocus);  // display only: the keys stay with the entry
        // No horizontal bar: both lists keep the same height, line for line.
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->setTextElideMode(Qt::ElideRight);
        // Every line is one line of text: the list is laid out from the first line's height
        // instead of measuring every line again at each sale.
        l->setUniformItemSizes(true);
        l->setItemDelegate(new DelegatoTesto(l));
    }
    importi_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A line selected in one list is the same line in the other, and they scroll together.
    connect(descrizioni_, &QListWidget::currentRowChanged, importi_,
            [this](int riga) { importi_->setCurrentRow(riga); });
    connect(importi_, &QListWidget::currentRowChanged, descrizioni_,
            [this](int riga) { descrizioni_->setCurrentRow(riga); });
    connect(descrizioni_->verticalScrollBar(), &QScrollBar::valueChanged,
            importi_->verticalScrollBar(), &QScrollBar::setValue);

    totaleLabel_ = new QLabel(this);
    totaleLabel_->setObjectName(QStringLiteral("Totale"));
    totaleLabel_->setAccessibleName(QStringLiteral("Totale"));
    totaleLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    totaleLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totaleLabel_->setMinimumHeight(32);
    QFont grande = totaleLabel_->font();
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);
    totaleLabel_->setFont(grande);

    azzeraButton_ = new QPushButton(QStringLiteral("azzera la lista corrente"), this);
    azzeraButton_->setObjectName(QStringLiteral("AzzeraLista"));
    azzeraButton_->setAccessibleName(azzeraButton_->text());
    azzeraButton_->setAutoDefault(false);
    connect(azzeraButton_, &QPushButton::clicked, this, [this] {
        azzera();
        emit azzerata();
    });

    auto* griglia = new QGridLayout(this);
    griglia->setContentsMargins(0, 0, 0, 0);
    griglia->addWidget(intestazione(QStringLiteral("Descrizioni"), this), 0, 0);
    griglia->addWidget(intestazione(QStringLiteral("Importi"), this), 0, 1);
    griglia->addWidget(descrizioni_, 1, 0);
    griglia->addWidget(importi_, 1, 1);
    auto* totaleTesto = intestazione(QStringLiteral("Totale"), this);
    totaleTesto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    griglia->addWidget(totaleTesto, 2, 0);
    griglia->addWidget(totaleLabel_, 2, 1);
    griglia->addWidget(azzeraButton_, 3, 0, 1, 2);
    griglia->setRowStretch(1, 1);
}

void ListaCorrente::aggiungi(const QString& descrizione, Denaro importo) {
    // The total is the sum of the lines as shown, to the cent.
    importo = Denaro::daCentesimi(importo.scalato(1, 100).grezzo());
    auto* voce = new QListWidgetItem(descrizione);
    voce->setToolTip(descrizione);  // shortened when it does not fit
    auto* riga = new QListWidgetItem(Formato::euro(importo));
    riga->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Every line has the height of the first one: told to the lists with each line, so that
    // laying them out again after a sale measures no text. The lines span the list's width
    // whatever their own.
    if (altezzaRiga_ > 0) {
        voce->setSizeHint(QSize(1, altezzaRiga_));
        riga->setSizeHint(QSize(1, altezzaRiga_));
    }
    descrizioni_->insertItem(0, voce);
    importi_->insertItem(0, riga);
    if (altezzaRiga_ == 0) {
        altezzaRiga_ = std::max(descrizioni_->sizeHintForRow(0), importi_->sizeHintForRow(0));
        voce->setSizeHint(QSize(1, altezzaRiga_));
        riga->setSizeHint(QSize(1, altezzaRiga_));
    }
    totale_ += importo;
    totaleLabel_->setText(Formato::euro(totale_));
}

void ListaCorrente::azzera() {
    descrizioni_->clear();
    importi_->clear();
    totale_ = Denaro();
    totaleLabel_->clear();
}

void ListaCorrente::fissaMisure() {
    totaleLabel_->setFixedSize(totaleLabel_->size());
}

int ListaCorrente::righe() const {
    return descrizioni_->count();
}
