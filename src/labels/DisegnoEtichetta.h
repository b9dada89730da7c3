#pragma once

#include <QImage>
#include <QLatin1StringView>
#include <QRectF>
#include <QString>

class QPainter;

// The label image: a Code 39 barcode of the product code, the line with code and price, the
// name and/or the supplier's code, and the size with its colour. Measures are in pixels of
// the label, 1/96 inch (15 twips to the pixel), so that a printed label has the same physical
// size on every machine; the preview shows them as they are, a printer draws them at its own
// resolution.

namespace Code39 {

// Pixels of a narrow element on the preview; a wide one is two. On paper a wide element is
// two and a half narrow ones, on whole dots of the printer.
constexpr int kModulo = 1;
// Character codes standing for the start and the stop character of every symbol.
constexpr int kAvvio = 1;
constexpr int kArresto = 2;
// Modules of white a reader needs on each side of the bars.
constexpr int kZonaQuiete = 10;

// The pattern of one character code (0 to 90): its five bars from left to right, "1" narrow
// and "2" wide, with a blank between two bars where the space between them is wide. Codes
// without a Code 39 character, and every code outside 0-90, have the empty pattern.
QLatin1StringView modello(int codice);

// Modules that one pattern takes: 13 for every Code 39 character, 0 for the empty pattern.
int moduli(QLatin1StringView modello);

// The character codes of the symbol for a text: start, the text in upper case, stop. A
// character above code 90 counts as code 0 (it draws nothing).
QList<int> simbolo(const QString& testo);

}  // namespace Code39

enum class ContenutoEtichetta { Nome, CodiceFornitore, Entrambi };
enum class ContornoTaglia { Cerchio, Rettangolo, Nessuno };

// What one label shows, as the label window's panels hold it.
struct TestiEtichetta {
    QString codice;  // characters 1 to 5 of the cell, as they stand
    QString prezzo;  // the cell from its sixth character on
    QString nome;
    QString codiceFornitore;
    QString marca;
    QString taglia;
    QString colore;
};

// How the labels look: the font and the width increment from the settings, the content and
// the size mark from the label window's options.
struct AspettoEtichetta {
    QString carattere = QStringLiteral("Arial");
    double grandezza = 8;         // points
    double incrementoTwip = 700;  // added to the width after the bars
    ContenutoEtichetta contenuto = ContenutoEtichetta::Entrambi;
    ContornoTaglia contorno = ContornoTaglia::Nessuno;
};

// Heights of the surfaces the label window draws on.
constexpr int kAltezzaAnteprima = 89;  // 1335 twips
constexpr int kAltezzaStampa = 70;     // 1050 twips
// Where the walk over the bars starts: the start character's leading narrow space then
// completes the quiet zone before the first bar.
constexpr int kMargineBarre = Code39::kZonaQuiete - 1;
// Left edge of the size mark when the bars leave room for it; further right when they do not.
constexpr int kXTaglia = 101;

// Width of the image for a code text: the bars, one white module, one more module, the room
// the size mark was moved by to keep the quiet zone, and the increment (in twips, rounded to
// the nearest pixel). At least one pixel.
int larghezzaEtichetta(const QString& codice, double incrementoTwip);

// Where the size mark starts for a code text: 10 modules after the last bar, and never
// before kXTaglia. On a device of the given dots per inch, whose bars may come out longer.
int xTaglia(const QString& codice);
double xTaglia(const QString& codice, int risoluzione);

// The part of a label with a five-character code where something may be drawn, in label
// pixels from its top left corner, on a device of the given dots per inch: from the top of
// the size circle and the left of the text lines to the right and bottom edges of the label.
QRectF ingombroEtichetta(double incrementoTwip, int altezza, int risoluzione = 96);

// Draws one label with its top left corner at origine, in the painter's device coordinates
// (no transform): text and outlines as vectors at the device's resolution, each bar on whole
// dots of the device. Nothing is drawn outside the label's rectangle.
void disegnaEtichetta(QPainter& p, const QPointF& origine, const TestiEtichetta& testi,
                      const AspettoEtichetta& aspetto, int altezza);

// Draws one label on a white image of the given height at 96 dots per inch.
QImage disegnaEtichetta(const TestiEtichetta& testi, const AspettoEtichetta& aspetto, int altezza);
