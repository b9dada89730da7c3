// libFuzzer target for the serial barcode reader's line assembly. The first byte chooses how
// the rest is split into the pieces a port delivers; the codes and dropped lines must come
// out the same as from the whole input at once, and every code must be one line of at most
// the longest code's length.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "core/RigheLettore.h"

namespace {
using Evento = std::pair<RigheLettore::Riga, QString>;

QList<Evento> leggi(const QByteArray& dati, int passo) {
    RigheLettore righe;
    QList<Evento> eventi;
    const auto consegna = [&](RigheLettore::Riga r, const QString& codice) {
        if (r == RigheLettore::Riga::Codice &&
            (codice.isEmpty() || codice.size() > RigheLettore::kMassimoRiga ||
             codice.contains(QLatin1Char('\r')) || codice.contains(QLatin1Char('\n')) ||
             codice != codice.trimmed() || codice == QStringLiteral("OK")))
            __builtin_trap();
        eventi.append({r, codice});
        return true;
    };
    if (passo <= 0) {
        righe.aggiungi(dati, consegna);
    } else {
        for (qsizetype i = 0; i < dati.size(); i += passo)
            righe.aggiungi(dati.mid(i, passo), consegna);
    }
    return eventi;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione) {
    if (dimensione == 0) return 0;
    const QByteArray resto(reinterpret_cast<const char*>(dati + 1),
                           static_cast<qsizetype>(dimensione - 1));
    const QList<Evento> intero = leggi(resto, 0);
    if (leggi(resto, 1 + dati[0] % 64) != intero) __builtin_trap();
    if (leggi(resto, 1) != intero) __builtin_trap();
    return 0;
}
