#pragma once

#include <QString>
#include <cstddef>

class QPainter;

// Whether a picture drawn once and then copied at a whole-pixel point lands on exactly the
// pixels that drawing it afresh with this painter would: a raster surface, whole-pixel offsets,
// nothing scaled, plain blending, full opacity, and the GUI thread (pixmaps live there).
bool copiaFedele(const QPainter* p);

// A key for Qt's pixmap cache made of whole numbers packed as they are, 16 bits to a character:
// it is built at every paint, and formatting numbers into text costs more than the copy it finds.
// The first number should set the caller's keys apart from anyone else's.
template <std::size_t N>
QString chiaveCopia(const qint64 (&campi)[N]) {
    return QString(reinterpret_cast<const QChar*>(campi), qsizetype(N * sizeof(qint64) / sizeof(QChar)));
}
