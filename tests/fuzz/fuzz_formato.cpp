// libFuzzer target for what the user types as money, numbers and dates, read in the Italian
// locale. Refusals are expected; what is read must show and read back to the same value.
#include <QDate>
#include <QLocale>
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/Formato.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione) {
    const QString testo =
        QString::fromUtf8(reinterpret_cast<const char*>(dati), static_cast<qsizetype>(dimensione));

    if (const auto importo = Formato::leggiEuro(testo)) {
        // Shown to the cent, halves away from zero, and read back as that. Amounts of a
        // hundred thousand billion euro and more are shown but not read.
        if (std::llabs(importo->grezzo()) < 1'000'000'000'000'000LL) {
            const auto riletto = Formato::leggiEuro(Formato::euro(*importo));
            if (!riletto || riletto->grezzo() != importo->scalato(1, 100).grezzo() * 100)
                __builtin_trap();
        }
    }
    if (const auto n = Formato::leggiIntero(testo)) {
        if (Formato::leggiIntero(QString::number(*n)) != n) __builtin_trap();
    }
    if (const auto x = Formato::leggiNumero(testo); x && std::isfinite(*x)) {
        const auto riletto = Formato::leggiNumero(QLocale().toString(*x, 'g', 17));
        if (!riletto || *riletto != *x) __builtin_trap();
    }
    const QDate d = Formato::leggiData(testo);
    if (d.isValid() && Formato::leggiData(Formato::data(d)) != d) __builtin_trap();
    return 0;
}
