#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

// Text compared without regard to case, accented letters included ("È" and "è" are equal),
// the same way everywhere: the SQL function minuscole(x) gives the folded text, and the
// collation "minuscole" (declared on the text fields of both files) compares two texts by
// their folded forms, in code point order. Registered on every connection to the files.

// The folded form of a text: its Unicode lower case.
QString minuscole(const QString& testo);
// The same folded form of n bytes of UTF-8, as UTF-8 (invalid sequences read as U+FFFD).
QByteArray minuscoleUtf8(const char* testo, int n);

// -1, 0 or 1: the order of two UTF-8 texts by their folded forms. Two texts that differ
// only in case are equal, so the order is the same in every index built with it.
int confrontaMinuscole(const char* a, int na, const char* b, int nb);

// Registers the function and the collation on an open connection; an engine code.
int registraMinuscole(sqlite3* db);
