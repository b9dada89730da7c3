#pragma once

#include <QString>
#include <QVariant>
#include <optional>

#include "data/Istantanea.h"

class Connessione;
class ModelloFinestra;
class RecordSet;

// What the program asks of the suppliers (table Incaricati). Every typed text reaches the
// engine as a bound value; surnames compare and sort without regard to case.
namespace Fornitori {

// The first nine fields, in the table's stored order, of the suppliers whose surname and/or
// second name field begin with the texts given (an empty text is no condition), sorted by
// surname and then by the second field. Both texts empty: every supplier.
Istantanea perInizio(const Connessione& c, const QString& cognome, const QString& nome);

// Every field of the supplier with this code (a whole number given as text or number); no
// row when no supplier has it or the text is no number.
Istantanea perCodice(const Connessione& c, const QVariant& codice);

// The surname of the supplier with this code, as stored (empty when it has none); nullopt
// when no supplier has the code. One look-up by key, quick enough for every move of the card.
// Throws Errore.
std::optional<QString> cognomePerCodice(const Connessione& c, qint64 codice);

// The registry's source: every supplier in surname order.
void apriRegistro(RecordSet& rs);
// The supplier list over the same records, in the same order.
void apriLista(ModelloFinestra& modello);

// Makes current the first supplier (dalPrimo) or the next one after the current, whose
// surname holds the text anywhere; false, and the record set stays, when none does.
bool trovaCognome(RecordSet& rs, const QString& testo, bool dalPrimo);

// The search boxes show what is typed in capitals, one letter for one letter: the searches
// fold the text back to lower case, and a letter whose capital is two letters ("ß", "SS")
// would no longer find the name it was typed from.
QString maiuscoleDiRicerca(const QString& testo);
// Makes current the supplier with this code; false, and the record set stays, when none.
bool vaiACodice(RecordSet& rs, qint64 codice);

}  // namespace Fornitori
