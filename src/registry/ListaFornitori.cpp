/*
 * Shows the suppliers in a read-only grid and keeps its current row in step with a RecordSet
 * shared with the caller. Choosing a row moves the RecordSet to that row's key and then emits the
 * signal, so listeners find the new supplier already current. Opening the list goes the other way:
 * the rows are read again and the RecordSet's key is looked up among them. The RecordSet is held
 * by reference and must outlive the list.
 */
#include "registry/ListaFornitori.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include "data/Fornitori.h"
#include "data/ModelloFinestra.h"
#include "data/RecordSet.h"

ListaFornitori::ListaFornitori(const Connessione& archivio, RecordSet& fornitori, QWidget* parent)
    : QFrame(parent), fornitori_(fornitori) {
    setObjectName(QStringLiteral("ListaFornitori"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* caption = new QLabel(QStringLiteral("Clienti/Fornitori"), this);
    caption->setObjectName(QStringLiteral("TitoloLista"));
    caption->setAlignment(Qt::AlignCenter);
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    griglia_ = new QTableView(this);
    griglia_->setObjectName(QStringLiteral("GrigliaFornitori"));
    griglia_->setAccessibleName(QStringLiteral("Clienti/Fornitori"));
    griglia_->setSelectionBehavior(QAbstractItemView::SelectRows);
    griglia_->setSelectionMode(QAbstractItemView::SingleSelection);
    griglia_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    griglia_->setAlternatingRowColors(true);
    griglia_->setWordWrap(false);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(caption);
    v->addWidget(griglia_, 1);
    modello_ = new ModelloFinestra(archivio, this);
    griglia_->setModel(modello_);
    // This must follow setModel, which gives the view a new selection model.
    connect(griglia_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& corrente) {
                // Loading the rows can change the current row too. While the list is hidden such
                // changes must not move the RecordSet.
                if (!isVisible() || !corrente.isValid()) return;
                const qint64 chiave = modello_->chiave(corrente.row());
                // mostraIn selects the supplier that is already current; equal keys end here,
                // without a signal.
                if (chiave == fornitori_.chiave()) return;
                fornitori_.vaiAChiave(chiave);
                emit sceltoFornitore();
            });
    hide();
}

ListaFornitori::~ListaFornitori() {
    // The grid lets go of its rows before the connection closes.
    griglia_->setModel(nullptr);
}

// apriLista comes first: if it throws, a hidden list stays hidden.
void ListaFornitori::mostraIn(const QRect& geometria) {
    Fornitori::apriLista(*modello_);
    // The second field, the code and the fields after the fiscal code stay hidden.
    for (int c = 0; c < modello_->columnCount(); ++c)
        griglia_->setColumnHidden(c, c == 1 || c == 2 || c >= 9);
    setGeometry(geometria);
    show();
    raise();
    adattaColonne();
    const qint64 chiave = fornitori_.chiave();
    // totale() can exceed the rows the model exposes so far. A match beyond them needs
    // esponiTutte() first, or index() would have no such row to give.
    for (int r = 0; r < modello_->totale(); ++r) {
        if (modello_->chiave(r) != chiave) continue;
        if (r >= modello_->rowCount()) modello_->esponiTutte();
        griglia_->setCurrentIndex(modello_->index(r, 0));
        break;
    }
    griglia_->setFocus();
}

void ListaFornitori::resizeEvent(QResizeEvent* evento) {
    QFrame::resizeEvent(evento);
    if (isVisible()) adattaColonne();
}

// Widths restart from the contents each time, so the surplus never piles up over several resizes.
// With 800 pixels of viewport and 650 taken, column 0 gains 150; with no surplus nothing is
// narrowed.
void ListaFornitori::adattaColonne() {
    griglia_->resizeColumnsToContents();
    int occupata = 0;
    for (int c = 0; c < modello_->columnCount(); ++c)
        if (!griglia_->isColumnHidden(c)) occupata += griglia_->columnWidth(c);
    const int avanza = griglia_->viewport()->width() - occupata;
    if (avanza > 0) griglia_->setColumnWidth(0, griglia_->columnWidth(0) + avanza);
}
