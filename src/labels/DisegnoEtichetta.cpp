#include "labels/DisegnoEtichetta.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace Code39 {

namespace {

// Indexed by character code. Start and stop share the pattern of the "*" character, which
// itself draws nothing: a text never holds a start or stop of its own.
struct Voce {
    char carattere;
    const char* modello;
};
constexpr Voce kTabella[] = {
    {'\x01', "1 1221"}, {'\x02', "1 1221"},                                        //
    {' ', "1 2121"},    {'$', "1 1 1 11"},  {'%', "11 1 1 1"}, {'+', "1 11 1 1"},  //
    {'-', "1 1122"},    {'.', "2 1121"},    {'/', "1 1 11 1"},                     //
    {'0', "11 221"},    {'1', "21 112"},    {'2', "12 112"},   {'3', "22 111"},    //
    {'4', "11 212"},    {'5', "21 211"},    {'6', "12 211"},   {'7', "11 122"},    //
    {'8', "21 121"},    {'9', "12 121"},                                           //
    {'A', "211 12"},    {'B', "121 12"},    {'C', "221 11"},   {'D', "112 12"},    //
    {'E', "212 11"},    {'F', "122 11"},    {'G', "111 22"},   {'H', "211 21"},    //
    {'I', "121 21"},    {'J', "112 21"},    {'K', "2111 2"},   {'L', "1211 2"},    //
    {'M', "2211 1"},    {'N', "1121 2"},    {'O', "2121 1"},   {'P', "1221 1"},    //
    {'Q', "1112 2"},    {'R', "2112 1"},    {'S', "1212 1"},   {'T', "1122 1"},    //
    {'U', "2 1112"},    {'V', "1 2112"},    {'W', "2 2111"},   {'X', "1 1212"},    //
    {'Y', "2 1211"},    {'Z', "1 2211"},
};

constexpr int kUltimoCodice = 90;

struct Tabella {
    const char* voci[kUltimoCodice + 1] = {};
    constexpr Tabella() {
        for (const Voce& v : kTabella) voci[static_cast<unsigned char>(v.carattere)] = v.modello;
    }
};
constexpr Tabella kModelli;

}  // namespace

QLatin1StringView modello(int codice) {
    if (codice < 0 || codice > kUltimoCodice || !kModelli.voci[codice]) return {};
    return QLatin1StringView(kModelli.voci[codice]);
}

int moduli(QLatin1StringView m) {
    int n = 0;
    for (const char c : m) n += c == '2' ? 3 : c == '1' ? 2 : 1;
    return n;
}

QList<int> simbolo(const QString& testo) {
    QList<int> codici;
    const QString maiuscolo = testo.toUpper();
    codici.reserve(maiuscolo.size() + 2);
    codici << kAvvio;
    for (const QChar c : maiuscolo) codici << (c.unicode() > kUltimoCodice ? 0 : c.unicode());
    codici << kArresto;
    return codici;
}

}  // namespace Code39

