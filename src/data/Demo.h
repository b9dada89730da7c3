#pragma once

#include <QtGlobal>

// A shop to try the program on: suppliers, models in runs of sizes and colours for two
// seasons a year, a year of loadings and sales up to today, photos for some products.
namespace Demo {

struct Negozio {
    qint64 fornitori = 0;
    qint64 modelli = 0;
    qint64 prodotti = 0;
    qint64 movimenti = 0;
    qint64 foto = 0;
};

// Creates Archivio.mdb and Foto.mdb in the program folder (made when missing) and fills
// them, and gives the folder the shipped logo when it has none; the same seed gives the same shop
// for the same day. Refuses (Errore 58) when either file is already there: a shop's files are never
// written over. Stock and movements agree product by product. Throws Errore; a failure leaves no
// file behind.
Negozio crea(quint64 seme = 20261215);

}  // namespace Demo
