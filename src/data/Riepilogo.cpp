/*
 * Adds up the movements of one kind over a period and shows them in a grid. The period functions
 * give the bounds, and apriMovimenti reads the matching rows once, gathering keys, totals and
 * daily sums before it hands the keys to the grid. perMese condenses those daily sums for long
 * periods, relying on their date order. anniMovimenti works apart from this, jumping from one year
 * to the next with small queries.
 */
#include "data/Riepilogo.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <optional>

#include "core/Errori.h"
#include "data/Connessione.h"
#include "data/ModelloFinestra.h"
#include "data/Motore.h"

namespace Riepiloghi {

namespace {
// Used both by the query that adds up and by the grid, so the two cover the same rows. Dates are
// compared as text, which works because yyyy-MM-dd sorts in calendar order.
const QString kFiltro = QStringLiteral("Tipo = ? AND Data >= ? AND Data <= ?");

// The order must follow the question marks of kFiltro: kind, first day, last day.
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
    // daysInMonth takes leap years into account: month 2 of 2024 ends on the 29th, of 2023 on the
    // 28th.
    return Periodo{inizio, QDate(anno, m, inizio.daysInMonth())};
}

Periodo intervallo(const QDate& dal, const QDate& al) {
    return {dal, al};
}

namespace {

void aggiungi(qint64& somma, qint64 valore) {
    // The builtin returns true when the sum does not fit, having already stored the wrapped value
    // in somma; the throw keeps that value from being used.
    if (__builtin_add_overflow(somma, valore, &somma))
        throw Errore(NumeroErrore::Overflow,
                     QStringLiteral("Il totale dei movimenti è troppo grande"));
}

struct SommaGrezza {
    qint64 totale = 0;
    qint64 costo = 0;
};

}  // namespace

// Needs the days in date order, since each is compared only with the last month added: 30 January,
// 2 February and 5 February give two entries.
QList<Giornata> perMese(const QList<Giornata>& giorni) {
    QList<Giornata> mesi;
    for (const Giornata& g : giorni) {
        const QDate primo(g.giorno.year(), g.giorno.month(), 1);
        if (mesi.isEmpty() || mesi.last().giorno != primo) mesi.append(Giornata{primo, {}, {}});
        mesi.last().totale = mesi.last().totale + g.totale;
        mesi.last().costo = mesi.last().costo + g.costo;
    }
    return mesi;
}

Somma apriMovimenti(const Connessione& c, ModelloFinestra& griglia, const QString& tipo,
                    const Periodo& periodo) {
    const QVariantList v = valori(tipo, periodo);
    // One pass gives the grid its keys and the totals their amounts and costs, day by day.
    // These are whole ten-thousandths, added exactly; a total beyond the money type is an
    // error, not a wrap.
    Motore::Passo p(
        c, QStringLiteral("SELECT rowid, Importo, Costo, Data FROM Operazioni WHERE ") + kFiltro,
        v);
    QVector<qint64> chiavi;
    SommaGrezza tutto;
    qint64 senzaCosto = 0, totaleSenzaCosto = 0;
    // The rows come day after day; a day seen before is looked up.
    std::map<QByteArray, SommaGrezza> giorni;
    QByteArray ultimo;
    // Points at the current day's sums inside the map, which saves a lookup while the date
    // repeats. It stays valid when other days are added, because std::map does not move its
    // elements.
    SommaGrezza* giorno = nullptr;
    while (p.avanti()) {
        chiavi.append(p.intero(0));
        const qint64 importo = p.intero(1);
        aggiungi(tutto.totale, importo);
        const QByteArrayView data = p.testo(3);
        if (!giorno || data != ultimo) {
            ultimo = data.toByteArray();
            giorno = &giorni[ultimo];
        }
        aggiungi(giorno->totale, importo);
        // The amount is already in the totals; only the cost is missing. Amounts 10 and 5 with
        // costs 4 and NULL give totale 15, costo 4, senzaCosto 1 and totaleSenzaCosto 5.
        if (p.tipo(2) == SQLITE_NULL) {
            ++senzaCosto;
            aggiungi(totaleSenzaCosto, importo);
            continue;
        }
        const qint64 costo = p.intero(2);
        aggiungi(tutto.costo, costo);
        aggiungi(giorno->costo, costo);
    }
    Somma s;
    s.movimenti = chiavi.size();
    s.totale = Denaro::daGrezzo(tutto.totale);
    s.costo = Denaro::daGrezzo(tutto.costo);
    s.senzaCosto = senzaCosto;
    s.totaleSenzaCosto = Denaro::daGrezzo(totaleSenzaCosto);
    for (const auto& [data, somma] : giorni) {
        // Only the first ten characters count, so a date stored with a time falls on its day. The
        // map is sorted, which brings such keys next to the plain date, and they are merged below.
        const QDate d = QDate::fromString(QString::fromLatin1(data.left(10)), Qt::ISODate);
        if (!d.isValid()) continue;  // a date another tool wrote otherwise: in the totals only
        if (s.giorni.isEmpty() || s.giorni.last().giorno != d) s.giorni.append(Giornata{d, {}, {}});
        s.giorni.last().totale += Denaro::daGrezzo(somma.totale);
        s.giorni.last().costo += Denaro::daGrezzo(somma.costo);
    }
    // Comes last: chiavi is moved away here, after its size was taken, and an error while adding
    // up leaves the grid as it was.
    griglia.apriConChiavi(QStringLiteral("Operazioni"), kFiltro, v, std::move(chiavi));
    return s;
}

void apriNessuno(ModelloFinestra& griglia) {
    griglia.apri(QStringLiteral("Operazioni"), QStringLiteral("1 = 0"));
}

// After finding 2023 the search restarts from "2024", which as text sorts before "2024-01-01" and
// so misses no day of that year. It ends when min returns NULL.
QList<int> anniMovimenti(const Connessione& c) {
    QList<int> anni;
    std::optional<QString> da;  // the first date not looked at yet, as stored text
    for (;;) {
        Motore::Passo p = da ? Motore::Passo(c,
                                             QStringLiteral("SELECT min(Data) FROM Operazioni "
                                                            "WHERE Data >= ?"),
                                             {*da})
                             : Motore::Passo(c, QStringLiteral("SELECT min(Data) FROM Operazioni"));
        if (!p.avanti()) break;
        const QVariant v = p.valore(0);
        if (!v.isValid() || v.isNull()) break;
        const QString data = v.toString();
        const QStringView cifre = QStringView(data).left(4);
        const bool ok = cifre.size() == 4 && std::all_of(cifre.begin(), cifre.end(),
                                                         [](QChar ch) { return ch.isDigit(); });
        const int anno = ok ? cifre.toInt() : 0;
        if (anno >= 1 && (anni.isEmpty() || anni.last() < anno)) {
            anni << anno;
            // The next bound would be "10000", which as text sorts before "9999" and would send
            // the search backwards.
            if (anno == 9999) break;
            da = QStringLiteral("%1").arg(anno + 1, 4, 10, QLatin1Char('0'));
        } else {
            // A date not written as the program writes them: stepped over, not listed.
            da = data + QChar(0xFFFF);
        }
    }
    return anni;
}

}  // namespace Riepiloghi