namespace {

constexpr double kTwipPerPixel = 15;
constexpr double kPixelPerPollice = 96;
// 96 dots per inch, in dots per metre, so that point sizes turn into the same pixels here as
// on the screen the labels were designed on.
constexpr int kPuntiPerMetro = 3780;

constexpr int kCimaBarre = 5;
constexpr double kXTesto = 5;
// However big the label font, the bars keep 5 mm of height: the text gives way to them.
constexpr double kAltezzaMinimaBarre = 5 / 25.4 * kPixelPerPollice;
// The label font is drawn no larger than the settings panel offers.
constexpr double kGrandezzaMassima = 72;
// A text line beside the size mark stops this far before it.
constexpr double kDistanzaTaglia = 3;
// The size mark's box: its right edge this far after its left, its bottom at 55.
constexpr double kLatoTaglia = 39;
// The size and the colour start this far inside the mark.
constexpr double kRientroTaglia = 4;
// A line too long for its room shrinks down to these sizes, then is cut short.
constexpr double kMinimoRighe = 5;
constexpr double kMinimoTaglia = 10;

int sommaModuli(const QList<int>& simbolo) {
    int n = 0;
    for (const int c : simbolo) n += Code39::moduli(Code39::modello(c));
    return n;
}

// Whole dots of the device for one module, as near one label pixel as they come without
// going much beyond it: 3 at 300 dpi, 2 at 203, 1 on the screen.
int puntiModulo(double scala) {
    return std::max(1, static_cast<int>(std::floor(scala + 0.1)));
}

// Dots of a wide element: two and a half narrow ones, or the whole dots just short of that
// (7 for 3). At exactly twice, a printer whose dots do not divide the narrow element evenly
// (a PDF printed at 203 dots per inch, say) prints narrow and wide elements too alike to be
// told apart. On the screen, one pixel and two.
int puntiLargo(int stretto) {
    return stretto == 1 ? 2 : 5 * stretto / 2;
}

// The bars of a code on a device: its narrow and wide elements in dots, where the size mark
// starts and where the label ends, in label pixels.
struct Barre {
    int stretto = 1;
    int largo = 2;
    double xMarca = kXTaglia;
    double larghezza = 1;
};

Barre barre(const QString& codice, double incrementoTwip, double scala) {
    Barre b;
    b.stretto = puntiModulo(scala);
    b.largo = puntiLargo(b.stretto);
    int punti = kMargineBarre * b.stretto;
    for (const int c : Code39::simbolo(codice))
        for (const char segno : Code39::modello(c))
            punti += segno == ' '   ? b.largo - b.stretto
                     : segno == '2' ? b.stretto + b.largo
                                    : 2 * b.stretto;
    // Where the bars come out longer than on the screen the mark moves on, to keep the
    // quiet zone (and the mark's line, drawn across its edge, out of it): the label widens.
    const double nominale = xTaglia(codice);
    const double dopoQuiete = (punti + Code39::kZonaQuiete * b.stretto) / scala;
    b.xMarca = dopoQuiete > nominale ? dopoQuiete + 0.5 : nominale;
    b.larghezza = larghezzaEtichetta(codice, incrementoTwip) + (b.xMarca - nominale);
    return b;
}

QFont carattere(const QString& nome, double punti) {
    QFont f(nome);
    f.setPointSizeF(std::max(0.5, punti));
    return f;
}

// One line of text, in label pixels.
struct Riga {
    QString testo;
    double punti = 0;
    double cima = 0;
    double altezza = 0;
    double ascesa = 0;
};

// Shrinks a text until it is no wider than its room, down to a smallest size; past that it
// is cut short with an ellipsis. Returns the size to draw it in.
double adatta(QString& testo, double punti, double minimo, double spazio, const QString& nome,
              const QPaintDevice* d, double scala) {
    for (int i = 0; i < 3; ++i) {
        const double larga = QFontMetricsF(carattere(nome, punti), d).horizontalAdvance(testo);
        if (larga <= spazio * scala || punti <= minimo) break;
        punti = std::max(minimo, punti * spazio * scala / larga * 0.98);
    }
    const QFontMetricsF fm(carattere(nome, punti), d);
    if (fm.horizontalAdvance(testo) > spazio * scala)
        testo = fm.elidedText(testo, Qt::ElideRight, std::max(0.0, spazio * scala));
    return punti;
}

}  // namespace

int xTaglia(const QString& codice) {
    return std::max(kXTaglia,
                    kMargineBarre + sommaModuli(Code39::simbolo(codice)) + Code39::kZonaQuiete);
}

double xTaglia(const QString& codice, int risoluzione) {
    return barre(codice, 0, risoluzione / kPixelPerPollice).xMarca;
}

