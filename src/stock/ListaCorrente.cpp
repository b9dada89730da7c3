#include "stock/ListaCorrente.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>

#include "core/Formato.h"
#include "widgets/DelegatoTesto.h"

namespace {
QTableWidget* nuovaColonna(const QString& nome, const QString& titolo, QWidget* parent) {
    auto* t = new QTableWidget(0, 1, parent);
    t->setObjectName(nome);
    t->setAccessibleName(titolo);
    t->horizontalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    t->setShowGrid(false);
    t->setWordWrap(false);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setFocusPolicy(Qt::NoFocus);  // display only: the keys stay with the entry
    // No horizontal bar: both lists keep the same height, line for line.
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setTextElideMode(Qt::ElideRight);
    t->setItemDelegate(new DelegatoTesto(t));
    // Every line is one line of text, as high as the first (measured when it comes).
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->verticalHeader()->setMinimumSectionSize(1);
    return t;
}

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

    // Two one-column tables without headers or grid, which look like lists: a table's rows
    // all take the height its row header gives them, so a new line on top costs the same on the
    // thousandth sale as on the first, where a list view lays out all its lines again.
    descrizioni_ =
        nuovaColonna(QStringLiteral("ListaDescrizioni"), QStringLiteral("Descrizioni"), this);
    importi_ = nuovaColonna(QStringLiteral("ListaImporti"), QStringLiteral("Importi"), this);
    importi_->setMaximumWidth(110);
    importi_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the descriptions' is shown
    // A line selected in one list is the same line in the other, and they scroll together.
    connect(descrizioni_, &QTableWidget::currentCellChanged, importi_,
            [this](int riga) { importi_->setCurrentCell(riga, 0); });
    connect(importi_, &QTableWidget::currentCellChanged, descrizioni_,
            [this](int riga) { descrizioni_->setCurrentCell(riga, 0); });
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
    auto* voce = new QTableWidgetItem(descrizione);
    voce->setToolTip(descrizione);  // shortened when it does not fit
    auto* riga = new QTableWidgetItem(Formato::euro(importo));
    riga->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QTableWidget* t : {descrizioni_, importi_}) t->insertRow(0);
    descrizioni_->setItem(0, 0, voce);
    importi_->setItem(0, 0, riga);
    if (!altezzaFissata_) {
        const auto misura = [](const QAbstractItemView* v) { return v->sizeHintForRow(0); };
        const int altezza = std::max(misura(descrizioni_), misura(importi_));
        for (QTableWidget* t : {descrizioni_, importi_}) {
            t->verticalHeader()->setDefaultSectionSize(altezza);
            t->verticalHeader()->resizeSection(0, altezza);
        }
        altezzaFissata_ = true;
    }
    totale_ += importo;
    importiRighe_ << importo;
    totaleLabel_->setText(Formato::euro(totale_));
}

void ListaCorrente::togliInCima(int n) {
    n = std::min(n, static_cast<int>(importiRighe_.size()));
    if (n <= 0) return;
    for (int i = 0; i < n; ++i) totale_ -= importiRighe_.takeLast();
    descrizioni_->model()->removeRows(0, n);
    importi_->model()->removeRows(0, n);
    if (importiRighe_.isEmpty())
        totaleLabel_->clear();
    else
        totaleLabel_->setText(Formato::euro(totale_));
}

void ListaCorrente::azzera() {
    descrizioni_->setRowCount(0);
    importi_->setRowCount(0);
    totale_ = Denaro();
    importiRighe_.clear();
    totaleLabel_->clear();
}

void ListaCorrente::fissaMisure() {
    totaleLabel_->setFixedSize(totaleLabel_->size());
}

int ListaCorrente::righe() const {
    return descrizioni_->rowCount();
}
