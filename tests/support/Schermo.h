#pragma once

#include <QImage>

class QWidget;

// What a shown window holds in a widget's place, read back from the window's surface through
// the screen: the pixels the user sees, not a fresh drawing (QWidget::grab draws the widget
// again). In 32-bit RGB, to compare with QWidget::grab().toImage() converted the same way.
QImage schermoDi(const QWidget* parte);
