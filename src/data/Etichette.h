#pragma once

#include <QString>

class ModelloFinestra;

// The filters and the order of the label window's product search. An empty filter sets no
// condition.
struct FiltriEtichette {
    QString categoria;
    QString marca;
    QString destinazione;
    bool perCodice = false;  // by code, otherwise by name
    bool inverso = false;    // descending
};

// The label window's product search. Every value is bound. Throw Errore.
namespace DatiEtichette {

// The search grid before any filter: every product, by code descending.
void apriTutti(ModelloFinestra& griglia);
// The search grid for the filters and order given.
void apriFiltrati(ModelloFinestra& griglia, const FiltriEtichette& filtri);

}  // namespace DatiEtichette
