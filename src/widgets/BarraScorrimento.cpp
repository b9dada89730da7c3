/*
 * Compares a snapshot of the slider's rectangle and end positions with the last one recorded, and
 * drops range or step changes that leave it equal.
 */
#include "widgets/BarraScorrimento.h"

#include <QStyle>
#include <QStyleOptionSlider>

BarraScorrimento::BarraScorrimento(Qt::Orientation orientamento, QWidget* parent)
    : QScrollBar(orientamento, parent) {}

BarraScorrimento::Aspetto BarraScorrimento::aspetto() const {
    QStyleOptionSlider o;
    initStyleOption(&o);
    return {style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, this),
            value() == minimum(), value() == maximum()};
}

void BarraScorrimento::sliderChange(SliderChange cambio) {
    if (cambio == SliderRangeChange || cambio == SliderStepsChange) {
        const Aspetto ora = aspetto();
        if (disegnata_ && ora == mostrato_) return;
        mostrato_ = ora;
    }
    QScrollBar::sliderChange(cambio);
}

// Recorded again at each paint, because value moves go straight to the base class and leave the
// snapshot outdated.
void BarraScorrimento::paintEvent(QPaintEvent* evento) {
    mostrato_ = aspetto();
    disegnata_ = true;
    QScrollBar::paintEvent(evento);
}
