#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/Denaro.h"

class Connessione;
class ModelloFinestra;

// What the label window shows of a product and prints on its label.
struct ProdottoEtichetta {
    qint64 codice = 0;
    QString prodotto;
    QString categoria;
    QString codiceFornitore;  // codiceprodfornitore
    QString marca;
    QString destinazione;
    std::optional<Denaro> prezzo;  // none when the field is empty
    QString taglia;                // numerodimarticolo
    QString colore;
};

// The filters and the order of the label window's product search. An empty filter sets no
// condition.
struct FiltriEtichette {
    QString categoria;
    QString marca;
    QString destinazione;
    bool perCodice = false;  // by code, otherwise by name
    bool inverso = false;    // descending
};

// The statements of the label window. Every value is bound. Throw Errore.
namespace DatiEtichette {

// The product with this code, if there is one.
std::optional<ProdottoEtichetta> prodotto(const Connessione& archivio, qint64 codice);
// The stored bytes of the product's photo in Foto.mdb; empty when it has none.
QByteArray foto(const Connessione& foto, qint64 codice);

// The values of the lists of categories, brands and destinations, in the order kept.
QStringList categorie(const Connessione& archivio);
QStringList marche(const Connessione& archivio);
QStringList destinazioni(const Connessione& archivio);

// The search grid before any filter: every product, by code descending.
void apriTutti(ModelloFinestra& griglia);
// The search grid for the filters and order given.
void apriFiltrati(ModelloFinestra& griglia, const FiltriEtichette& filtri);

}  // namespace DatiEtichette
