#pragma once

#include <QString>
#include <QVariant>

#include "data/Schema.h"

// A value given for a field (typed by the user as text, or set by code) turned into the
// file's own encoding of the field's kind: money "12,50" into ten-thousandths, a date
// "15/12/2026" into "2026-12-15", an empty text into an empty field. Throws Errore
// (type mismatch) when the text is not a value of that kind. Counters are passed through.
QVariant valoreDaMemorizzare(const Campo& campo, const QVariant& valore);

// How a bound field is shown in its widget and read back from it.
enum class FormatoCampo {
    Testo,
    Codice,  // "00000"
    Euro,    // "##,##0.00"
    Intero,
    Data,      // dd/mm/yyyy
    Immagine,  // a picture field, shown stretched in a QLabel
};

// A value as the file stores it (money in ten-thousandths, dates "YYYY-MM-DD"), shown in the
// format; empty for an empty value or a picture.
QString testoCampo(FormatoCampo formato, const QVariant& valore);
