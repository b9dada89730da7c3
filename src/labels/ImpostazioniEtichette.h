#pragma once

#include <QString>
#include <functional>
#include <optional>

// The label settings of the settings store: where the labels fall on the page and how their
// text looks. Stored as text in the user's locale ("5,2" in Italian); a missing value, or one
// that is not a number, reads as its default.
struct ImpostazioniEtichette {
    // The margins centre the 4 x 11 labels on an A4 page, inside the few millimetres a
    // printer cannot reach; with 15 and 25 the fourth column and the eleventh row fell off it.
    double margineSuperiore = 4;  // millimetres
    double margineSinistro = 7;   // millimetres
    double larghezza = 5.2;       // centimetres from one column's left edge to the next
    double altezza = 2.7;         // centimetres from one row's top edge to the next
    QString carattere = QStringLiteral("Arial");
    double grandezza = 8;     // points
    double incremento = 700;  // twips added to each label's width
    // The width of an A4 page, in twips: no increment goes beyond it either way.
    static constexpr double kIncrementoMassimo = 11906;

    // Reads the seven values, each at once (nothing is cached between reads).
    static ImpostazioniEtichette leggi();
    // The values as these texts would read, by the name of each in the store: the settings
    // panel's boxes before they are stored.
    using Lettore = std::function<QString(const QString& nome)>;
    static ImpostazioniEtichette daTesti(const Lettore& testo);
    // Only the font and the increment, which every label drawn reads.
    static ImpostazioniEtichette leggiCarattere();
};

// Names of the values in the store.
namespace NomeImpostazione {
inline QString margineSuperiore() {
    return QStringLiteral("Margine_Superiore");
}
inline QString margineSinistro() {
    return QStringLiteral("Margine_Sinistro");
}
inline QString larghezzaEtichetta() {
    return QStringLiteral("LarghezzaEtichetta");
}
inline QString altezzaEtichetta() {
    return QStringLiteral("AltezzaEtichetta");
}
inline QString carattereNome() {
    return QStringLiteral("CarattereNome");
}
inline QString carattereSize() {
    return QStringLiteral("CarattereSize");
}
inline QString valoreIncremento() {
    return QStringLiteral("ValoreIncremento");
}
inline QString primaEtichettaLibera() {
    return QStringLiteral("PrimaEtichettaLibera");
}
}  // namespace NomeImpostazione

// The first free cell of the paper sheet in the printer, 1 to 44 (1 when unset or not a
// cell): where labels handed over to the sheet begin.
int leggiPrimaLibera();
void scriviPrimaLibera(int cella);

// A stored number: in the user's locale, or with a point; never with thousands separators.
// nullopt when the text is not a number.
std::optional<double> numeroImpostazione(const QString& testo);

// A number as the settings panel shows it: the user's locale, no grouping, as few decimals
// as it needs ("5,2", "15", "700").
QString testoNumero(double valore);
