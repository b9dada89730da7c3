#pragma once

#include <QStringList>
#include <optional>

class Connessione;

// The lists the product-list window offers, and the supplier behind a surname.
namespace Report {

// Suppliers' surnames, in alphabetical order; two suppliers of the same surname show twice.
QStringList cognomiFornitori(const Connessione& c);
// The code of the first supplier (in the order they were recorded) with that surname.
std::optional<qint64> codiceFornitore(const Connessione& c, const QString& cognome);
// Sizes in alphabetical order; seasons in the order the lists keep them.
QStringList taglie(const Connessione& c);
QStringList stagioni(const Connessione& c);

}  // namespace Report
