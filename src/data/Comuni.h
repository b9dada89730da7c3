#pragma once

#include <QString>
#include <optional>

class Connessione;

// Statements on the municipality list (table Comuni of the archive), read only: the fiscal
// code calculator looks the municipality of birth up as its name is typed.
namespace Comuni {

struct Comune {
    QString nome;       // COMU_DESCR
    QString provincia;  // COMU_PROV
    QString codice;     // COMU_COD, as it enters the fiscal code
};

// Makes sure the list can be read; throws Errore when the table is missing or unreadable.
void verifica(const Connessione& c);

// The first municipality whose name comes at or after the text in name order (the index
// COMUNI2L), without regard to case; nullopt past the end of the list. Throws Errore.
std::optional<Comune> primoDa(const Connessione& c, const QString& testo);

}  // namespace Comuni
