#include "data/Comuni.h"

#include <QSqlQuery>

#include "data/Connessione.h"

namespace Comuni {

void verifica(const Connessione& c) {
    c.esegui(QStringLiteral("SELECT COMU_DESCR, COMU_PROV, COMU_COD FROM Comuni LIMIT 1"));
}

std::optional<Comune> primoDa(const Connessione& c, const QString& testo) {
    // The list keeps its names in capitals, and the index orders them as stored: the text
    // is put in capitals here (accented letters too, which SQLite's own upper() leaves
    // alone) so that the seek runs on the index.
    QSqlQuery q = c.esegui(QStringLiteral("SELECT COMU_DESCR, COMU_PROV, COMU_COD FROM Comuni "
                                          "WHERE COMU_DESCR >= ? ORDER BY COMU_DESCR LIMIT 1"),
                           {testo.toUpper()});
    if (!q.next()) return std::nullopt;
    return Comune{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

}  // namespace Comuni
