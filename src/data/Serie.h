#pragma once

#include <QList>
#include <QString>

#include "core/Denaro.h"

class Connessione;

// A size and colour run: the products of one model in several sizes and colours made in one
// go from a product already in the archive, each taking the attributes the product card's
// copy-and-paste memory copies (notes, category, warehouse year, both prices, description,
// destination, brand, supplier, season) with its own size and colour, and each with its
// pieces loaded as a new product card loads them.
namespace Serie {

// A run never loads more pieces than this in one go (a barcode typed into a pieces box would
// otherwise become thousands of movements).
constexpr qint64 kMassimoPezzi = 9999;

struct Cella {
    QString taglia;
    QString colore;
    qint64 pezzi = 0;
};

// What a run shows of the product it starts from.
struct Modello {
    qint64 codice = 0;
    QString prodotto;
    qint64 fornitore = 0;  // 0: none
    Denaro prezzo;
    Denaro prezzoAcquisto;
    QString taglia;
    QString colore;
};
// Throws Errore, 3021 when the product is gone.
Modello modello(const Connessione& archivio, qint64 origine);

struct Esistente {
    qint64 codice = 0;
    QString taglia;
    QString colore;
};

// The products of the same model as the product given that already stand in one of the
// cells' sizes and colours, in code order. A model is the supplier and the description: a
// run's products carry no supplier's article code (the memory never copies it), so the code
// cannot tell them apart. The description, the size and the colour are compared without
// regard to case or surrounding blanks. Throws Errore, 3021 when the product is gone.
QList<Esistente> giaInArchivio(const Connessione& archivio, qint64 origine,
                               const QList<Cella>& celle);

// Makes one product for each cell and loads its pieces (one "Carico" movement a piece at the
// purchase price, dated today), all in one transaction: on any failure nothing is written.
// Returns the new codes in the cells' order. Throws Errore: 3021 when the product is gone, and
// with an Italian description when a cell has fewer than one piece, when the run would load
// more than kMassimoPezzi, when two cells name the same size and colour or when a cell's size
// and colour already stand in the archive for the model.
QList<qint64> crea(const Connessione& archivio, qint64 origine, const QList<Cella>& celle);

// The Italian lines that name existing products ("00012  M  Rosso"), one a line.
QString elenco(const QList<Esistente>& esistenti);

}  // namespace Serie
