/*
 * Turns a grid of sizes and colours into new products copied from one already in the archive. The
 * run is validated in memory first, then checked against the archive and written inside one
 * transaction. Both checks compare sizes and colours through the same key, so what counts as a
 * duplicate within the run also counts as one against the archive. The starting product is read
 * again at each stage rather than passed along, so its disappearance surfaces as error 3021.
 */
#include "data/Serie.h"

#include <QLocale>
#include <QSet>

#include "core/Errori.h"
#include "core/Formato.h"
#include "data/Connessione.h"
#include "data/Motore.h"
#include "data/Movimenti.h"

namespace Serie {

namespace {

// A size and colour as the run compares them: without regard to case or surrounding blanks.
QString chiave(const QString& taglia, const QString& colore) {
    // The separator keeps the two parts distinct: without it size "4" with colour "2blu" and size
    // "42" with colour "blu" would give the same key.
    return taglia.trimmed().toLower() + QChar(0x1f) + colore.trimmed().toLower();
}

QString testo(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// Refusals of a run share one error number, so only the description tells them apart. Being
// noreturn, it lets callers go on without an else.
[[noreturn]] void rifiuta(const QString& descrizione) {
    throw Errore(NumeroErrore::ValoreProprietaNonValido, descrizione);
}

}  // namespace

Modello modello(const Connessione& c, qint64 origine) {
    Motore::Passo q(c,
                    QStringLiteral("SELECT prodotto, coalesce(fornitore, 0), prezzo, "
                                   "prezzoacquisto, numerodimarticolo, colore FROM Prodotti "
                                   "WHERE codice = ?"),
                    {origine});
    if (!q.avanti())
        throw Errore(
            3021,
            QStringLiteral("Il prodotto %1 non è più in archivio").arg(Formato::codice(origine)));
    Modello m;
    m.codice = origine;
    m.prodotto = testo(q.valore(0));
    m.fornitore = q.intero(1);
    m.prezzo = Denaro::daGrezzo(q.intero(2));
    m.prezzoAcquisto = Denaro::daGrezzo(q.intero(3));
    m.taglia = testo(q.valore(4));
    m.colore = testo(q.valore(5));
    return m;
}

// The query narrows by supplier and description, then the loop keeps the rows whose size and
// colour are among the cells. A missing supplier counts as 0 on both sides, so products without
// one are compared with each other. The starting product is not excluded from the query.
QList<Esistente> giaInArchivio(const Connessione& c, qint64 origine, const QList<Cella>& celle) {
    const Modello o = modello(c, origine);
    QSet<QString> cercate;
    for (const Cella& cella : celle) cercate.insert(chiave(cella.taglia, cella.colore));
    QList<Esistente> trovati;
    Motore::Passo q(c,
                    QStringLiteral("SELECT codice, numerodimarticolo, colore FROM Prodotti WHERE "
                                   "coalesce(fornitore, 0) = ? AND "
                                   "minuscole(trim(coalesce(prodotto, ''))) = minuscole(trim(?)) "
                                   "ORDER BY codice"),
                    {o.fornitore, o.prodotto});
    while (q.avanti()) {
        Esistente e{q.intero(0), testo(q.valore(1)), testo(q.valore(2))};
        if (cercate.contains(chiave(e.taglia, e.colore))) trovati << e;
    }
    return trovati;
}

QList<qint64> crea(const Connessione& c, qint64 origine, const QList<Cella>& celle) {
    // Plain input errors are caught before the transaction opens. The limit applies to the sum,
    // not to each cell: two cells of 5000 make 10000 and are refused, while exactly 9999 passes.
    qint64 totale = 0;
    QSet<QString> viste;
    for (const Cella& cella : celle) {
        if (cella.pezzi < 1)
            rifiuta(QStringLiteral("La taglia %1 nel colore %2 non ha pezzi da caricare")
                        .arg(cella.taglia, cella.colore));
        if (viste.contains(chiave(cella.taglia, cella.colore)))
            rifiuta(QStringLiteral("La taglia %1 nel colore %2 compare due volte nella serie")
                        .arg(cella.taglia, cella.colore));
        viste.insert(chiave(cella.taglia, cella.colore));
        totale += cella.pezzi;
    }
    if (totale > kMassimoPezzi)
        rifiuta(QStringLiteral("Una serie può caricare al più %1 pezzi: ne sono indicati %2")
                    .arg(QLocale().toString(kMassimoPezzi), QLocale().toString(totale)));

    Transazione t(c);
    // Checked again inside the transaction: nothing can slip in between.
    const QList<Esistente> esistenti = giaInArchivio(c, origine, celle);
    // This has to come before the inserts, because the new rows would otherwise be found as
    // existing products.
    if (!esistenti.isEmpty())
        rifiuta(QStringLiteral("Esistono già prodotti di questo modello in queste taglie e "
                               "colori:\n") +
                elenco(esistenti));
    const Modello o = modello(c, origine);
    QList<qint64> codici;
    for (const Cella& cella : celle) {
        // The stored values of the product the run starts from, as they are: what the card's
        // memory would paste, with the cell's own size and colour.
        c.esegui(
            QStringLiteral("INSERT INTO Prodotti (note, categoria, annomagazzino, prezzoacquisto, "
                           "prezzo, prodotto, destinazione, marca, fornitore, stagione, colore, "
                           "numerodimarticolo, pezzi) SELECT note, categoria, annomagazzino, "
                           "prezzoacquisto, prezzo, prodotto, destinazione, marca, fornitore, "
                           "stagione, ?, ?, 0 FROM Prodotti WHERE codice = ?"),
            {cella.colore.trimmed(), cella.taglia.trimmed(), origine});
        // Read straight after the insert, before registraPezzi records movements of its own.
        const qint64 codice = c.ultimaChiave();
        // The row starts with 0 pieces and its stock comes in only as a Carico, at the purchase
        // price of the starting product. Writing the count in the insert as well would load it
        // twice.
        registraPezzi(t, codice, Pezzi{TipoMovimento::Carico, cella.pezzi, o.prezzoAcquisto});
        codici << codice;
    }
    // An exception before this point leaves the whole run unwritten, including cells already
    // inserted.
    t.conferma();
    return codici;
}

QString elenco(const QList<Esistente>& esistenti) {
    QStringList righe;
    for (const Esistente& e : esistenti)
        righe << QStringLiteral("%1  %2  %3")
                     .arg(Formato::codice(e.codice), e.taglia.trimmed(), e.colore.trimmed());
    return righe.join(QLatin1Char('\n'));
}

}  // namespace Serie
