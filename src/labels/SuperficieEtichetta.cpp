/*
 * Keeps a label picture in an image of its own and copies it to the widget at every paint, so the
 * drawing methods only change that image and request a repaint.
 */
#include "labels/SuperficieEtichetta.h"

#include <QPainter>

SuperficieEtichetta::SuperficieEtichetta(const QString& nome, int altezza, int larghezza,
                                         QWidget* parent)
    : QWidget(parent), altezza_(altezza) {
    setObjectName(nome);
    immagine_ = QImage(larghezza, altezza, QImage::Format_RGB32);
    immagine_.fill(Qt::white);
    setFixedSize(immagine_.size());
}

void SuperficieEtichetta::impostaImmagine(const QImage& immagine) {
    immagine_ = immagine;
    // The widget follows the new image in both directions, but altezza_ keeps the value given at
    // construction.
    setFixedSize(immagine_.size());
    update();
}

void SuperficieEtichetta::dipingi(const QImage& immagine) {
    QPainter p(&immagine_);
    p.drawImage(0, 0, immagine);
    p.end();
    update();
}

void SuperficieEtichetta::pulisci() {
    immagine_.fill(Qt::white);
    update();
}

void SuperficieEtichetta::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, immagine_);
}
