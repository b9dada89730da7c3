#include "catalogue/FotoDaFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>
#include <cstring>

#include "core/Errori.h"

namespace FotoDaFile {

namespace {

QString nome(const QString& file) {
    return QFileInfo(file).fileName();
}

[[noreturn]] void rifiuta(const QString& testo) {
    throw Errore(NumeroErrore::ImmagineNonValida, testo);
}

// While a chosen file is decoded the reader refuses to make a picture larger than a whole
// decode of the largest picture allowed needs (4 bytes a point), whatever its header claims.
class LimiteMemoria {
public:
    LimiteMemoria() : prima_(QImageReader::allocationLimit()) {
        QImageReader::setAllocationLimit(static_cast<int>(kMassimoPuntiInteri * 4 / (1024 * 1024)) +
                                         1);
    }
    ~LimiteMemoria() { QImageReader::setAllocationLimit(prima_); }
    LimiteMemoria(const LimiteMemoria&) = delete;
    LimiteMemoria& operator=(const LimiteMemoria&) = delete;

private:
    int prima_;
};

[[noreturn]] void danneggiata(const QString& file) {
    rifiuta(QStringLiteral("L'immagine del file '%1' è danneggiata e non si può leggere.")
                .arg(nome(file)));
}

// The longest side a reduced photo starts from, and the sizes tried after it: a photo frame
// on screen is a few hundred points wide.
constexpr int kLati[] = {1024, 800, 640, 480, 320, 240, 160};
// Below this quality a smaller picture looks better than a larger one; the smallest size
// takes any quality.
constexpr int kQualitaBuona = 70;
constexpr int kQualitaMinima = 5;
constexpr int kQualitaMassima = 95;

QByteArray jpeg(const QImage& immagine, int qualita) {
    QByteArray dati;
    QBuffer b(&dati);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, "jpeg");
    w.setQuality(qualita);
    w.setOptimizedWrite(true);
    if (!w.write(immagine)) return {};
    return dati;
}

// The best quality from da to a whose JPEG fits; empty when not even the lowest does.
QByteArray migliorQualita(const QImage& immagine, int da, int a, qint64 massimo) {
    QByteArray migliore = jpeg(immagine, da);
    if (migliore.isEmpty() || migliore.size() > massimo) return {};
    // The size grows with the quality: halve the range between what fits and what does not.
    int sotto = da, sopra = a + 1;
    while (sopra - sotto > 1) {
        const int q = (sotto + sopra) / 2;
        QByteArray prova = jpeg(immagine, q);
        if (!prova.isEmpty() && prova.size() <= massimo) {
            sotto = q;
            migliore = std::move(prova);
        } else {
            sopra = q;
        }
    }
    return migliore;
}

}  // namespace

bool jpegCompleto(const QByteArray& dati) {
    const auto* p = reinterpret_cast<const uchar*>(dati.constData());
    const qsizetype n = dati.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
    qsizetype i = 2;
    while (true) {
        // Bytes before a marker are skipped, as the decoder does.
        while (i < n && p[i] != 0xFF) ++i;
        while (i < n && p[i] == 0xFF) ++i;
        if (i >= n) return false;
        const uchar marcatore = p[i++];
        if (marcatore == 0xD9) return true;
        if ((marcatore >= 0xD0 && marcatore <= 0xD7) || marcatore == 0x01) continue;
        if (i + 2 > n) return false;
        const qsizetype lunghezza = (qsizetype(p[i]) << 8) | p[i + 1];
        if (lunghezza < 2 || i + lunghezza > n) return false;
        i += lunghezza;
        if (marcatore != 0xDA) continue;
        // The coded data after a scan header, up to the next marker: 0xFF 0x00 is a coded
        // 0xFF, and the restart markers belong to the data.
        while (true) {
            const void* ff = std::memchr(p + i, 0xFF, static_cast<size_t>(n - i));
            if (!ff) return false;
            i = static_cast<const uchar*>(ff) - p;
            if (i + 1 >= n) return false;
            const uchar dopo = p[i + 1];
            if (dopo == 0x00 || dopo == 0xFF || (dopo >= 0xD0 && dopo <= 0xD7)) {
                ++i;
                continue;
            }
            break;
        }
    }
}

