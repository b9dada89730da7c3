#pragma once

#include <QByteArray>
#include <QtGlobal>

class Connessione;
class RecordSet;

// Photos live in Foto.mdb, one record a product: ID holds the product code, foto the picture.

// The stored bytes of a product's photo; empty when it has none. Throws Errore.
QByteArray fotoDelProdotto(const Connessione& foto, qint64 codice);
// The card's photo record set on a product's photo (none for 0). Throws Errore.
void apriFotoDelProdotto(RecordSet& foto, qint64 codice);
// Removes a product's photo. Throws Errore.
void eliminaFotoDelProdotto(const Connessione& foto, qint64 codice);
