/*
 * Keeps a product's stock count in step with its rows in Operazioni. registraPezzi() reads the
 * stock, lets regolaGiacenza() decide how many pieces move, writes one row for each and then
 * stores the new count; annullaScarico() goes the other way, deleting rows and adding the pieces
 * back. Both work on the connection of the Transazione they receive and never commit, so movements
 * and stock hold or fall together when the caller ends it. The last two functions only hand a
 * query to a grid.
 */
#include "data/Movimenti.h"

#include "core/Applicazione.h"
#include "core/Formato.h"
#include "data/Connessione.h"
#include "data/Dialetto.h"
#include "data/Istantanea.h"
#include "data/ModelloFinestra.h"
#include "data/Motore.h"

// These words are both written to Tipo and searched for there, so a changed word would no longer
// match the rows already stored.
QString testoTipo(TipoMovimento tipo) {
    return tipo == TipoMovimento::Carico ? QStringLiteral("Carico") : QStringLiteral("Scarico");
}

// With 3 in stock, unloading 5 gives {3, 0}: three movements and an empty stock. With -2 in stock
// it gives {0, 0}: no movement, yet a different stock, which the caller still has to store.
EsitoPezzi regolaGiacenza(const Pezzi& pezzi, qint64 giacenza) {
    if (pezzi.quanti < 1) return {0, giacenza};
    if (pezzi.tipo == TipoMovimento::Carico) return {pezzi.quanti, giacenza + pezzi.quanti};
    if (giacenza <= 0) return {0, 0};
    const qint64 escono = std::min(pezzi.quanti, giacenza);
    return {escono, giacenza - escono};
}

// The allowance comes off each piece, not off the total: two pieces at 20,00 with an allowance of
// 2,00 become two movements of 18,00.
Pezzi pezziAlBanco(bool caricamento, qint64 quanti, Denaro prezzo, Denaro abbuono) {
    if (caricamento) return {TipoMovimento::Carico, quanti, Denaro()};
    return {TipoMovimento::Scarico, quanti, prezzo - abbuono};
}

EsitoPezzi registraPezzi(const Transazione& transazione, qint64 codice, const Pezzi& pezzi,
                         QList<qint64>* chiavi) {
    const Connessione& c = transazione.connessione();
    // Filled in the block below, whose end resets the SELECT before the writes begin.
    qint64 giacenza = 0;
    QVariant modello;
    QVariant costo;
    {
        // On a server the product's row stays locked until the transaction ends: a second till
        // selling the same piece waits here, then reads the stock the first one left.
        Motore::Passo q(c,
                        QStringLiteral("SELECT pezzi, prodotto, prezzoacquisto FROM Prodotti "
                                       "WHERE codice = ?") +
                            Dialetto::perAggiornare(c.motore()),
                        {codice});
        if (!q.avanti())
            throw Errore(3021, QStringLiteral("Il prodotto %1 non è più in archivio")
                                   .arg(Formato::codice(codice)));
        giacenza = q.intero(0);
        modello = q.valore(1);
        // What the piece cost at this moment; a product without a purchase price leaves it
        // unknown rather than free.
        costo = q.valore(2);
    }
    const EsitoPezzi esito = regolaGiacenza(pezzi, giacenza);
    if (esito.movimenti > 0) {
        // Every piece gets the same values, so one list serves all the inserts.
        const QVariantList valori{Orologio::oggi().toString(Qt::ISODate),
                                  testoTipo(pezzi.tipo),
                                  pezzi.importo.grezzo(),
                                  codice,
                                  modello,
                                  costo};
        const QString inserisci =
            QStringLiteral(
                "INSERT INTO Operazioni (Data, Tipo, Importo, Codice, Modello, Costo) "
                "VALUES (?, ?, ?, ?, ?, ?)") +
            (chiavi ? Dialetto::restituendo(c.motore(), QStringLiteral("ID")) : QString());
        for (qint64 i = 0; i < esito.movimenti; ++i) {
            Motore::Passo q(c, inserisci, valori);
            // The step is what runs the insert, so it is needed even when no keys are wanted. If
            // the statement hands a row back, its first column is the new ID; otherwise the engine
            // is asked for the key.
            const bool riga = q.avanti();
            if (chiavi) *chiavi << (riga ? q.intero(0) : q.chiaveInserita());
        }
    }
    // The stock is compared, not the number of movements: a stock of -2 brought to 0 has no
    // movement but must be written.
    if (esito.giacenza != giacenza) {
        Motore::Passo q(c, QStringLiteral("UPDATE Prodotti SET pezzi = ? WHERE codice = ?"),
                        {esito.giacenza, codice});
        q.avanti();
    }
    return esito;
}

std::optional<qint64> annullaScarico(const Transazione& transazione, qint64 codice,
                                     const QList<qint64>& chiavi) {
    const Connessione& c = transazione.connessione();
    qint64 giacenza = 0;
    {
        Motore::Passo q(c,
                        QStringLiteral("SELECT pezzi FROM Prodotti WHERE codice = ?") +
                            Dialetto::perAggiornare(c.motore()),
                        {codice});
        if (!q.avanti()) return std::nullopt;
        giacenza = q.intero(0);
    }
    // Every movement first: a sale is taken back whole or not at all.
    for (const qint64 k : chiavi) {
        // The key alone is not enough: it must still belong to this product and be an unloading.
        // Nothing has been deleted yet, so returning here leaves the data as it was.
        Motore::Passo q(c,
                        QStringLiteral("SELECT 1 FROM Operazioni WHERE ID = ? AND Codice = ? AND "
                                       "Tipo = ?"),
                        {k, codice, testoTipo(TipoMovimento::Scarico)});
        if (!q.avanti()) return std::nullopt;
    }
    for (const qint64 k : chiavi) {
        Motore::Passo q(c, QStringLiteral("DELETE FROM Operazioni WHERE ID = ?"), {k});
        q.avanti();
    }
    // Added to the stock just read, not to one remembered from the sale, so pieces moved since
    // then stay counted: 4 in stock and 3 keys give 7.
    giacenza += chiavi.size();
    Motore::Passo q(c, QStringLiteral("UPDATE Prodotti SET pezzi = ? WHERE codice = ?"),
                    {giacenza, codice});
    q.avanti();
    return giacenza;
}

void movimentiDelProdotto(ModelloGriglia& griglia, qint64 codice, TipoMovimento tipo) {
    // The columns take their headers from the fields' names.
    griglia.imposta(QStringLiteral("SELECT Data, Importo FROM Operazioni WHERE Codice = ? AND "
                                   "Tipo = ? ORDER BY ID"),
                    {codice, testoTipo(tipo)});
}

// Data holds only the day, so rowid is what orders the movements within it.
void apriRegistroMovimenti(ModelloFinestra& griglia) {
    griglia.apri(QStringLiteral("Operazioni"), {}, QStringLiteral("Data DESC, rowid DESC"));
}
