#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QSize>

// A stored picture as a view of the given size shows it on a screen of the given pixel ratio:
// one larger than the view's device pixels is decoded straight at that many pixels (what the
// eye gets anyway, and far cheaper) and marked with the ratio, so that it covers the view to
// the pixel; a smaller one as it is. The last few pictures are kept decoded, because a card or
// a counter shows the same photos again and again. Empty or unreadable bytes give a null
// pixmap.
QPixmap immagineDaMostrare(const QByteArray& dati, QSize vista, qreal rapporto);
