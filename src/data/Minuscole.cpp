#include "data/Minuscole.h"

#include <sqlite3.h>

#include <QByteArray>
#include <algorithm>
#include <cstring>

QString minuscole(const QString& testo) {
    return testo.toLower();
}

namespace {

QByteArray piega(const char* testo, int n) {
    return minuscole(QString::fromUtf8(testo, n)).toUtf8();
}

char minuscolaAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int segno(int n) {
    return (n > 0) - (n < 0);
}

int collazione(void*, int na, const void* a, int nb, const void* b) {
    return confrontaMinuscole(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

void funzione(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* testo = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArray piegato = piega(testo, sqlite3_value_bytes(argv[0]));
    sqlite3_result_text(ctx, piegato.constData(), static_cast<int>(piegato.size()),
                        SQLITE_TRANSIENT);
}

}  // namespace

int confrontaMinuscole(const char* a, int na, const char* b, int nb) {
    // Most texts are plain ASCII: compared in place, with no copy. The first byte outside
    // ASCII sends both texts through the full folding (a few letters outside ASCII fold into
    // it), which gives the same answer the fast way gives wherever both apply.
    const int n = std::min(na, nb);
    for (int i = 0; i < n; ++i) {
        const char x = a[i];
        const char y = b[i];
        if ((x | y) & 0x80) {
            const QByteArray fa = piega(a, na);
            const QByteArray fb = piega(b, nb);
            const int m = static_cast<int>(std::min(fa.size(), fb.size()));
            const int r = std::memcmp(fa.constData(), fb.constData(), static_cast<size_t>(m));
            return r != 0 ? segno(r) : segno(static_cast<int>(fa.size() - fb.size()));
        }
        const auto fx = static_cast<unsigned char>(minuscolaAscii(x));
        const auto fy = static_cast<unsigned char>(minuscolaAscii(y));
        if (fx != fy) return fx < fy ? -1 : 1;
    }
    // One is the other's beginning: every character folds to at least one character.
    return segno(na - nb);
}

int registraMinuscole(sqlite3* db) {
    const int rc =
        sqlite3_create_function_v2(db, "minuscole", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   &funzione, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    return sqlite3_create_collation_v2(db, "minuscole", SQLITE_UTF8, nullptr, &collazione, nullptr);
}
