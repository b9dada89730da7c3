#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Connessione;
class QIODevice;

// The shop's lists moved to and from a spreadsheet (see core/Csv.h for the file's form):
// products, suppliers, the lookup lists and the movements of Archivio.mdb. Files are read and
// written row by row, so a list of any length takes the same memory.
namespace Scambio {

enum class Elenco { Prodotti, Fornitori, Elenchi, Movimenti };

// "prodotti", "fornitori", "elenchi", "movimenti" (as the command line names them).
QString nome(Elenco elenco);
std::optional<Elenco> daNome(const QString& nome);

// The file's kind by its name: ".xlsx" a workbook, anything else CSV.
enum class TipoFile { Csv, Xlsx };
TipoFile tipoFile(const QString& file);

// The whole list, a header row with the fields' names and one row a record in key order.
// Returns the records written. Throws Errore.
qint64 esporta(const Connessione& archivio, Elenco elenco, QIODevice& csv);
QByteArray esporta(const Connessione& archivio, Elenco elenco);
// The same list in a file of the format its name asks for, written whole under a temporary
// name beside it and put in its place at the end: a failure leaves the old file as it was.
qint64 esportaFile(const Connessione& archivio, Elenco elenco, const QString& file);

// One field of a record that an import changes: the record ("prodotto 00042", "fornitore
// 3", "movimento 17", or the row of a new one), the field, and the value as the file writes
// it before and after. A restoration is a postal code or VAT number that came back from a
// spreadsheet without its leading zeros and has them put back: it changes nothing.
struct Cambio {
    QString record;
    QString campo;
    QString prima;
    QString dopo;
    bool ripristino = false;
};
// "prodotto 00042, prezzo: «129,90» -> «99,00»"
QString descrivi(const Cambio& cambio);

// What an import does: the file's records that are new, those that differ from the record
// with the same key, those equal to it, the movements the new records bring, and every
// change field by field (the first kCambiElencati of them kept, all of them counted).
struct Esito {
    int nuovi = 0;
    int cambiati = 0;
    int invariati = 0;
    qint64 movimenti = 0;
    QList<Cambio> cambi;
    qint64 cambiTotali = 0;
};
constexpr int kCambiElencati = 10000;
// Each change as it is found, for a caller that shows them all.
using OgniCambio = std::function<void(const Cambio&)>;

// The highest pieces a new product may bring from a file: each piece is one movement.
constexpr qint64 kMassimoPezzi = 9999;
// Labels carry five digits: a new product's code in a file may be higher only when it is no
// higher than the code the archive would give next.
constexpr qint64 kMassimoCodice = 99999;

// Reads the file and compares it with the archive, writing nothing. A bad row refuses the
// whole file: throws Errore naming the row and the field.
Esito esamina(const Connessione& archivio, Elenco elenco, QIODevice& csv,
              const OgniCambio& ogniCambio = {});
Esito esamina(const Connessione& archivio, Elenco elenco, const QByteArray& dati);

// Reads the file and writes it in one transaction, row by row: new records are added,
// changed ones stored, equal ones left alone. A new product with pieces gets one "Carico"
// movement a piece at its purchase price, as the product card records it; a new movement
// moves its product's stock by one. So stock and movements keep agreeing. Existing stock is
// never set from a file: its pieces change only through movements. The same checks as
// esamina; a bad row throws Errore and nothing is written.
Esito importa(const Connessione& archivio, Elenco elenco, QIODevice& csv,
              const OgniCambio& ogniCambio = {});
Esito importa(const Connessione& archivio, Elenco elenco, const QByteArray& dati);

}  // namespace Scambio
