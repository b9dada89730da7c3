#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// A picture file chosen for a product, read and checked before anything is stored, and
// brought down to the size the photo file accepts when it is larger (a phone's photo).
namespace FotoDaFile {

// Files larger than this are not read at all: no photo comes near it.
constexpr qint64 kMassimoFile = 64LL * 1024 * 1024;
// Pictures are decoded only up to these many points: a reader that can decode a smaller copy
// straight from the file (JPEG) needs little memory whatever the size; others decode whole.
constexpr qint64 kMassimoPuntiRidotti = 250'000'000;
constexpr qint64 kMassimoPuntiInteri = 36'000'000;

struct Esame {
    QByteArray dati;     // the file's bytes
    QSize dimensioni;    // as the file gives them, before any turn
    QByteArray formato;  // "jpeg", "png", ...
};

// Reads the file and checks, from its header and its structure, that it holds a whole
// picture of a format the program reads and of dimensions it can decode. Throws Errore
// (481, with an Italian description naming the file; 53 when it cannot be read).
Esame esamina(const QString& file);

// Decodes the picture whole: Errore 481 when it cannot be (damaged data).
void verificaLeggibile(const Esame& esame, const QString& file);

// The picture as a JPEG of at most massimo bytes: decoded at a reduced size, turned upright
// by the orientation its file records, at the largest size that still takes a good quality,
// and at the best quality that fits there. Throws Errore 481.
QByteArray riduci(const Esame& esame, const QString& file, qint64 massimo);

// True when the bytes are a JPEG whose data run to its end marker (a file cut short is not).
// What follows the end marker (a phone's motion photo, for instance) is not looked at.
bool jpegCompleto(const QByteArray& dati);

}  // namespace FotoDaFile
