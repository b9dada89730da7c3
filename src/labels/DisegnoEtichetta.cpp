#include "labels/DisegnoEtichetta.h"

#include <QFontMetricsF>
#include <QPainter>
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
// 96 dots per inch, in dots per metre, so that point sizes turn into the same pixels here as
// on the screen the labels were designed on.
constexpr int kPuntiPerMetro = 3780;

// Where the bars end: the last module drawn, before the closing white module.
int fineBarre(const QList<int>& simbolo) {
    int x = kMargineBarre;
    for (const int c : simbolo) x += Code39::moduli(Code39::modello(c)) * Code39::kModulo;
    return x;
}

// Text with its top left corner at (x, y), as the pen of the label surface writes it.
// Returns the top of the next text line.
double scrivi(QPainter& p, double x, double y, const QString& testo) {
    const QFontMetricsF fm(p.font(), p.device());
    p.drawText(QPointF(x, y + fm.ascent()), testo);
    return y + fm.height();
}

void grandezza(QPainter& p, double punti) {
    QFont f = p.font();
    f.setPointSizeF(punti);
    p.setFont(f);
}

}  // namespace

int larghezzaEtichetta(const QString& codice, double incrementoTwip) {
    const int x = fineBarre(Code39::simbolo(codice)) + Code39::kModulo;  // the closing module
    const double twip = (x + Code39::kModulo) * kTwipPerPixel + incrementoTwip;
    return std::max(1, static_cast<int>(std::lround(twip / kTwipPerPixel)));
}

QImage disegnaEtichetta(const TestiEtichetta& t, const AspettoEtichetta& a, int altezza) {
    QImage img(larghezzaEtichetta(t.codice, a.incrementoTwip), std::max(1, altezza),
               QImage::Format_RGB32);
    img.setDotsPerMeterX(kPuntiPerMetro);
    img.setDotsPerMeterY(kPuntiPerMetro);
    img.fill(Qt::white);

    QPainter p(&img);
    // Ink is black whatever the desktop's colours: the label is paper.
    p.setPen(Qt::black);
    QFont f(a.carattere);
    f.setPointSizeF(a.grandezza > 0 ? a.grandezza : 8);
    p.setFont(f);

    const double unita = 1.6 * QFontMetricsF(f, &img).height();
    const int cimaBarre = 5;
    const double fondo = altezza - 1.5 * unita;
    const int fondoBarre = static_cast<int>(std::lround(fondo));

    // Boxes in exact colours, one module wide for every narrow element.
    const auto box = [&](int x, int larghezza, const QColor& colore) {
        if (fondoBarre > cimaBarre)
            p.fillRect(QRect(x, cimaBarre, larghezza, fondoBarre - cimaBarre), colore);
    };
    const QColor bianco(255, 255, 255);
    const QColor nero(0, 0, 0);
    int x = kMargineBarre;
    for (const int codice : Code39::simbolo(t.codice)) {
        for (const char segno : Code39::modello(codice)) {
            box(x, Code39::kModulo, bianco);
            x += Code39::kModulo;
            if (segno == '1') {
                box(x, Code39::kModulo, nero);
                x += Code39::kModulo;
            } else if (segno == '2') {
                box(x, 2 * Code39::kModulo, nero);
                x += 2 * Code39::kModulo;
            }
        }
    }
    box(x, Code39::kModulo, bianco);

    const double riga2 = scrivi(p, 5, fondo + 0.25 * unita,
                                t.codice + QStringLiteral(" - ") + QStringLiteral("€ ") + t.prezzo);
    switch (a.contenuto) {
        case ContenutoEtichetta::Nome:
            scrivi(p, 5, riga2, t.nome);
            break;
        case ContenutoEtichetta::CodiceFornitore:
            scrivi(p, 5, riga2, t.codiceFornitore);
            break;
        case ContenutoEtichetta::Entrambi:
            grandezza(p, 7);
            scrivi(p, 5, fondo + 0.75 * unita, t.nome);
            scrivi(p, 5, fondo + 1.1 * unita, t.marca + QLatin1Char(' ') + t.codiceFornitore);
            break;
    }

    switch (a.contorno) {
        case ContornoTaglia::Cerchio:
            p.drawEllipse(QPoint(121, 21), 20, 20);
            break;
        case ContornoTaglia::Rettangolo:
            p.drawRect(QRect(101, 5, 140 - 101, 55 - 5));  // corners (101, 5) and (140, 55)
            break;
        case ContornoTaglia::Nessuno:
            break;
    }
    grandezza(p, 20);
    scrivi(p, 105, 7, t.taglia);
    grandezza(p, 5);
    scrivi(p, 105, 43, t.colore);
    return img;
}
