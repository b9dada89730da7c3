/*
 * Folds names to capitals without accents and searches the municipality list by those keys.
 * Elenco::leggi stores each key beside its row and sorts by key, the order that the binary search
 * in primoDa relies on.
 */
#include "data/Comuni.h"

#include <QSqlQuery>
#include <algorithm>

#include "data/Connessione.h"

namespace Comuni {

QString chiave(const QString& testo) {
    const QString scomposto = testo.toUpper().normalized(QString::NormalizationForm_D);
    QString fuori;
    fuori.reserve(scomposto.size());
    for (const QChar ch : scomposto)
        if (ch.category() != QChar::Mark_NonSpacing) fuori += ch;
    return fuori;
}

bool iniziaCon(const QString& nome, const QString& testo) {
    return chiave(nome).startsWith(chiave(testo));
}

Elenco Elenco::leggi(const Connessione& c) {
    Elenco e;
    QSqlQuery q = c.esegui(
        QStringLiteral("SELECT COMU_DESCR, COMU_PROV, COMU_COD FROM Comuni ORDER BY COMU_DESCR"));
    while (q.next()) {
        Comune m{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        // The braces evaluate left to right, so the key is taken from m.nome before m is moved.
        e.voci_.append(Voce{chiave(m.nome), std::move(m)});
    }
    // Names that differ only by their accents keep the list's own order among them.
    std::stable_sort(e.voci_.begin(), e.voci_.end(),
                     [](const Voce& a, const Voce& b) { return a.chiave < b.chiave; });
    return e;
}

const Comune* Elenco::primoDa(const QString& testo) const {
    const QString cercata = chiave(testo);
    const auto i = std::lower_bound(voci_.begin(), voci_.end(), cercata,
                                    [](const Voce& v, const QString& k) { return v.chiave < k; });
    // The name found need not begin with the text: iniziaCon tells whether it does.
    return i == voci_.end() ? nullptr : &i->comune;
}

}  // namespace Comuni
