#include "data/Riepilogo.h"

#include "data/Connessione.h"
#include "data/ModelloFinestra.h"
#include "data/Motore.h"

namespace Riepiloghi {

namespace {
const QString kFiltro = QStringLiteral("Tipo = ? AND Data >= ? AND Data <= ?");

QVariantList valori(const QString& tipo, const Periodo& p) {
    return {tipo, p.dal.toString(Qt::ISODate), p.al.toString(Qt::ISODate)};
}
}  // namespace

Periodo giorno(const QDate& g) {
    return {g, g};
}

std::optional<Periodo> mese(int m, int anno) {
    const QDate inizio(anno, m, 1);
    if (!inizio.isValid()) return std::nullopt;
    return Periodo{inizio, QDate(anno, m, inizio.daysInMonth())};
}

Periodo intervallo(const QDate& dal, const QDate& al) {
    return {dal, al};
}

void apriMovimenti(ModelloFinestra& griglia, const QString& tipo, const Periodo& periodo) {
    griglia.apri(QStringLiteral("Operazioni"), kFiltro, {}, valori(tipo, periodo));
}

void apriNessuno(ModelloFinestra& griglia) {
    griglia.apri(QStringLiteral("Operazioni"), QStringLiteral("0"));
}

Somma somma(const Connessione& c, const QString& tipo, const Periodo& periodo) {
    // The amounts are whole ten-thousandths: the engine adds them exactly, and fails rather
    // than wrap around should they ever overflow.
    Motore::Passo p(c,
                    QStringLiteral("SELECT count(*), coalesce(sum(Importo), 0) FROM Operazioni "
                                   "WHERE ") +
                        kFiltro,
                    valori(tipo, periodo));
    Somma s;
    if (p.avanti()) {
        s.movimenti = p.intero(0);
        s.totale = Denaro::daGrezzo(p.intero(1));
    }
    return s;
}

}  // namespace Riepiloghi
