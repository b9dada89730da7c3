/*
 * Sizes the scrolled body by hand: a new body, a resize of the area and the body's own layout
 * requests all lead to adatta(), which works out the size afresh.
 */
#include "widgets/AreaScorrevole.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyle>

AreaScorrevole::AreaScorrevole(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
}

void AreaScorrevole::impostaContenuto(QWidget* contenuto) {
    setWidget(contenuto);
    contenuto->installEventFilter(this);
    adatta();
}

void AreaScorrevole::resizeEvent(QResizeEvent* evento) {
    QScrollArea::resizeEvent(evento);
    adatta();
}

bool AreaScorrevole::eventFilter(QObject* oggetto, QEvent* evento) {
    if (oggetto == widget() && evento->type() == QEvent::LayoutRequest) adatta();
    return QScrollArea::eventFilter(oggetto, evento);
}

void AreaScorrevole::adatta() {
    QWidget* w = widget();
    if (!w) return;
    const QSize minimo = w->minimumSizeHint().expandedTo(w->minimumSize());
    // The room as if no scroll bar were shown, so the result does not depend on the bars now in
    // view.
    QSize spazio = maximumViewportSize();
    const int barra = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // A scroll bar for one direction takes room from the other, which may then need one too.
    bool orizzontale = minimo.width() > spazio.width();
    bool verticale = minimo.height() > spazio.height();
    if (orizzontale) spazio.rheight() -= barra;
    if (verticale) spazio.rwidth() -= barra;
    // With 17-pixel bars, a 300 x 200 minimum in 310 x 190 needs the vertical bar; the width left,
    // 293, then calls for the horizontal one too.
    if (!orizzontale && minimo.width() > spazio.width()) spazio.rheight() -= barra;
    if (!verticale && minimo.height() > spazio.height()) spazio.rwidth() -= barra;
    const QSize misura = spazio.expandedTo(minimo).boundedTo(w->maximumSize());
    if (w->size() != misura) w->resize(misura);
}
