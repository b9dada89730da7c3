#pragma once

#include <QVariant>

#include "data/Schema.h"

// A value given for a field (typed by the user as text, or set by code) turned into the
// file's own encoding of the field's kind: money "12,50" into ten-thousandths, a date
// "15/12/2026" into "2026-12-15", an empty text into an empty field. Throws Errore
// (type mismatch) when the text is not a value of that kind. Counters are passed through.
QVariant valoreDaMemorizzare(const Campo& campo, const QVariant& valore);