Esame esamina(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists() || !info.isFile())
        throw Errore(NumeroErrore::FileNonTrovato,
                     QStringLiteral("Impossibile trovare il file '%1'").arg(file));
    if (info.size() > kMassimoFile)
        rifiuta(QStringLiteral("Il file '%1' è di %2 Mbyte: è troppo grande per essere "
                               "un'immagine da caricare.")
                    .arg(nome(file), QLocale().toString(info.size() / (1024 * 1024))));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw Errore(NumeroErrore::FileNonTrovato,
                     QStringLiteral("Impossibile leggere il file '%1'").arg(file));
    Esame e;
    e.dati = f.read(kMassimoFile + 1);
    if (e.dati.size() > kMassimoFile)
        rifiuta(QStringLiteral("Il file '%1' è cambiato durante la lettura.").arg(nome(file)));

    QBuffer b(&e.dati);
    b.open(QIODevice::ReadOnly);
    // The bytes say what the picture is, never the name's extension.
    QImageReader lettore(&b);
    lettore.setDecideFormatFromContent(true);
    const QSize dimensioni = lettore.size();
    if (!lettore.canRead() || !dimensioni.isValid() || dimensioni.isEmpty())
        rifiuta(QStringLiteral("Il file '%1' non contiene un'immagine che il programma sa "
                               "leggere.")
                    .arg(nome(file)));
    e.formato = lettore.format();
    e.dimensioni = dimensioni;
    const qint64 punti = qint64(dimensioni.width()) * dimensioni.height();
    const qint64 massimo = lettore.supportsOption(QImageIOHandler::ScaledSize)
                               ? kMassimoPuntiRidotti
                               : kMassimoPuntiInteri;
    if (punti > massimo)
        rifiuta(QStringLiteral("L'immagine del file '%1' misura %2 x %3 punti: è troppo grande "
                               "per essere caricata.")
                    .arg(nome(file), QLocale().toString(dimensioni.width()),
                         QLocale().toString(dimensioni.height())));
    if (e.formato == "jpeg" && !jpegCompleto(e.dati))
        rifiuta(QStringLiteral("L'immagine del file '%1' è incompleta: il file è stato troncato "
                               "o danneggiato.")
                    .arg(nome(file)));
    return e;
}

void verificaLeggibile(const Esame& esame, const QString& file) {
    QByteArray copia = esame.dati;
    QBuffer b(&copia);
    b.open(QIODevice::ReadOnly);
    QImageReader lettore(&b, esame.formato);
    const LimiteMemoria limite;
    if (lettore.read().isNull()) danneggiata(file);
}

QByteArray riduci(const Esame& esame, const QString& file, qint64 massimo) {
    QByteArray copia = esame.dati;
    QBuffer b(&copia);
    b.open(QIODevice::ReadOnly);
    QImageReader lettore(&b, esame.formato);
    lettore.setAutoTransform(true);
    // Twice the largest size kept is decoded: enough to scale down smoothly, and a JPEG
    // reader decodes that straight from the file, in a fraction of the memory.
    const int lato = 2 * kLati[0];
    if (std::max(esame.dimensioni.width(), esame.dimensioni.height()) > lato)
        lettore.setScaledSize(esame.dimensioni.scaled(lato, lato, Qt::KeepAspectRatio));
    QImage immagine;
    {
        const LimiteMemoria limite;
        immagine = lettore.read();
    }
    if (immagine.isNull()) danneggiata(file);
    // A JPEG has no transparency: what was transparent shows white, as on a page.
    if (immagine.hasAlphaChannel()) {
        QImage piena(immagine.size(), QImage::Format_RGB32);
        piena.fill(Qt::white);
        QPainter(&piena).drawImage(0, 0, immagine);
        immagine = std::move(piena);
    }
    for (const int l : kLati) {
        const bool ultimo = l == kLati[std::size(kLati) - 1];
        const QImage ridotta =
            std::max(immagine.width(), immagine.height()) > l
                ? immagine.scaled(l, l, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                : immagine;
        const QByteArray dati = migliorQualita(ridotta, ultimo ? kQualitaMinima : kQualitaBuona,
                                               kQualitaMassima, massimo);
        if (!dati.isEmpty()) return dati;
    }
    rifiuta(QStringLiteral("Non è stato possibile ridurre l'immagine del file '%1' entro %2 "
                           "byte.")
                .arg(nome(file), QLocale().toString(massimo)));
}

}  // namespace FotoDaFile
