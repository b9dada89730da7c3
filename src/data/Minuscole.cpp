#include "data/Minuscole.h"

#include <sqlite3.h>

#include <QByteArray>
#include <algorithm>
#include <cstring>

QString minuscole(const QString& testo) {
    return testo.toLower();
}

namespace {

char minuscolaAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds plain ASCII into fuori (n bytes); false at the first byte outside ASCII, which
// needs the full folding. In ASCII, Unicode lower case changes A-Z alone.
bool piegaAscii(const char* testo, int n, char* fuori) {
    for (int i = 0; i < n; ++i) {
        const char c = testo[i];
        if (c & 0x80) return false;
        fuori[i] = minuscolaAscii(c);
    }
    return true;
}

QByteArray piegaCompleta(const char* testo, int n) {
    return minuscole(QString::fromUtf8(testo, n)).toUtf8();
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
    const int n = sqlite3_value_bytes(argv[0]);
    // A search runs this on every row: a short ASCII text is folded on the stack, and the
    // engine copies it into the result it keeps for the next row.
    char breve[256];
    if (n <= static_cast<int>(sizeof breve) && piegaAscii(testo, n, breve)) {
        sqlite3_result_text(ctx, breve, n, SQLITE_TRANSIENT);
        return;
    }
    const QByteArray piegato = minuscoleUtf8(testo, n);
    sqlite3_result_text(ctx, piegato.constData(), static_cast<int>(piegato.size()),
                        SQLITE_TRANSIENT);
}

}  // namespace

QByteArray minuscoleUtf8(const char* testo, int n) {
    QByteArray fuori(n, Qt::Uninitialized);
    if (piegaAscii(testo, n, fuori.data())) return fuori;
    return piegaCompleta(testo, n);
}

int confrontaMinuscole(const char* a, int na, const char* b, int nb) {
    // Most texts are plain ASCII: compared in place, with no copy. The first byte outside
    // ASCII sends both texts through the full folding (a few letters outside ASCII fold into
    // it), which gives the same answer the fast way gives wherever both apply.
    const int n = std::min(na, nb);
    for (int i = 0; i < n; ++i) {
        const char x = a[i];
        const char y = b[i];
        if ((x | y) & 0x80) {
            const QByteArray fa = piegaCompleta(a, na);
            const QByteArray fb = piegaCompleta(b, nb);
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
