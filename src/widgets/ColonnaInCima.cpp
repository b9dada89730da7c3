#include "widgets/ColonnaInCima.h"

#include <QHeaderView>
#include <QItemSelectionModel>

ColonnaInCima::ColonnaInCima(QWidget* parent) : QTableWidget(0, 1, parent) {
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void ColonnaInCima::aggiungiInCima(QTableWidgetItem* voce) {
    // A line inserted on top moves every line below it down by its own height, whichever line
    // stands first in view: the picture moves as a whole. With nothing on screen yet, or a
    // picture not kept (updates off), the table draws as usual; and so it does with a line
    // selected or current, whose highlight the style blends with what lies beneath it, so
    // that moved it would differ from a fresh drawing by a shade at its corners.
    const bool sposta = isVisible() && rowCount() > 0 && viewport()->updatesEnabled() &&
                        !currentIndex().isValid() && !selectionModel()->hasSelection();
    if (sposta) {
        // A layout still pending (a resize) brings its full repaint; it runs first.
        executeDelayedItemsLayout();
        // Areas waiting to be repainted move along with the pixels.
        viewport()->scroll(0, verticalHeader()->defaultSectionSize());
    }
    insertRow(0);
    setItem(0, 0, voce);  // repaints the new line's strip
    if (sposta) {
        soloGeometrie_ = true;
        executeDelayedItemsLayout();
        soloGeometrie_ = false;
    }
}

void ColonnaInCima::doItemsLayout() {
    if (!soloGeometrie_) {
        QTableWidget::doItemsLayout();
        return;
    }
    // A new range may bring the scroll bar in or out; the viewport's own resize then
    // repaints it whole.
    updateGeometries();
}
