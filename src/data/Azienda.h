#pragma once

#include <QDate>
#include <QVariant>
#include <QVector>

class Connessione;
class ModelloElenco;
class RecordSet;

// What the program asks of the shop's own data (Societa), its lookup lists and deadlines.
namespace Azienda {

// The shop's own record.
void apriSocieta(RecordSet& rs);

// The lists kept with the company data, as the company window shows them.
enum class Elenco { Categorie, Destinazioni, Marchi, Colori, Scadenze, Taglie };
// Categories and colours in alphabetical order (without regard to case), the others in
// stored order.
void apriElenco(ModelloElenco& modello, Elenco elenco);

// A deadline as stored: its date ("YYYY-MM-DD", possibly with a time of day, or empty) and
// its description (possibly empty).
struct Scadenza {
    QVariant data;
    QVariant descrizione;
};
// The deadlines whose date falls from oggi to oggi + 2 days, a time of day on those days
// included, in date order.
QVector<Scadenza> scadenzeImminenti(const Connessione& c, const QDate& oggi);

}  // namespace Azienda
