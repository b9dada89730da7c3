#include "data/Etichette.h"

#include "data/Connessione.h"
#include "data/ModelloFinestra.h"
#include "data/Motore.h"

namespace DatiEtichette {

namespace {

QString testo(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

QStringList lista(const Connessione& c, const QString& sql) {
    QStringList valori;
    Motore::Passo passo(c, sql);
    while (passo.avanti()) valori << passo.valore(0).toString();
    return valori;
}

}  // namespace

std::optional<ProdottoEtichetta> prodotto(const Connessione& archivio, qint64 codice) {
    // Prepared once for the connection: printing a sheet looks up every cell twice.
    Motore::Passo passo(archivio,
                        QStringLiteral("SELECT codice, prodotto, categoria, codiceprodfornitore, "
                                       "marca, destinazione, prezzo, numerodimarticolo, colore "
                                       "FROM Prodotti WHERE codice = ?"),
                        {codice});
    if (!passo.avanti()) return std::nullopt;
    ProdottoEtichetta p;
    p.codice = passo.intero(0);
    p.prodotto = testo(passo.valore(1));
    p.categoria = testo(passo.valore(2));
    p.codiceFornitore = testo(passo.valore(3));
    p.marca = testo(passo.valore(4));
    p.destinazione = testo(passo.valore(5));
    if (const QVariant prezzo = passo.valore(6); !prezzo.isNull())
        p.prezzo = Denaro::daGrezzo(prezzo.toLongLong());
    p.taglia = testo(passo.valore(7));
    p.colore = testo(passo.valore(8));
    return p;
}

QByteArray foto(const Connessione& foto, qint64 codice) {
    Motore::Passo passo(foto,
                        QStringLiteral("SELECT foto FROM Foto WHERE ID = ? ORDER BY rowid "
                                       "LIMIT 1"),
                        {codice});
    return passo.avanti() ? passo.valore(0).toByteArray() : QByteArray();
}

QStringList categorie(const Connessione& archivio) {
    return lista(archivio, QStringLiteral("SELECT Categoria FROM CAT WHERE Categoria <> '' "
                                          "ORDER BY rowid"));
}

QStringList marche(const Connessione& archivio) {
    return lista(archivio, QStringLiteral("SELECT Marchio FROM MAR WHERE Marchio <> '' "
                                          "ORDER BY rowid"));
}

QStringList destinazioni(const Connessione& archivio) {
    return lista(archivio, QStringLiteral("SELECT Destinazione FROM DES WHERE Destinazione <> '' "
                                          "ORDER BY rowid"));
}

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
