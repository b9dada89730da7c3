/*
 * Makes amounts from floating-point euro and scales them by a fraction, rounding halves away from
 * zero: 5 units times 1/2 give 3, and -5 give -3.
 */
#include "core/Denaro.h"

#include <cmath>

Denaro Denaro::daDouble(double euro) {
    return Denaro(static_cast<qint64>(std::llround(euro * kUnita)));
}

Denaro Denaro::scalato(qint64 num, qint64 den) const {
    if (den == 0) return Denaro();
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const __int128 prodotto = static_cast<__int128>(v_) * num;
    const __int128 meta = den / 2;
    const __int128 q = prodotto >= 0 ? (prodotto + meta) / den : (prodotto - meta) / den;
    return Denaro(static_cast<qint64>(q));
}
