#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "core/Denaro.h"

// Numbers, money and dates shown and read in the user's locale (QLocale()): decimal comma
// and day/month/year in Italian settings.
namespace Formato {

// "#,##0.00": grouped thousands, two decimals.
QString euro(Denaro importo);
// "#,##0": grouped thousands, no decimals.
QString intero(qint64 n);
// "00000": product codes.
QString codice(qint64 codice);
// The lira equivalent at the fixed rate 1936.27: "#,##0" followed by " lire".
QString lire(Denaro importo);
// dd/mm/yyyy
QString data(const QDate& d);
// The size of a file for the shop owner: "512 KB" below a megabyte, "12,3 MB" above.
QString dimensione(qint64 byte);

// Reads an amount typed in the user's locale ("1.234,50", "12,5", "12"); a currency sign
// and blanks around it are ignored. nullopt when it is not an amount.
std::optional<Denaro> leggiEuro(const QString& testo);
// Reads a number whatever the decimal separator of the locale; nullopt when not a number.
std::optional<double> leggiNumero(const QString& testo);
// Reads a whole number; nullopt when the text is not one.
std::optional<qint64> leggiIntero(const QString& testo);
// Reads a day/month/year date; an invalid QDate when it is not one.
QDate leggiData(const QString& testo);

}  // namespace Formato
