/*
 * Decodes stored pictures for a view and keeps the latest results in a list ordered by last use. A
 * request is first looked up by its bytes, view size and pixel ratio; a hit moves to the front, a
 * miss is decoded and put there. The list is a plain static with no lock, and QPixmap belongs to
 * the GUI thread, so calls must come from that thread.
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
    qreal rapporto;
    QPixmap immagine;
};

// A handful of small pictures: a few megabytes at most.
constexpr std::size_t kQuante = 16;

QPixmap decodifica(const QByteArray& dati, QSize vista, qreal rapporto) {
    QByteArray copia = dati;
    QBuffer buffer(&copia);
    QImageReader lettore(&buffer);
    const QSize originale = lettore.size();
    const QSize pixel = (QSizeF(vista) * rapporto).toSize();
    // Both sides must be larger: a 100x80 view at ratio 1.5 wants 150x120, so a 600x400 picture is
    // reduced while a 600x100 one keeps its own pixels and ratio.
    const bool ridotta = pixel.width() > 1 && pixel.height() > 1 && originale.isValid() &&
                         originale.width() > pixel.width() && originale.height() > pixel.height();
    if (ridotta) lettore.setScaledSize(pixel);
    QPixmap immagine = QPixmap::fromImage(lettore.read());
    if (ridotta) immagine.setDevicePixelRatio(rapporto);
    return immagine;
}

}  // namespace

QPixmap immagineDaMostrare(const QByteArray& dati, QSize vista, qreal rapporto) {
    if (dati.isEmpty()) return {};
    // Most recent first.
    static std::vector<Decodificata> recenti;
    for (auto it = recenti.begin(); it != recenti.end(); ++it) {
        if (it->vista != vista || it->rapporto != rapporto || it->dati.size() != dati.size() ||
            it->dati != dati)
            continue;
        Decodificata trovata = std::move(*it);
        recenti.erase(it);
        recenti.insert(recenti.begin(), std::move(trovata));
        return recenti.front().immagine;
    }
    QPixmap immagine = decodifica(dati, vista, rapporto);
    // Unreadable bytes are not kept, so they cannot push a good picture out.
    if (immagine.isNull()) return immagine;
    recenti.insert(recenti.begin(), Decodificata{dati, vista, rapporto, immagine});
    if (recenti.size() > kQuante) recenti.pop_back();
    return immagine;
}
