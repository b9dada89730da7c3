#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/Denaro.h"

// Lists as spreadsheets in Italy write them: fields separated by semicolons, text in UTF-8
// (with or without the byte order mark), decimal comma, dates day/month/year.
namespace Csv {

// One record of the file with the line it starts on (1 for the first line), so that an
// error names the row the spreadsheet shows.
struct Riga {
    int linea = 0;
    QStringList campi;
};

// Splits a whole file into records: quoted fields may hold semicolons, quotes doubled and
// line ends; CR LF, LF or CR end a record; blank lines are skipped. Throws Errore when the
// text is not UTF-8 or a quote is left open (naming the line).
QList<Riga> leggi(const QByteArray& dati);

// A file a spreadsheet opens with its accents: byte order mark, CR LF line ends, fields
// quoted when they hold a semicolon, a quote, a line end or blanks at their ends.
QByteArray scrivi(const QList<QStringList>& righe);

// 1234,5 euro as "1234,50": two decimals at least, more only when the amount has them,
// no grouping of thousands (a spreadsheet reads it as a number).
QString importo(Denaro d);
// "1234,50", "1.234,50", "12", "-3,5", "12.50" (a lone point before one, two or four
// digits is a decimal point); nullopt when it is not an amount or has more than four
// decimals.
std::optional<Denaro> leggiImporto(const QString& testo);
// dd/mm/yyyy
QString data(const QDate& d);
// "d/m/yyyy" with one or two digits for day and month; an invalid QDate otherwise.
QDate leggiData(const QString& testo);
// A whole number, optionally signed; nullopt otherwise.
std::optional<qint64> leggiIntero(const QString& testo);

}  // namespace Csv
