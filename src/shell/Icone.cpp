/*
 * Draws the program's icons and a padlock with vector shapes, so no image files are needed. The
 * two program icons share one drawing with their colours swapped, and transparent pixmaps keep the
 * area around the shapes clear.
 */
#include "shell/Icone.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QPixmap disegnaIcona(int lato, const QColor& fondo, const QColor& segno) {
    QPixmap p(lato, lato);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // Coordinates are laid out on a 32-unit square. At 48 pixels u is 1.5, so the plate runs from
    // 1.5 to 46.5.
    const qreal u = lato / 32.0;
    g.setPen(Qt::NoPen);
    g.setBrush(fondo);
    g.drawRoundedRect(QRectF(1 * u, 1 * u, 30 * u, 30 * u), 7 * u, 7 * u);
    // A shoe's outline: sole, heel and upper.
    QPainterPath scarpa;
    scarpa.moveTo(6 * u, 12 * u);
    scarpa.lineTo(12 * u, 12 * u);
    scarpa.cubicTo(14 * u, 17 * u, 19 * u, 18 * u, 25 * u, 19 * u);
    scarpa.cubicTo(28 * u, 20 * u, 28 * u, 24 * u, 26 * u, 24 * u);
    scarpa.lineTo(6 * u, 24 * u);
    scarpa.closeSubpath();
    g.setBrush(segno);
    g.drawPath(scarpa);
    g.setBrush(fondo);
    // A thin strip in the background colour separates the sole from the upper.
    g.drawRect(QRectF(6 * u, 22 * u, 21 * u, 0.8 * u));
    return p;
}

QIcon icona(const QColor& fondo, const QColor& segno) {
    QIcon i;
    // Each size is drawn anew, which keeps edges sharper than scaling one pixmap.
    for (int lato : {16, 24, 32, 48, 64}) i.addPixmap(disegnaIcona(lato, fondo, segno));
    return i;
}

}  // namespace

QIcon iconaProgramma() {
    return icona(QColor(0x1f, 0x3a, 0x68), QColor(0xf2, 0xc1, 0x4e));
}

QIcon iconaProgrammaAccesa() {
    return icona(QColor(0xf2, 0xc1, 0x4e), QColor(0x1f, 0x3a, 0x68));
}

QPixmap lucchetto(bool aperto) {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The shackle, lifted and turned aside when open.
    g.setPen(QPen(QColor(0x60, 0x60, 0x60), 3.5, Qt::SolidLine, Qt::RoundCap));
    g.setBrush(Qt::NoBrush);
    QPainterPath arco;
    const qreal alto = aperto ? 3 : 6;
    arco.moveTo(10, 15);
    arco.lineTo(10, alto + 6);
    // Starts at the left and sweeps clockwise over the top to the right side.
    arco.arcTo(QRectF(10, alto, 12, 12), 180, -180);
    // The body, drawn later, starts at y 14. Closed, this leg reaches 15 and is hidden under it;
    // open, it stops at 3 + 8 = 11 and leaves a gap.
    arco.lineTo(22, aperto ? alto + 8 : 15);
    g.drawPath(arco);
    g.setPen(Qt::NoPen);
    g.setBrush(aperto ? QColor(0x3c, 0x9a, 0x4a) : QColor(0xc8, 0x9b, 0x1e));
    g.drawRoundedRect(QRectF(6, 14, 20, 15), 3, 3);
    g.setBrush(QColor(0x30, 0x30, 0x30));
    g.drawEllipse(QRectF(14, 18, 4, 4));
    g.drawRect(QRectF(15.2, 21, 1.6, 4));
    return p;
}
