#include "data/Etichette.h"

#include "data/ModelloFinestra.h"

namespace DatiEtichette {

void apriTutti(ModelloFinestra& griglia) {
    griglia.apri(QStringLiteral("Prodotti"), {}, QStringLiteral("codice DESC"));
}

void apriFiltrati(ModelloFinestra& griglia, const FiltriEtichette& f) {
    // The wording only chooses among fixed conditions; the values are bound.
    QStringList condizioni;
    QVariantList valori;
    const auto condizione = [&](const QString& valore, const QString& campo) {
        if (valore.isEmpty()) return;
        condizioni << campo + QStringLiteral(" = ?");
        valori << valore;
    };
    condizione(f.categoria, QStringLiteral("categoria"));
    condizione(f.marca, QStringLiteral("marca"));
    condizione(f.destinazione, QStringLiteral("destinazione"));
    const QString verso = f.inverso ? QStringLiteral(" DESC") : QString();
    // Names as the shop reads them, whatever their case; equal names by code.
    const QString ordine = f.perCodice ? QStringLiteral("codice") + verso
                                       : QStringLiteral("minuscole(prodotto)") + verso +
                                             QStringLiteral(", codice") + verso;
    griglia.apri(QStringLiteral("Prodotti"), condizioni.join(QStringLiteral(" AND ")), ordine,
                 valori);
}

}  // namespace DatiEtichette
