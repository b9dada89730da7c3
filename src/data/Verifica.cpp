/*
 * Checks the archive and then the photo file, gathering what it finds in one Rapporto. Each file
 * first goes through the same structural check; only if the archive passes it are its rows counted
 * and its stock compared with its movements. Findings that make the folder fail go into
 * differenze, while harmless ones go into note. The length of differenze also steers the flow, so
 * the order of the steps matters.
 */
#include "data/Verifica.h"

#include <QFileInfo>
#include <QSqlQuery>

#include "core/Applicazione.h"
#include "core/Formato.h"
#include "data/Connessione.h"
#include "data/Dialetto.h"
#include "data/Motore.h"
#include "data/Schema.h"

namespace Verifica {

namespace {

// The engine's check of the whole file. Its findings are in the engine's own English and
// its own terms (pages, cells): the report says what they mean and what to do.
void controllaFile(const Connessione& c, const QString& file, Rapporto& r) {
    // An Errore raised while checking becomes a line of the report, so trouble in one file does
    // not stop the check of the other. Opening the connection happens in the caller, outside this
    // try, and so still throws.
    try {
        const QStringList mancanti = Schema::tabelleMancanti(c);
        for (const QString& t : mancanti)
            r.differenze << QStringLiteral("%1: manca la tabella %2").arg(file, t);
        QStringList trovati{QStringLiteral("ok")};
        if (!c.suServer()) {
            trovati.clear();
            QSqlQuery q = c.esegui(QStringLiteral("PRAGMA integrity_check"));
            while (q.next()) trovati << q.value(0).toString();
        }
        if (trovati != QStringList{QStringLiteral("ok")})
            r.differenze << QStringLiteral(
                                "%1: file danneggiato (il controllo dell'archivio ha trovato "
                                "errori). %2")
                                .arg(file, file.compare(Archivio(), Qt::CaseInsensitive) == 0
                                               ? QStringLiteral("Eseguire «Recupero Dati in "
                                                                "Archivio» dal programma")
                                               : QStringLiteral("Ripristinarlo da una copia di "
                                                                "sicurezza"));
        // An older version is only a note, since the program updates the file when it starts; it
        // does not keep the caller from going on to the stock check.
        const int versione = Dialetto::versione(c);
        if (versione < Schema::kVersione)
            r.note << QStringLiteral("%1: versione %2, sarà aggiornata all'avvio del programma")
                          .arg(file)
                          .arg(versione);
    } catch (const Errore& e) {
        r.differenze << QStringLiteral("%1: %2").arg(file, e.descrizione());
    }
}

}  // namespace

Rapporto verificaCartella() {
    Rapporto r;
    {
        Connessione archivio(Archivio());
        controllaFile(archivio, Archivio(), r);
        // The queries below need the tables to be there and readable, so they run only when the
        // structural check found nothing. Otherwise prodotti and movimenti stay at 0.
        if (r.differenze.isEmpty()) {
            r.prodotti =
                archivio.valore(QStringLiteral("SELECT count(*) FROM Prodotti")).toLongLong();
            r.movimenti =
                archivio.valore(QStringLiteral("SELECT count(*) FROM Operazioni")).toLongLong();
            // Stock against movements, product by product: one movement stands for one piece.
            QSqlQuery q = archivio.esegui(QStringLiteral(
                "SELECT p.codice, p.prodotto, p.pezzi, "
                "coalesce(m.carichi, 0), coalesce(m.scarichi, 0) FROM Prodotti p LEFT JOIN "
                "(SELECT Codice, sum(CASE WHEN Tipo = 'Carico' THEN 1 ELSE 0 END) AS carichi, "
                "sum(CASE WHEN Tipo = 'Scarico' THEN 1 ELSE 0 END) AS "
                "scarichi FROM Operazioni GROUP BY Codice) m ON m.Codice = p.codice "
                "WHERE p.pezzi IS NULL OR p.pezzi <> coalesce(m.carichi, 0) - coalesce(m.scarichi, "
                "0) "
                "ORDER BY p.codice"));
            // With 5 pieces in stock, 7 loadings and 3 unloadings, the line says 5 in stock but 4
            // from the movements. The left join keeps products without movements, whose sums count
            // as 0: such a product passes with 0 pieces and is reported with 2. A NULL stock needs
            // its own test in the query, because comparing it with <> would never be true.
            while (q.next())
                r.differenze << QStringLiteral(
                                    "Prodotto %1 (%2): %3 pezzi in giacenza, ma i "
                                    "movimenti danno %4 (%5 carichi, %6 scarichi)")
                                    .arg(Formato::codice(q.value(0).toLongLong()),
                                         q.value(1).toString(), q.value(2).toString())
                                    .arg(q.value(3).toLongLong() - q.value(4).toLongLong())
                                    .arg(q.value(3).toLongLong())
                                    .arg(q.value(4).toLongLong());
            // Movements of another type add to neither sum above, so a product can balance and
            // still have one; they are looked for separately. NULL is tested by itself because NOT
            // IN does not match it.
            QSqlQuery tipi = archivio.esegui(QStringLiteral(
                "SELECT ID, Tipo FROM Operazioni WHERE Tipo IS NULL OR Tipo NOT IN ('Carico', "
                "'Scarico') ORDER BY ID"));
            while (tipi.next())
                r.differenze << QStringLiteral("Movimento %1: tipo «%2» sconosciuto")
                                    .arg(tipi.value(0).toLongLong())
                                    .arg(tipi.value(1).toString());
            // A deleted product keeps its movements: history, not a fault.
            const qint64 orfani =
                archivio
                    .valore(QStringLiteral("SELECT count(*) FROM Operazioni WHERE Codice NOT IN "
                                           "(SELECT codice FROM Prodotti)"))
                    .toLongLong();
            // The stock query starts from Prodotti, so these movements never reach it and are
            // counted here instead.
            if (orfani > 0)
                r.note << QStringLiteral("%1 movimenti di prodotti eliminati").arg(orfani);
            // Sales recorded before the cost was kept, or of products without a purchase
            // price: the margins leave their cost out.
            const qint64 senzaCosto =
                archivio
                    .valore(QStringLiteral("SELECT count(*) FROM Operazioni WHERE Tipo = "
                                           "'Scarico' AND Costo IS NULL"))
                    .toLongLong();
            if (senzaCosto > 0)
                r.note << QStringLiteral(
                              "%1 vendite senza costo d'acquisto registrato: i margini "
                              "non ne contano il costo")
                              .arg(senzaCosto);
        }
    }
    Connessione foto(FotoArchivio());
    // The list may already hold findings about the archive, so its length is remembered: only
    // lines added by the photo file's own check keep its photos from being counted. Testing for an
    // empty list would skip the count because of trouble in the other file.
    const int prima = static_cast<int>(r.differenze.size());
    controllaFile(foto, FotoArchivio(), r);
    if (r.differenze.size() == prima)
        r.foto = foto.valore(QStringLiteral("SELECT count(*) FROM Foto")).toLongLong();
    return r;
}

}  // namespace Verifica
