/*
 * Maps the widget's rectangle into its window's coordinates, because grabWindow() measures its
 * offsets from the window's own top left corner.
 */
#include "support/Schermo.h"

#include <QPixmap>
#include <QScreen>
#include <QWidget>

QImage schermoDi(const QWidget* parte) {
    const QWidget* finestra = parte->window();
    const QRect dove(parte->mapTo(finestra, QPoint(0, 0)), parte->size());
    return finestra->screen()
        ->grabWindow(finestra->winId(), dove.x(), dove.y(), dove.width(), dove.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}
