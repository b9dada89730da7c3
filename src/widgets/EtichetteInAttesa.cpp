/*
 * Keeps one queue of product codes for the whole process, between the windows that hand them over
 * and the one that takes them.
 */
#include "widgets/EtichetteInAttesa.h"

#include <utility>

#include "widgets/Ospite.h"

namespace {
QList<qint64>& coda() {
    static QList<qint64> codici;
    return codici;
}
}  // namespace

void consegnaEtichette(const QList<qint64>& codici) {
    if (codici.isEmpty()) return;
    // Queued before the command goes out, so that a window opened by it already finds them.
    coda() << codici;
    if (Ospite* host = ospite()) host->Esegui(QStringLiteral("ID_Stampa"));
}

QList<qint64> ritiraEtichette() {
    return std::exchange(coda(), {});
}

void rimandaEtichette(const QList<qint64>& codici) {
    coda() = codici + coda();
}
