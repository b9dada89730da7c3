#pragma once

#include <QImage>
#include <QLatin1StringView>
#include <QString>

// The label image: a Code 39 barcode of the product code, the line with code and price, the
// name and/or the supplier's code, and the size with its colour. Every measure is in pixels
// of a 96-dots-per-inch surface (15 twips to the pixel), so that a printed label has the
// same physical size on every machine.

namespace Code39 {

// Pixels of a narrow element; a wide one is two.
constexpr int kModulo = 1;
// Character codes standing for the start and the stop character of every symbol.
constexpr int kAvvio = 1;
constexpr int kArresto = 2;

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
// Where the bars start.
constexpr int kMargineBarre = 5;

// Width of the image for a code text: the bars, one white module, one more module, and the
// increment (in twips, rounded to the nearest pixel). At least one pixel.
int larghezzaEtichetta(const QString& codice, double incrementoTwip);

// Draws one label on a white image of the given height at 96 dots per inch.
QImage disegnaEtichetta(const TestiEtichetta& testi, const AspettoEtichetta& aspetto, int altezza);