int larghezzaEtichetta(const QString& codice, double incrementoTwip) {
    const int moduli = sommaModuli(Code39::simbolo(codice));
    // The bars as they were first laid out from x = 5, the closing module and one more; then
    // whatever the size mark was moved by, and the increment.
    const int barre = 5 + moduli + 2 * Code39::kModulo + (xTaglia(codice) - kXTaglia);
    const double twip = barre * kTwipPerPixel + incrementoTwip;
    const int larghezza = static_cast<int>(std::lround(twip / kTwipPerPixel));
    // The quiet zone after the bars is part of the label whatever the increment.
    return std::max({1, larghezza, kMargineBarre + moduli + Code39::kZonaQuiete});
}

QRectF ingombroEtichetta(double incrementoTwip, int altezza, int risoluzione) {
    const double cima = 1;  // the top of the size circle
    const Barre b = barre(QStringLiteral("00000"), incrementoTwip, risoluzione / kPixelPerPollice);
    return QRectF(kXTesto, cima, b.larghezza - kXTesto, altezza - cima);
}

void disegnaEtichetta(QPainter& p, const QPointF& origine, const TestiEtichetta& t,
                      const AspettoEtichetta& a, int altezza) {
    const QPaintDevice* d = p.device();
    const double scala = d->logicalDpiX() / kPixelPerPollice;  // dots per label pixel
    const Barre b = barre(t.codice, a.incrementoTwip, scala);
    const double xMarca = b.xMarca;
    const double larghezza = b.larghezza;
    // The label's corner on a whole dot, so that every bar edge falls on one.
    const int ox = static_cast<int>(std::lround(origine.x()));
    const int oy = static_cast<int>(std::lround(origine.y()));
    const auto dx = [&](double x) { return ox + x * scala; };
    const auto dy = [&](double y) { return oy + y * scala; };

    p.save();
    p.setClipRect(QRectF(ox, oy, larghezza * scala, altezza * scala));
    // Ink is black whatever the desktop's colours: the label is paper.
    QPen penna(Qt::black, scala);
    penna.setJoinStyle(Qt::MiterJoin);
    p.setPen(penna);
    p.setBrush(Qt::NoBrush);
    const auto misure = [&](double punti) {
        return QFontMetricsF(carattere(a.carattere, punti), d);
    };

    // The size mark, the size and the colour, and the rows they take.
    double cimaMarca = altezza;
    double fondoMarca = 0;
    const auto occupa = [&](double cima, double fondo) {
        cimaMarca = std::min(cimaMarca, cima);
        fondoMarca = std::max(fondoMarca, fondo);
    };
    switch (a.contorno) {
        case ContornoTaglia::Cerchio:
            p.drawEllipse(QPointF(dx(xMarca + 20), dy(21)), 20 * scala, 20 * scala);
            occupa(1, 41 + 1);
            break;
        case ContornoTaglia::Rettangolo:
            p.drawRect(QRectF(dx(xMarca), dy(5), kLatoTaglia * scala, 50 * scala));
            occupa(5, 55 + 1);
            break;
        case ContornoTaglia::Nessuno:
            break;
    }
    const double xTesti = xMarca + kRientroTaglia;
    const double fineTesti = a.contorno == ContornoTaglia::Nessuno
                                 ? larghezza - 1
                                 : xMarca + kLatoTaglia - kDistanzaTaglia + 1;
    double fondoTaglia = 7;
    if (!t.taglia.isEmpty()) {
        QString taglia = t.taglia;
        const double punti =
            adatta(taglia, 20, kMinimoTaglia, fineTesti - xTesti, a.carattere, d, scala);
        const QFontMetricsF fm = misure(punti);
        p.setFont(carattere(a.carattere, punti));
        p.drawText(QPointF(dx(xTesti), dy(7) + fm.ascent()), taglia);
        fondoTaglia = 7 + fm.height() / scala;
        occupa(7, fondoTaglia);
    }
    if (!t.colore.isEmpty()) {
        QString colore = t.colore;
        const QFontMetricsF fm = misure(5);
        if (fm.horizontalAdvance(colore) > (larghezza - 1 - xTesti) * scala)
            colore = fm.elidedText(colore, Qt::ElideRight, (larghezza - 1 - xTesti) * scala);
        const double cima = std::max(43.0, fondoTaglia);
        p.setFont(carattere(a.carattere, 5));
        p.drawText(QPointF(dx(xTesti), dy(cima) + fm.ascent()), colore);
        occupa(cima, cima + fm.height() / scala);
    }

    // The text lines under the bars, one below the other, the last at the bottom edge.
    const double grandezza =
        std::min(kGrandezzaMassima, a.grandezza > 0 ? a.grandezza : AspettoEtichetta().grandezza);
    QList<Riga> righe{
        {t.codice + QStringLiteral(" - ") + QStringLiteral("€ ") + t.prezzo, grandezza}};
    switch (a.contenuto) {
        case ContenutoEtichetta::Nome:
            righe.append({t.nome, grandezza});
            break;
        case ContenutoEtichetta::CodiceFornitore:
            righe.append({t.codiceFornitore, grandezza});
            break;
        case ContenutoEtichetta::Entrambi:
            righe.append({t.nome, 7});
            righe.append({t.marca + QLatin1Char(' ') + t.codiceFornitore, 7});
            break;
    }
    // A quarter of the line unit (1.6 times the code line's height) between the bars and the
    // text; all of it smaller when the bars would otherwise be shorter than their least.
    const double spazio = altezza - kCimaBarre - kAltezzaMinimaBarre;
    double fattore = 1;
    double serve = 0;
    for (int prova = 0; prova < 4; ++prova) {
        serve = 0;
        for (Riga& r : righe) {
            const QFontMetricsF fm = misure(r.punti * fattore);
            r.altezza = fm.height() / scala;
            r.ascesa = fm.ascent() / scala;
            serve += r.altezza;
        }
        serve += 0.4 * righe.first().altezza;
        if (serve <= spazio || spazio <= 0) break;
        fattore *= spazio / serve * 0.99;
    }
    const double fondoBarre = altezza - serve;
    double y = fondoBarre + 0.4 * righe.first().altezza;
    for (Riga& r : righe) {
        r.cima = y;
        y += r.altezza;
        const bool accanto = r.cima < fondoMarca && r.cima + r.altezza > cimaMarca;
        const double fine = accanto ? xMarca - kDistanzaTaglia : larghezza - 1;
        QString testo = r.testo;
        const double punti =
            adatta(testo, r.punti * fattore, std::min(kMinimoRighe, r.punti * fattore),
                   fine - kXTesto, a.carattere, d, scala);
        p.setFont(carattere(a.carattere, punti));
        // On the line's own baseline, whatever size it shrank to.
        p.drawText(QPointF(dx(kXTesto), dy(r.cima + r.ascesa)), testo);
    }

    // The bars, each on whole dots of the device.
    const int cima = static_cast<int>(std::lround(dy(kCimaBarre)));
    const int fondo = static_cast<int>(std::lround(dy(fondoBarre)));
    if (fondo > cima) {
        int x = ox + kMargineBarre * b.stretto;
        for (const int codice : Code39::simbolo(t.codice)) {
            for (const char segno : Code39::modello(codice)) {
                if (segno == ' ') {  // the space before the next bar is a wide one
                    x += b.largo - b.stretto;
                    continue;
                }
                x += b.stretto;  // the narrow space before every bar
                const int larga = segno == '2' ? b.largo : b.stretto;
                p.fillRect(QRect(x, cima, larga, fondo - cima), Qt::black);
                x += larga;
            }
        }
    }
    p.restore();
}

QImage disegnaEtichetta(const TestiEtichetta& t, const AspettoEtichetta& a, int altezza) {
    QImage img(larghezzaEtichetta(t.codice, a.incrementoTwip), std::max(1, altezza),
               QImage::Format_RGB32);
    img.setDotsPerMeterX(kPuntiPerMetro);
    img.setDotsPerMeterY(kPuntiPerMetro);
    img.fill(Qt::white);
    QPainter p(&img);
    disegnaEtichetta(p, QPointF(0, 0), t, a, altezza);
    return img;
}
