#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "core/Denaro.h"

class Connessione;
class ModelloFinestra;

// The statements of the earnings summaries: the movements of one kind ("Carico" or
// "Scarico") in a period, for the grids, and their exact total.
namespace Riepiloghi {

// A period of whole days, both ends included. Movements carry a day without a time, so a
// month is its first to its last day (December ends on the 31st, before 1 January).
struct Periodo {
    QDate dal;
    QDate al;
};

Periodo giorno(const QDate& giorno);
// nullopt when the month or the year do not make a date.
std::optional<Periodo> mese(int mese, int anno);
Periodo intervallo(const QDate& dal, const QDate& al);

// One day's movements of a kind: their amounts and what their pieces cost.
struct Giornata {
    QDate giorno;
    Denaro totale;
    Denaro costo;  // the known costs only
};

struct Somma {
    qint64 movimenti = 0;
    Denaro totale;  // an amount left unset counts as 0
    // What the pieces cost, as each movement recorded it. A movement recorded before costs
    // were kept (or of a product without a purchase price) has none: it is counted apart and
    // adds nothing here.
    Denaro costo;
    qint64 senzaCosto = 0;
    Denaro totaleSenzaCosto;  // the amounts of those movements
    QList<Giornata> giorni;   // the days that have movements, in order
};

// Takings less the cost of the pieces sold: what the sales of a period earned.
inline Denaro margine(const Somma& vendite) {
    return vendite.totale - vendite.costo;
}

// The days of a period grouped by month (first day of each month with movements), for a
// period too long to show day by day.
QList<Giornata> perMese(const QList<Giornata>& giorni);

// Shows in the grid the movements of that kind in the period, in the order they were
// recorded, and returns how many they are, their amounts and costs added up exactly and
// day by day, read in the same pass. Throws Errore (also when a total does not fit the
// money type).
Somma apriMovimenti(const Connessione& c, ModelloFinestra& griglia, const QString& tipo,
                    const Periodo& periodo);
// Shows the grid's columns and no movement.
void apriNessuno(ModelloFinestra& griglia);

// The years that have movements, in order, read a year at a time from the index on the date
// (a handful of look-ups however many movements there are). Throws Errore.
QList<int> anniMovimenti(const Connessione& c);

}  // namespace Riepiloghi
