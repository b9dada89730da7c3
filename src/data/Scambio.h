#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class Connessione;

// The shop's lists moved to and from a spreadsheet (see core/Csv.h for the file's form):
// products, suppliers, the lookup lists and the movements of Archivio.mdb.
namespace Scambio {

enum class Elenco { Prodotti, Fornitori, Elenchi, Movimenti };

// "prodotti", "fornitori", "elenchi", "movimenti" (as the command line names them).
QString nome(Elenco elenco);
std::optional<Elenco> daNome(const QString& nome);

// The whole list, a header row with the fields' names and one row a record in key order.
// Throws Errore.
QByteArray esporta(const Connessione& archivio, Elenco elenco);

// What an import would do: the file's records that are new, those that differ from the
// record with the same key, those equal to it, and the movements the new records bring.
struct Esito {
    int nuovi = 0;
    int cambiati = 0;
    int invariati = 0;
    qint64 movimenti = 0;
};

// Reads the file and compares it with the archive, writing nothing. A bad row refuses the
// whole file: throws Errore naming the row and the field.
Esito esamina(const Connessione& archivio, Elenco elenco, const QByteArray& dati);

// Reads the file again and writes it in one transaction: new records are added, changed
// ones stored, equal ones left alone. A new product with pieces gets one "Carico" movement
// a piece at its purchase price, as the product card records it; a new movement moves its
// product's stock by one. So stock and movements keep agreeing. Existing stock is never set
// from a file: its pieces change only through movements. Throws Errore (nothing written).
Esito importa(const Connessione& archivio, Elenco elenco, const QByteArray& dati);

}  // namespace Scambio
