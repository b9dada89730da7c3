/*
 * Shows the loads and the unloads of one product in two read-only grids, each with its own model.
 * The constructor builds both through griglia, which returns the view and hands back the model
 * through its reference argument. From then on aggiorna refills the two models for a product code
 * and chiudi empties them, with codice_ telling whether the product has changed since the last
 * refill.
 */
#include "catalogue/GriglieCaricoScarico.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "core/Applicazione.h"
#include "data/Istantanea.h"
#include "data/Movimenti.h"
#include "widgets/DelegatoTesto.h"

namespace {

// Amounts stand to the right, as in every list of money.
class ModelloMovimenti : public ModelloGriglia {
public:
    using ModelloGriglia::ModelloGriglia;
    // Only the alignment of the amount column is answered here; other requests go to the base
    // model.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::TextAlignmentRole && index.column() == 1)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return ModelloGriglia::data(index, role);
    }
};
}  // namespace

GriglieCaricoScarico::GriglieCaricoScarico(const Connessione& archivio, QWidget* parent)
    : QWidget(parent), c_(archivio) {
    setObjectName(QStringLiteral("GriglieCaricoScarico"));
    // The layout must exist before griglia is called, since griglia adds each box to it.
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    carico_ = griglia(QStringLiteral("OPERAZIONI DI CARICO"), QStringLiteral("GrigliaCarico"),
                      modelloCarico_);
    scarico_ = griglia(QStringLiteral("OPERAZIONI DI SCARICO"), QStringLiteral("GrigliaScarico"),
                       modelloScarico_);
}

QTableView* GriglieCaricoScarico::griglia(const QString& titolo, const QString& oggetto,
                                          ModelloGriglia*& modello) {
    auto* box = new QGroupBox(titolo, this);
    auto* v = new QVBoxLayout(box);
    auto* vista = new QTableView(box);
    vista->setObjectName(oggetto);
    vista->setAccessibleName(titolo);
    vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vista->setSelectionBehavior(QAbstractItemView::SelectRows);
    vista->verticalHeader()->setDefaultSectionSize(vista->fontMetrics().height() + 6);
    vista->verticalHeader()->hide();
    // Both columns 2000 twips wide, also after every refill.
    vista->horizontalHeader()->setDefaultSectionSize(twip(2000));
    vista->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Room for both columns and the vertical scroll bar, so the fixed widths fit without scrolling
    // sideways.
    vista->setMinimumWidth(2 * twip(2000) + vista->verticalScrollBar()->sizeHint().width() + 8);
    // The assignment sets modelloCarico_ or modelloScarico_ itself. This widget owns the model, as
    // a view does not take ownership of the one it is given.
    modello = new ModelloMovimenti(c_, this);
    modello->formatoColonna(0, FormatoCampo::Data);
    modello->formatoColonna(1, FormatoCampo::Euro);
    vista->setModel(modello);
    vista->setItemDelegate(new DelegatoTesto(vista));
    v->addWidget(vista);
    layout()->addWidget(box);
    return vista;
}

// Both models are refilled even for the same code, because its movements may have changed
// meanwhile.
void GriglieCaricoScarico::aggiorna(qint64 codice) {
    movimentiDelProdotto(*modelloCarico_, codice, TipoMovimento::Carico);
    movimentiDelProdotto(*modelloScarico_, codice, TipoMovimento::Scarico);
    if (codice == codice_) return;
    // Another product: its movements are shown from the first, nothing of the last one chosen.
    codice_ = codice;
    for (QTableView* vista : {carico_, scarico_}) {
        vista->clearSelection();
        vista->scrollToTop();
    }
}

void GriglieCaricoScarico::chiudi() {
    // No longer matching the last product, the code makes a later aggiorna start again from the
    // top, even for that same product.
    codice_ = -1;
    modelloCarico_->clear();
    modelloScarico_->clear();
}
