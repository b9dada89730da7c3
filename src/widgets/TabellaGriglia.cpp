#include "widgets/TabellaGriglia.h"

#include <QEvent>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

TabellaGriglia::TabellaGriglia(QWidget* parent) : QTableView(parent) {
    impostaPenna();  // the cells keep the grid's pixel, the pen draws nothing
}

bool TabellaGriglia::riempie() const {
    return stile_ == Qt::SolidLine && !isRightToLeft();
}

void TabellaGriglia::impostaPenna() {
    QTableView::setGridStyle(riempie() ? Qt::NoPen : stile_);
}

void TabellaGriglia::setGridStyle(Qt::PenStyle stile) {
    stile_ = stile;
    impostaPenna();  // which repaints the view
}

void TabellaGriglia::changeEvent(QEvent* evento) {
    QTableView::changeEvent(evento);
    if (evento->type() == QEvent::LayoutDirectionChange) impostaPenna();
}

void TabellaGriglia::paintEvent(QPaintEvent* evento) {
    QTableView::paintEvent(evento);
    if (!showGrid() || !riempie()) return;
    const QHeaderView* righe = verticalHeader();
    const QHeaderView* colonne = horizontalHeader();
    // As the plain table: nothing at all without rows or columns.
    if (righe->count() == 0 || colonne->count() == 0 || !itemDelegate()) return;

    // The painter is clipped to what is being repainted: lines drawn across the whole viewport
    // leave exactly the pixels the plain table draws rectangle by rectangle there. As the plain
    // table, no line runs past the last row or the last column.
    QRect area = viewport()->rect();
    area.setBottom(std::min(area.bottom(), righe->length() - righe->offset() - 1));
    area.setRight(std::min(area.right(), colonne->length() - colonne->offset() - 1));
    if (!area.isValid()) return;
    QStyleOptionViewItem opzione;
    initViewItemOption(&opzione);
    const QColor colore = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &opzione, this)));
    QPainter p(viewport());

    // A line at the foot of every row from the first in view to the last in view (or the
    // table's last), across the whole width; one at the right of every column likewise, down
    // the whole height.
    int prima = righe->visualIndexAt(area.top());
    int ultima = righe->visualIndexAt(area.bottom());
    if (prima < 0) prima = 0;
    if (ultima < 0) ultima = righe->count() - 1;
    while (ultima >= 0 && righe->isSectionHidden(righe->logicalIndex(ultima))) --ultima;
    for (int v = prima; v <= ultima; ++v) {
        const int riga = righe->logicalIndex(v);
        if (righe->isSectionHidden(riga)) continue;
        const int y = rowViewportPosition(riga) + rowHeight(riga) - 1;
        p.fillRect(QRect(area.left(), y, area.width(), 1), colore);
    }
    int sinistra = colonne->visualIndexAt(area.left());
    int destra = colonne->visualIndexAt(area.right());
    if (sinistra < 0) sinistra = 0;
    if (destra < 0) destra = colonne->count() - 1;
    for (int v = sinistra; v <= destra; ++v) {
        const int colonna = colonne->logicalIndex(v);
        if (colonne->isSectionHidden(colonna)) continue;
        const int x = columnViewportPosition(colonna) + columnWidth(colonna) - 1;
        p.fillRect(QRect(x, area.top(), 1, area.height()), colore);
    }
}
