#include "data/Riepilogo.h"

#include <algorithm>
#include <optional>

#include "core/Errori.h"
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

Somma apriMovimenti(const Connessione& c, ModelloFinestra& griglia, const QString& tipo,
                    const Periodo& periodo) {
    const QVariantList v = valori(tipo, periodo);
    // One pass gives the grid its keys and the total its amounts. These are whole
    // ten-thousandths, added exactly; a total beyond the money type is an error, not a wrap.
    Motore::Passo p(c, QStringLiteral("SELECT rowid, Importo FROM Operazioni WHERE ") + kFiltro, v);
    QVector<qint64> chiavi;
    qint64 totale = 0;
    while (p.avanti()) {
        chiavi.append(p.intero(0));
        if (__builtin_add_overflow(totale, p.intero(1), &totale))
            throw Errore(NumeroErrore::Overflow,
                         QStringLiteral("Il totale dei movimenti è troppo grande"));
    }
    Somma s;
    s.movimenti = chiavi.size();
    s.totale = Denaro::daGrezzo(totale);
    griglia.apriConChiavi(QStringLiteral("Operazioni"), kFiltro, v, std::move(chiavi));
    return s;
}

void apriNessuno(ModelloFinestra& griglia) {
    griglia.apri(QStringLiteral("Operazioni"), QStringLiteral("0"));
}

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
