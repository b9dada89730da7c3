#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/Denaro.h"

class Connessione;
class ModelloFinestra;
class ModelloGriglia;
class Transazione;

// A movement's type, stored as its text: a piece that enters the stock or leaves it.
enum class TipoMovimento { Carico, Scarico };
QString testoTipo(TipoMovimento tipo);

// Pieces of one product to record: one movement of this type and amount for each.
struct Pezzi {
    TipoMovimento tipo = TipoMovimento::Carico;
    qint64 quanti = 0;
    Denaro importo;
};

// What recording pieces does to a product's stock.
struct EsitoPezzi {
    qint64 movimenti = 0;  // movements written, one for each piece that moved
    qint64 giacenza = 0;   // the stock afterwards

    bool operator==(const EsitoPezzi&) const = default;
};

// The stock rule, on its own so that it holds wherever pieces are recorded. A loading adds
// every piece. An unloading takes a piece only while the stock is above 0: a piece asked for
// beyond that is not recorded, and a stock below 0 ends at 0. Fewer than one piece changes
// nothing.
EsitoPezzi regolaGiacenza(const Pezzi& pezzi, qint64 giacenza);

// Pieces recorded at the counter: the counter's mode gives the type; a sale stores the price
// less the allowance, a loading no amount (the discount shows only on the running list).
Pezzi pezziAlBanco(bool caricamento, qint64 quanti, Denaro prezzo, Denaro abbuono);

// Records the pieces of a product inside the caller's transaction: reads its stock, applies
// the rule, appends one movement for each piece (dated today, with the product's description
// and its purchase price of the moment as the piece's cost) and stores the new stock; the keys
// of the movements written go to chiavi when given. Throws Errore, 3021 when the product is no
// longer in the file.
EsitoPezzi registraPezzi(const Transazione& transazione, qint64 codice, const Pezzi& pezzi,
                         QList<qint64>* chiavi = nullptr);

// Takes a sale back inside the caller's transaction: the product's "Scarico" movements with
// these keys are removed and its stock goes up by as many, so that stock still equals loadings
// less unloadings and the summaries no longer count the sale. The stock afterwards; nullopt,
// with nothing changed, when the product or one of the movements is no longer as the sale left
// it. Throws Errore.
std::optional<qint64> annullaScarico(const Transazione& transazione, qint64 codice,
                                     const QList<qint64>& chiavi);

// The product card's two grids: a product's movements of one type, date and amount, in the
// order they were recorded. Throws Errore.
void movimentiDelProdotto(ModelloGriglia& griglia, qint64 codice, TipoMovimento tipo);

// The movement log: every movement, newest day first and, within a day, the latest recorded
// first. Throws Errore.
void apriRegistroMovimenti(ModelloFinestra& griglia);
