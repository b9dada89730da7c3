#include "data/Azienda.h"

#include <QSqlQuery>

#include "data/Connessione.h"
#include "data/ModelloElenco.h"
#include "data/RecordSet.h"

namespace Azienda {

void apriSocieta(RecordSet& rs) {
    rs.apri(QStringLiteral("Societa"));
}

void apriElenco(ModelloElenco& modello, Elenco elenco) {
    switch (elenco) {
        case Elenco::Categorie:
            return modello.apri(QStringLiteral("CAT"), QStringLiteral("minuscole(Categoria)"));
        case Elenco::Destinazioni:
            return modello.apri(QStringLiteral("DES"));
        case Elenco::Marchi:
            return modello.apri(QStringLiteral("MAR"));
        case Elenco::Colori:
            return modello.apri(QStringLiteral("COL"), QStringLiteral("minuscole(Colore)"));
        case Elenco::Scadenze:
            return modello.apri(QStringLiteral("Scadenze"));
        case Elenco::Taglie:
            return modello.apri(QStringLiteral("TAG"));
    }
}

QVector<Scadenza> scadenzeImminenti(const Connessione& c, const QDate& oggi) {
    // Dates are stored "YYYY-MM-DD", so text order is date order; the upper bound is the
    // day after, so that a time of day on the last day is read too.
    QSqlQuery q = c.esegui(QStringLiteral("SELECT Data, Descrizione FROM Scadenze WHERE Data >= ? "
                                          "AND Data < ? ORDER BY Data, rowid"),
                           {oggi.toString(Qt::ISODate), oggi.addDays(3).toString(Qt::ISODate)});
    QVector<Scadenza> scadenze;
    while (q.next()) scadenze.append(Scadenza{q.value(0), q.value(1)});
    return scadenze;
}

}  // namespace Azienda
