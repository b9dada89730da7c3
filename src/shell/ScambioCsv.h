#pragma once

#include "data/Scambio.h"

class QWidget;
class RegistroComandi;
class Ospite;

// The lists to and from a spreadsheet, from the "Gestione Dati" menu: the file is chosen,
// and an import shows what it would change and asks before it writes.
namespace ScambioCsv {

// The list's name as the menu and the messages show it ("Prodotti").
QString titolo(Scambio::Elenco elenco);
// The command identifiers: "ID_EsportaProdotti", "ID_ImportaProdotti", ...
QString comandoEsporta(Scambio::Elenco elenco);
QString comandoImporta(Scambio::Elenco elenco);

void Esporta(QWidget* parent, Scambio::Elenco elenco);
void Importa(QWidget* parent, Scambio::Elenco elenco);

}  // namespace ScambioCsv

void registraComandiScambio(RegistroComandi& registro, Ospite& ospite);
