#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <optional>

#include "core/Denaro.h"

class QIODevice;

// Lists as spreadsheets in Italy write them: fields separated by semicolons, text in UTF-8
// (with or without the byte order mark), decimal comma, dates day/month/year. Files are read
// and written record by record, so that a list of any length takes the same memory.
namespace Csv {

// One record of the file with the line it starts on (1 for the first line), so that an
// error names the row the spreadsheet shows.
struct Riga {
    int linea = 0;
    QStringList campi;
};

// Splits a file into records: quoted fields may hold separators, quotes doubled and line
// ends; CR LF, LF or CR end a record; blank lines are skipped. The separator is the one the
// first record uses: ";" as written here, or the tab or comma a spreadsheet may save with.
class Lettore {
public:
    explicit Lettore(QIODevice& ingresso);

    // The next record; false at the end of the file. Throws Errore when the text is not
    // UTF-8 (naming the row) or a quote is left open (naming the line it opens on).
    bool prossima(Riga& riga);

private:
    bool riempi();
    void scegliSeparatore();

    QIODevice& in_;
    QByteArray blocco_;
    qsizetype pos_ = 0;
    char separatore_ = 0;
    int linea_ = 1;
    QByteArray campo_;
    QList<QByteArray> campi_;
    QStringDecoder utf8_;
};

// Every record of a whole file (as Lettore reads them).
QList<Riga> leggi(const QByteArray& dati);

// Writes a file a spreadsheet opens with its accents: byte order mark, CR LF line ends.
// A field is quoted when it holds a separator a spreadsheet may split on (semicolon, comma,
// tab), a quote, a line end or blanks at its ends, so that an amount with its decimal comma
// stays one cell whatever separators the spreadsheet is told to use.
class Scrittore {
public:
    explicit Scrittore(QIODevice& uscita);

    // A text field, with formulas neutralised (see neutralizza).
    void testo(QByteArrayView utf8);
    void testo(const QString& t) { testo(QByteArrayView(t.toUtf8())); }
    // A field written as it is: numbers, dates, amounts.
    void valore(QByteArrayView ascii);
    void intero(qint64 n);
    void importo(Denaro d);
    void vuoto();
    void fineRiga();
    // Writes what is left in the buffer. Throws Errore when the device refuses it.
    void chiudi();

private:
    void separa();
    void svuotaSePieno();

    QIODevice& out_;
    QByteArray buf_;
    bool primoCampo_ = true;
};

// A text that a spreadsheet would run as a formula (it starts, past any apostrophes, with
// "=", "+", "-", "@", a tab or a carriage return) is written behind an apostrophe, which
// spreadsheets take as "this is text"; leggiTesto takes that one apostrophe off again, so
// any text comes back as it was.
bool daNeutralizzare(QStringView testo);
QString leggiTesto(const QString& campo);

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
