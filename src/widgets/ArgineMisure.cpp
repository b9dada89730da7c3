#include "widgets/ArgineMisure.h"

#include <QEvent>

ArgineMisure::ArgineMisure(QWidget* contenuto, QWidget* parent)
    : QWidget(parent), contenuto_(contenuto) {
    contenuto_->setParent(this);
    contenuto_->move(0, 0);
    contenuto_->show();
    adotta(leggi());
}

ArgineMisure::Misure ArgineMisure::leggi() const {
    return {contenuto_->sizeHint(), contenuto_->minimumSizeHint(), contenuto_->minimumSize(),
            contenuto_->maximumSize(), contenuto_->sizePolicy()};
}

void ArgineMisure::adotta(const Misure& misure) {
    misure_ = misure;
    setMinimumSize(misure.minima);
    setMaximumSize(misure.massima);
    setSizePolicy(misure.politica);
    updateGeometry();  // the layout above reads the new hints
}

// Hidden, the holder hears nothing of the held widget (no request reaches a hidden widget): its
// hints are read live, as the layout above reads them when the window shows.
QSize ArgineMisure::sizeHint() const {
    return isVisible() ? misure_.suggerita : contenuto_->sizeHint();
}

QSize ArgineMisure::minimumSizeHint() const {
    return isVisible() ? misure_.minimaSuggerita : contenuto_->minimumSizeHint();
}

bool ArgineMisure::hasHeightForWidth() const {
    return contenuto_->hasHeightForWidth();
}

int ArgineMisure::heightForWidth(int larghezza) const {
    return contenuto_->heightForWidth(larghezza);
}

bool ArgineMisure::event(QEvent* evento) {
    // The held widget changed something of its sizes, or only said it might have: this holder
    // has no layout, so the request stops here unless the sizes really changed.
    if (evento->type() == QEvent::LayoutRequest) {
        const Misure ora = leggi();
        if (!(ora == misure_)) adotta(ora);
        return true;
    }
    return QWidget::event(evento);
}

void ArgineMisure::showEvent(QShowEvent* evento) {
    // What changed while hidden: the hints were read live; the limits and policy are taken now.
    const Misure ora = leggi();
    if (ora.minima != misure_.minima || ora.massima != misure_.massima ||
        ora.politica != misure_.politica)
        adotta(ora);
    else
        misure_ = ora;
    QWidget::showEvent(evento);
}

void ArgineMisure::resizeEvent(QResizeEvent* evento) {
    contenuto_->setGeometry(rect());
    QWidget::resizeEvent(evento);
}
