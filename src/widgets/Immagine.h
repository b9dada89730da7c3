#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QSize>

// A stored picture as a view of the given size shows it: one larger than the view is decoded
// straight at the view's size (what the eye gets anyway, and far cheaper); a smaller one as it
// is. The last few pictures are kept decoded, because a card or a counter shows the same
// photos again and again. Empty or unreadable bytes give a null pixmap.
QPixmap immagineDaMostrare(const QByteArray& dati, QSize vista);
