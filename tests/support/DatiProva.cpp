/*
 * Gathers field values in memory and turns them into one INSERT. The builders' constructors and
 * setters all go through Record::campo, so a later setter replaces a constructor's default, and
 * nothing reaches the database until scrivi. The counter helpers make the keys to come
 * predictable; they branch on suServer because SQLite keeps its counters as rows of
 * sqlite_sequence, while PostgreSQL has sequences.
 */
#include "support/DatiProva.h"

#include <QStringList>

#include "data/Connessione.h"
#include "data/Dialetto.h"
#include "data/Schema.h"

namespace DatiProva {

// A name set again keeps its place and takes the later value, as a column may appear only once in
// an INSERT. The comparison minds case, so "Data" and "data" would be two fields.
Record& Record::campo(const QString& nome, const QVariant& valore) {
    for (auto& [n, v] : campi_) {
        if (n == nome) {
            v = valore;
            return *this;
        }
    }
    campi_.append({nome, valore});
    return *this;
}

qint64 Record::scrivi(const Connessione& c) const {
    QStringList nomi, posti;
    QVariantList valori;
    for (const auto& [nome, valore] : campi_) {
        // The three lists grow together, so each placeholder lines up with its value. The quotes
        // keep the capitals of a name, which PostgreSQL would otherwise fold to lower case.
        nomi << QLatin1Char('"') + nome + QLatin1Char('"');
        posti << QStringLiteral("?");
        valori << valore;
    }
    // An empty column list is not valid SQL, hence DEFAULT VALUES. Two fields a and b give ("a",
    // "b") VALUES (?, ?).
    c.esegui(nomi.isEmpty() ? QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(tabella_)
                            : QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                  .arg(tabella_, nomi.join(QStringLiteral(", ")),
                                       posti.join(QStringLiteral(", "))),
             valori);
    // A record given its own key: the server's counter goes past it, as the files' does.
    const Tabella* t = Schema::tabella(tabella_);
    for (const auto& [nome, valore] : campi_) {
        // A table the schema does not know gives -1 for every field, and the key then comes from
        // ultimaChiave.
        const int i = t ? t->indice(nome) : -1;
        if (i >= 0 && t->campi.at(i).tipo == TipoCampo::Contatore) {
            Dialetto::avanzaContatore(c, *t);
            return valore.toLongLong();
        }
    }
    return c.ultimaChiave();
}

void azzeraContatore(const Connessione& c, const QString& tabella) {
    const Tabella* t = Schema::tabella(tabella);
    if (!c.suServer()) {
        // Without its row SQLite counts on from the largest rowid in the table, so the next key is
        // 1 when the table is empty.
        c.esegui(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {t->nome});
        return;
    }
    // pg_get_serial_sequence reads its first argument as an identifier, so the table needs its
    // quotes, while the column is taken literally and goes bare. The false marks 1 as not yet
    // given, so the next key is 1 and not 2.
    for (const Campo& campo : t->campi)
        if (campo.tipo == TipoCampo::Contatore)
            c.esegui(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), 1, false)"),
                     {QLatin1Char('"') + t->nome + QLatin1Char('"'), campo.nome});
}

void fissaContatore(const Connessione& c, const QString& tabella, qint64 ultimo) {
    const Tabella* t = Schema::tabella(tabella);
    if (!c.suServer()) {
        c.esegui(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?"),
                 {ultimo, t->nome});
        return;
    }
    // With no third argument setval marks the value as given: after 41 the next key is 42.
    for (const Campo& campo : t->campi)
        if (campo.tipo == TipoCampo::Contatore)
            c.esegui(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), ?)"),
                     {QLatin1Char('"') + t->nome + QLatin1Char('"'), campo.nome, ultimo});
}

Prodotto::Prodotto(const QString& descrizione) : Record(QStringLiteral("Prodotti")) {
    campo(QStringLiteral("prodotto"), descrizione);
}

// campo returns a Record&, so each setter returns *this itself to keep the chain on Prodotto.
Prodotto& Prodotto::pezzi(qint64 n) {
    campo(QStringLiteral("pezzi"), n);
    return *this;
}

Prodotto& Prodotto::prezzo(Denaro importo) {
    campo(QStringLiteral("prezzo"), importo.grezzo());
    return *this;
}

Prodotto& Prodotto::prezzoAcquisto(Denaro importo) {
    campo(QStringLiteral("prezzoacquisto"), importo.grezzo());
    return *this;
}

Prodotto& Prodotto::fornitore(qint64 codice) {
    campo(QStringLiteral("fornitore"), codice);
    return *this;
}

Prodotto& Prodotto::testo(const QString& nome, const QString& valore) {
    campo(nome, valore);
    return *this;
}

Movimento::Movimento(qint64 codice, const QString& tipo) : Record(QStringLiteral("Operazioni")) {
    campo(QStringLiteral("Data"), QStringLiteral("2026-12-01"));
    campo(QStringLiteral("Tipo"), tipo);
    campo(QStringLiteral("Importo"), 0);
    campo(QStringLiteral("Codice"), codice);
    campo(QStringLiteral("Modello"), QStringLiteral("x"));
}

Movimento& Movimento::importo(Denaro importo) {
    campo(QStringLiteral("Importo"), importo.grezzo());
    return *this;
}

Movimento& Movimento::data(const QDate& giorno) {
    // The same text form as the constructor's default: 5 January 2027 is stored as 2027-01-05.
    campo(QStringLiteral("Data"), giorno.toString(Qt::ISODate));
    return *this;
}

Movimento& Movimento::modello(const QString& descrizione) {
    campo(QStringLiteral("Modello"), descrizione);
    return *this;
}

Fornitore::Fornitore(const QString& cognome) : Record(QStringLiteral("Incaricati")) {
    campo(QStringLiteral("Cognome"), cognome);
}

Fornitore& Fornitore::testo(const QString& nome, const QString& valore) {
    campo(nome, valore);
    return *this;
}

}  // namespace DatiProva
