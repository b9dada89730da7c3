/*
 * Looks up products for the counter, fills the product card's lists, and opens and searches the
 * card's record source. The two lookups share one column list, campiBanco(), and one reader,
 * leggi(), which must agree on the order of the columns. The search only builds a condition with
 * bound values and leaves the move to RecordSet, which first stores any edit in progress.
 */
#include "data/Prodotti.h"

#include <QLocale>

#include "core/Errori.h"
#include "core/Formato.h"
#include "data/Connessione.h"
#include "data/Dialetto.h"
#include "data/Motore.h"
#include "data/RecordSet.h"
#include "data/Schema.h"

namespace {

// The columns the counter shows, in the order leggi() reads them.
QString campiBanco(const char* dove) {
    // leggi() reads these columns by number, 0 to 9, so one added or moved here must be matched
    // there.
    return QStringLiteral(
               "SELECT codice, prodotto, pezzi, prezzo, categoria, colore, destinazione, "
               "numerodimarticolo, marca, codiceprodfornitore FROM Prodotti ") +
           QLatin1String(dove);
}

// Takes one row only and ignores any other, so the query itself must put the wanted product first.
std::optional<DatiProdotto> leggi(Motore::Passo& q) {
    if (!q.avanti()) return std::nullopt;
    const auto testo = [&q](int i) {
        const QVariant v = q.valore(i);
        return v.isNull() ? QString() : v.toString();
    };
    DatiProdotto p;
    p.codice = q.intero(0);
    p.prodotto = testo(1);
    p.pezzi = q.intero(2);
    // Kept apart because prezzo alone cannot tell an empty price from a price of 0.
    p.haPrezzo = !q.valore(3).isNull();
    p.prezzo = Denaro::daGrezzo(q.intero(3));
    p.categoria = testo(4);
    p.colore = testo(5);
    p.destinazione = testo(6);
    p.taglia = testo(7);
    p.marca = testo(8);
    p.codiceFornitore = testo(9);
    return p;
}

// A null becomes an empty entry rather than being skipped, so the list has as many entries as the
// query has rows.
QStringList lista(const Connessione& c, const QString& sql) {
    QStringList valori;
    Motore::Passo q(c, sql);
    while (q.avanti()) {
        const QVariant v = q.valore(0);
        valori << (v.isNull() ? QString() : v.toString());
    }
    return valori;
}

}  // namespace

std::optional<DatiProdotto> prodottoPerCodice(const Connessione& archivio, qint64 codice) {
    // Built at the first call and kept, so each lookup passes the same text and the statement
    // prepared for it can be used again.
    static const QString sql = campiBanco("WHERE codice = ?");
    Motore::Passo q(archivio, sql, {codice});
    return leggi(q);
}

std::optional<DatiProdotto> prodottoPerCodiceFornitore(const Connessione& archivio,
                                                       const QString& codice) {
    // Several products may share a supplier's code; the order makes the lowest codice win each
    // time.
    static const QString sql = campiBanco("WHERE codiceprodfornitore = ? ORDER BY codice LIMIT 1");
    Motore::Passo q(archivio, sql, {codice});
    return leggi(q);
}

ListeProdotto listeProdotto(const Connessione& a) {
    ListeProdotto l;
    // The fields compare without regard to case, so these orders are alphabetical.
    l.categorie = lista(a, QStringLiteral("SELECT Categoria FROM CAT ORDER BY Categoria"));
    l.destinazioni = lista(a, QStringLiteral("SELECT Destinazione FROM DES ORDER BY Destinazione"));
    l.marche = lista(a, QStringLiteral("SELECT Marchio FROM MAR ORDER BY Marchio"));
    l.colori = lista(a, QStringLiteral("SELECT Colore FROM COL ORDER BY Colore"));
    l.taglie = lista(a, QStringLiteral("SELECT Taglia FROM TAG ORDER BY Taglia"));
    l.stagioni = lista(a, QStringLiteral("SELECT Stagione FROM Stagione ORDER BY rowid"));
    return l;
}

void apriProdotti(RecordSet& prodotti) {
    prodotti.apri(QStringLiteral("Prodotti"));
}

bool trovaProdotto(RecordSet& prodotti, const Campo& campo, const QString& parola,
                   bool successivo) {
    // The field comes from the fixed list of Prodotti; the word is always a bound value.
    const QString nome = QLatin1Char('"') + campo.nome + QLatin1Char('"');
    QString filtro;
    QVariantList valori;
    if (campo.nome.toUpper() == QStringLiteral("CODICE")) {
        // A word that is not a number stops the search here, before the record set has saved or
        // moved anything.
        const std::optional<qint64> n = Formato::leggiIntero(parola.trimmed());
        if (!n) throw Errore(NumeroErrore::TipoNonCorrispondente);
        filtro = nome + QStringLiteral(" = ?");
        valori << *n;
    } else {
        QString testo = nome;
        // Amounts are searched in the form the card shows them ("12,50").
        if (campo.tipo == TipoCampo::Denaro) {
            testo = Dialetto::importoComeTesto(prodotti.connessione().motore(), nome);
            // The expression for the amount has its own placeholder, which stands before the one
            // for the word, so the separator must be bound first.
            valori << QString(QLocale().decimalPoint());
        }
        // The field is put in lower case to ignore case, and the escape character lets a % or _ in
        // the word match itself.
        filtro = QStringLiteral("minuscole(%1) LIKE ? ESCAPE '\\'").arg(testo);
        valori << motivoContiene(parola);
    }
    // The first search starts at position 0, the next one at the row after the current, so
    // repeating it does not stop on the same product.
    return successivo ? prodotti.trovaSuccessivo(filtro, valori)
                      : prodotti.trovaPrimo(filtro, valori);
}
