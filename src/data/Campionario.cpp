/*
 * Reads the lists and the two grids of the collection statistics from the archive. The list
 * functions run their query at once and return plain values, while the two grid functions only
 * choose the SQL text and its bound values and hand both to the grid model. The supplier code that
 * codiceFornitore finds from a surname is what both grids filter on.
 */
#include "data/Campionario.h"

#include "data/Connessione.h"
#include "data/Istantanea.h"
#include "data/Motore.h"

namespace {
// Takes the first field of every row. A NULL would turn into an empty string here, which is why
// both callers exclude NULL in their SQL.
QStringList colonna(const Connessione& c, const QString& sql) {
    QStringList valori;
    Motore::Passo q(c, sql);
    while (q.avanti()) valori << q.valore(0).toString();
    return valori;
}
}  // namespace

QStringList cognomiFornitori(const Connessione& archivio) {
    return colonna(archivio, QStringLiteral("SELECT Cognome FROM Incaricati WHERE Cognome IS NOT "
                                            "NULL ORDER BY Cognome"));
}

QStringList stagioniCampionario(const Connessione& archivio) {
    return colonna(archivio, QStringLiteral("SELECT Stagione FROM Stagione WHERE Stagione IS NOT "
                                            "NULL ORDER BY rowid"));
}

std::optional<qint64> codiceFornitore(const Connessione& archivio, const QString& cognome) {
    Motore::Passo q(archivio,
                    QStringLiteral("SELECT CodiceIncaricato FROM Incaricati WHERE Cognome = ? "
                                   "ORDER BY rowid LIMIT 1"),
                    {cognome});
    if (!q.avanti()) return std::nullopt;
    return q.intero(0);
}

void prodottiDelCampionario(ModelloGriglia& griglia, const QString& anno, qint64 fornitore,
                            const QString& stagione) {
    const QString sql = QStringLiteral(
        "SELECT codice, prodotto, marca, prezzoacquisto, pezzi FROM Prodotti "
        "WHERE annomagazzino = ? AND fornitore = ?");
    // An empty season drops the condition altogether; comparing with an empty text would keep only
    // products stored with one.
    if (stagione.isEmpty())
        griglia.imposta(sql + QStringLiteral(" ORDER BY codice"), {anno, fornitore});
    else
        griglia.imposta(sql + QStringLiteral(" AND stagione = ? ORDER BY codice"),
                        {anno, fornitore, stagione});
}

void venditeDelCampionario(ModelloGriglia& griglia, const QString& anno, qint64 fornitore,
                           const QString& stagione) {
    // IN asks only whether the season is listed, so it cannot multiply rows as a join would. A
    // product with a NULL season fails the test too.
    const QString sql = QStringLiteral(
        "SELECT Prodotti.codice, Prodotti.prodotto, Prodotti.marca, Operazioni.Data, "
        "Operazioni.Importo FROM Incaricati "
        "INNER JOIN Prodotti ON Incaricati.CodiceIncaricato = Prodotti.fornitore "
        "INNER JOIN Operazioni ON Operazioni.Codice = Prodotti.codice "
        "WHERE Incaricati.CodiceIncaricato = ? AND Prodotti.annomagazzino = ? "
        "AND Operazioni.Tipo = 'Scarico' "
        "AND Prodotti.stagione IN (SELECT Stagione FROM Stagione)");
    const QString ordine = QStringLiteral(" ORDER BY Operazioni.Data, Operazioni.ID");
    // Values are bound by position: here the supplier comes before the year, the reverse of
    // prodottiDelCampionario.
    if (stagione.isEmpty())
        griglia.imposta(sql + ordine, {fornitore, anno});
    else
        griglia.imposta(sql + QStringLiteral(" AND Prodotti.stagione = ?") + ordine,
                        {fornitore, anno, stagione});
}
