/*
 * Decodes a picture for a view and keeps the results in a short list, found again by the same
 * bytes and the same view size. A hit moves to the front, so the one dropped from the end is the
 * least recently used.
 */
#include "widgets/Immagine.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <vector>

namespace {

struct Decodificata {
    QByteArray dati;
    QSize vista;
    QPixmap immagine;
};

// A handful of small pictures: a few megabytes at most.
constexpr std::size_t kQuante = 16;

QPixmap decodifica(const QByteArray& dati, QSize vista) {
    QByteArray copia = dati;
    QBuffer buffer(&copia);
    QImageReader lettore(&buffer);
    const QSize originale = lettore.size();
    // Both sides must exceed the view's: for a view of 400 by 300, a picture of 800 by 600 is
    // reduced, one of 800 by 200 is decoded whole.
    if (vista.width() > 1 && vista.height() > 1 && originale.isValid() &&
        originale.width() > vista.width() && originale.height() > vista.height())
        lettore.setScaledSize(vista);
    return QPixmap::fromImage(lettore.read());
}

}  // namespace

QPixmap immagineDaMostrare(const QByteArray& dati, QSize vista) {
    if (dati.isEmpty()) return {};
    // Most recent first.
    static std::vector<Decodificata> recenti;
    for (auto it = recenti.begin(); it != recenti.end(); ++it) {
        if (it->vista != vista || it->dati.size() != dati.size() || it->dati != dati) continue;
        // Taken out before the erase, which invalidates the iterator.
        Decodificata trovata = std::move(*it);
        recenti.erase(it);
        recenti.insert(recenti.begin(), std::move(trovata));
        return recenti.front().immagine;
    }
    QPixmap immagine = decodifica(dati, vista);
    // Bytes that cannot be decoded take no place in the list.
    if (immagine.isNull()) return immagine;
    recenti.insert(recenti.begin(), Decodificata{dati, vista, immagine});
    if (recenti.size() > kQuante) recenti.pop_back();
    return immagine;
}
