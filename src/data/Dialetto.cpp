/*
 * Rewrites statements worded for SQLite into PostgreSQL's wording and builds the server's schema
 * from the program's own table descriptions. A translation cuts the text into pieces, goes over
 * them once to learn the tables and aliases, then again to write names, row keys and markers; the
 * result stays in a cache that threads share under a mutex. The remaining functions choose a
 * fragment or a query by engine, some running it on the connection they are given. A name already
 * in double quotes passes through a translation unchanged, so it must have the schema's exact
 * spelling from the start.
 */
#include "data/Dialetto.h"

#include <QHash>
#include <QMutex>
#include <QSqlQuery>
#include <QVector>

#include "data/Connessione.h"
#include "data/Schema.h"

namespace Dialetto {

namespace {

// The name is not escaped: it must hold no double quote of its own.
QString virgolette(const QString& nome) {
    return QLatin1Char('"') + nome + QLatin1Char('"');
}

// The program's names by their lower case: the spellings they have (a field may be "codice"
// in one table and "Codice" in another), and the tables.
struct Nomi {
    QHash<QString, QStringList> grafie;
    QHash<QString, const Tabella*> tabelle;
};

const Nomi& nomi() {
    // Built once, at the first call, and only read afterwards, so threads can share it without a
    // lock.
    static const Nomi n = [] {
        Nomi r;
        const auto aggiungi = [&r](const QString& nome) {
            QStringList& g = r.grafie[nome.toLower()];
            if (!g.contains(nome)) g << nome;
        };
        for (const Tabella& t : Schema::tabelle()) {
            aggiungi(t.nome);
            // The address of the schema's own element is kept, so the list behind
            // Schema::tabelle() must stay where it is for as long as the program translates.
            r.tabelle.insert(t.nome.toLower(), &t);
            for (const Campo& c : t.campi) aggiungi(c.nome);
        }
        // The version table is not in the schema, so its spelling is added by hand; it stays out
        // of r.tabelle, having no Tabella to point to.
        aggiungi(QStringLiteral("calzoria_versione"));
        return r;
    }();
    return n;
}

// One piece of a statement. Quoted pieces keep their quotes, so joining every testo in order gives
// back the original text exactly.
struct Pezzo {
    enum Tipo { Parola, Quotata, Letterale, Segnaposto, Altro } tipo;
    QString testo;
};

// Pieces of type Altro hold a single character, so a run of three blanks is three pieces, each of
// them a space here.
bool spazio(const Pezzo& p) {
    return p.tipo == Pezzo::Altro && p.testo.trimmed().isEmpty();
}

// Cuts a statement in one pass from left to right. Texts in quotes become single pieces first, so
// that a ? or a field name inside them is never taken for a marker or a word.
QVector<Pezzo> pezzi(const QString& sql) {
    QVector<Pezzo> r;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    // A doubled quote is a quote inside the text, not its end: 'l''uomo' stays one
                    // piece of nine characters plus the outer pair's effect on nothing else.
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // With no closing quote j stops at n, and the minimum keeps the piece within the text.
            const qsizetype fine = std::min(j + 1, n);
            r.append(
                {c == QLatin1Char('\'') ? Pezzo::Letterale : Pezzo::Quotata, sql.mid(i, fine - i)});
            i = fine;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_'))) ++j;
            r.append({Pezzo::Parola, sql.mid(i, j - i)});
            i = j;
        } else if (c == QLatin1Char('?')) {
            r.append({Pezzo::Segnaposto, QStringLiteral("?")});
            ++i;
        } else {
            r.append({Pezzo::Altro, QString(c)});
            ++i;
        }
    }
    return r;
}

// Gives the bare name for lookups in the maps, whether or not the statement quoted it.
QString nomeDi(const Pezzo& p) {
    if (p.tipo == Pezzo::Quotata) return p.testo.mid(1, p.testo.size() - 2);
    return p.testo;
}

// Index of the first piece after i that is not blank, or -1 at the end; callers test for -1 before
// using it.
int prossimo(const QVector<Pezzo>& v, int i) {
    for (++i; i < v.size(); ++i)
        if (!spazio(v.at(i))) return i;
    return -1;
}

int precedente(const QVector<Pezzo>& v, int i) {
    for (--i; i >= 0; --i)
        if (!spazio(v.at(i))) return i;
    return -1;
}

// Words that may follow a table's name without being its alias: in "FROM x WHERE" the WHERE must
// not be recorded as another name of x.
bool parolaChiave(const QString& parola) {
    static const QStringList chiavi = {
        QStringLiteral("WHERE"), QStringLiteral("ON"),        QStringLiteral("SET"),
        QStringLiteral("LEFT"),  QStringLiteral("RIGHT"),     QStringLiteral("INNER"),
        QStringLiteral("OUTER"), QStringLiteral("JOIN"),      QStringLiteral("ORDER"),
        QStringLiteral("GROUP"), QStringLiteral("VALUES"),    QStringLiteral("DEFAULT"),
        QStringLiteral("LIMIT"), QStringLiteral("OFFSET"),    QStringLiteral("UNION"),
        QStringLiteral("CROSS"), QStringLiteral("USING"),     QStringLiteral("HAVING"),
        QStringLiteral("FOR"),   QStringLiteral("RETURNING"), QStringLiteral("SELECT")};
    return chiavi.contains(parola, Qt::CaseInsensitive);
}

// Works in two passes because a field or a rowid in the SELECT list comes before the FROM that
// tells which table it belongs to.
QString traduci(const QString& sql, bool numerati) {
    const QVector<Pezzo> v = pezzi(sql);
    const Nomi& n = nomi();
    // The tables the statement reads or writes, and their aliases.
    QList<const Tabella*> tabelle;
    QHash<int, const Tabella*> alPosto;  // the words that name a table where one is named
    QHash<QString, const Tabella*> alias;
    for (int i = 0; i < v.size(); ++i) {
        if (v.at(i).tipo != Pezzo::Parola) continue;
        const QString parola = v.at(i).testo.toUpper();
        if (parola != QLatin1String("FROM") && parola != QLatin1String("JOIN") &&
            parola != QLatin1String("INTO") && parola != QLatin1String("UPDATE"))
            continue;
        const int j = prossimo(v, i);
        // An UPDATE that closes a statement, as in FOR UPDATE, has nothing after it and is passed
        // over here; so is a subquery's bracket, whose own FROM the loop reaches later.
        if (j < 0 || (v.at(j).tipo != Pezzo::Parola && v.at(j).tipo != Pezzo::Quotata)) continue;
        const Tabella* t = n.tabelle.value(nomeDi(v.at(j)).toLower());
        // A name outside the schema, such as an engine's catalogue or the SET of DO UPDATE SET, is
        // not recorded as a table.
        if (!t) continue;
        if (!tabelle.contains(t)) tabelle << t;
        alPosto.insert(j, t);
        int k = prossimo(v, j);
        if (k >= 0 && v.at(k).tipo == Pezzo::Parola &&
            v.at(k).testo.compare(QStringLiteral("AS"), Qt::CaseInsensitive) == 0)
            k = prossimo(v, k);
        // Both "FROM x AS a" and "FROM x a" arrive here with k on the alias; an opening bracket,
        // as after INSERT INTO x, is not a word and gives none.
        if (k >= 0 && v.at(k).tipo == Pezzo::Parola && !parolaChiave(v.at(k).testo))
            alias.insert(v.at(k).testo.toLower(), t);
    }

    QString fuori;
    fuori.reserve(sql.size() + sql.size() / 4);
    int segnaposto = 0;
    for (int i = 0; i < v.size(); ++i) {
        const Pezzo& p = v.at(i);
        if (p.tipo == Pezzo::Segnaposto) {
            // Numbers follow the order of the text, so values are bound in the same order for both
            // drivers: "a = ? AND b = ?" becomes "a = $1 AND b = $2".
            fuori += numerati ? QLatin1Char('$') + QString::number(++segnaposto) : p.testo;
            continue;
        }
        if (p.tipo != Pezzo::Parola) {
            fuori += p.testo;
            continue;
        }
        // Where a table is named its own spelling wins, since the same word may also be a field
        // written with other capitals.
        if (const Tabella* t = alPosto.value(i)) {
            fuori += virgolette(t->nome);
            continue;
        }
        const QString minuscolo = p.testo.toLower();
        if (minuscolo == QLatin1String("rowid")) {
            // A bare rowid has a clear owner only when the statement names a single table; with
            // several it is left as typed unless a name stands in front.
            const Tabella* t = tabelle.size() == 1 ? tabelle.first() : nullptr;
            const int punto = precedente(v, i);
            if (punto >= 0 && v.at(punto).testo == QLatin1String(".")) {
                const int q = precedente(v, punto);
                if (q >= 0) {
                    const QString nome = nomeDi(v.at(q)).toLower();
                    // The name before the dot is tried as a table, then as an alias, and last
                    // falls back to the single table. In "SELECT p.rowid FROM x p" the p leads to
                    // x, and rowid becomes the key of x.
                    t = n.tabelle.value(nome, alias.value(nome, t));
                }
            }
            fuori += t ? chiave(TipoMotore::PostgreSQL, *t) : p.testo;
            continue;
        }
        const auto it = n.grafie.constFind(minuscolo);
        // Keywords, functions and aliases go out bare. The server folds an alias the same way
        // where it is declared and where it is used, so quoting only one of the two would part
        // them.
        if (it == n.grafie.constEnd() || alias.contains(minuscolo)) {
            fuori += p.testo;
            continue;
        }
        QString grafia;
        // A spelling the schema knows is kept without looking at the statement's tables. Where
        // both "codice" and "Codice" exist, a statement must therefore type the one its table has;
        // only a third form such as CODICE reaches the search below.
        if (it->contains(p.testo)) {
            grafia = p.testo;
        } else if (it->size() == 1) {
            grafia = it->first();
        } else {
            // Tables are tried in the order the statement first names them, and the first that
            // finds the field decides; when none does the word stays bare.
            for (const Tabella* t : std::as_const(tabelle)) {
                const int k = t->indice(p.testo);
                if (k >= 0) {
                    grafia = t->campi.at(k).nome;
                    break;
                }
            }
        }
        fuori += grafia.isEmpty() ? p.testo : virgolette(grafia);
    }
    return fuori;
}

// The counter's type already carries PRIMARY KEY, so a table with one must get no other. BY
// DEFAULT lets a row be inserted with its own key, which does not move the sequence: that is why
// avanzaContatore exists. A kind of field without a case here would become text.
QString tipoServer(const Tabella& t, const Campo& campo) {
    switch (campo.tipo) {
        case TipoCampo::Contatore:
            return QStringLiteral("bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
        case TipoCampo::Intero:
        case TipoCampo::Denaro:
            return QStringLiteral("bigint");
        case TipoCampo::Reale:
            return QStringLiteral("double precision");
        case TipoCampo::Binario:
            return QStringLiteral("bytea");
        case TipoCampo::Testo:
        case TipoCampo::Memo:
        case TipoCampo::Data:
            break;
    }
    return Schema::senzaMaiuscole(t, campo) ? QStringLiteral("citext") : QStringLiteral("text");
}

bool haContatore(const Tabella& t) {
    for (const Campo& c : t.campi)
        if (c.tipo == TipoCampo::Contatore) return true;
    return false;
}

// The pointer leads into t.campi and lasts no longer than the table; null means the server's key
// is the "rowid" column.
const Campo* contatore(const Tabella& t) {
    for (const Campo& c : t.campi)
        if (c.tipo == TipoCampo::Contatore) return &c;
    return nullptr;
}

}  // namespace

// The lock covers the lookup, the translation and the insertion, so traduci must not call back
// here: the mutex is not recursive. Entries are kept by exact text and never dropped, so values
// belong in ? markers; written into the text, each would add an entry.
QString perServer(const QString& sql, bool numerati) {
    static QMutex guardia;
    static QHash<QString, QString> tradotte[2];
    QMutexLocker chiuso(&guardia);
    QHash<QString, QString>& cache = tradotte[numerati ? 1 : 0];
    const auto it = cache.constFind(sql);
    if (it != cache.constEnd()) return *it;
    const QString t = traduci(sql, numerati);
    cache.insert(sql, t);
    return t;
}

// On the server the result comes quoted, so a later pass through perServer leaves it alone.
QString chiave(TipoMotore motore, const Tabella& t) {
    if (motore == TipoMotore::SQLite) return QStringLiteral("rowid");
    if (const Campo* c = contatore(t)) return virgolette(c->nome);
    return QStringLiteral("\"rowid\"");
}

QString inizioScrittura(TipoMotore motore) {
    return motore == TipoMotore::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                        : QStringLiteral("BEGIN");
}

QString inizioLettura(TipoMotore motore) {
    return motore == TipoMotore::SQLite
               ? QStringLiteral("BEGIN")
               : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
}

// The leading space lets the text be appended straight to a SELECT.
QString perAggiornare(TipoMotore motore) {
    return motore == TipoMotore::SQLite ? QString() : QStringLiteral(" FOR UPDATE");
}

QString restituendo(TipoMotore motore, const QString& campo) {
    return motore == TipoMotore::SQLite ? QString()
                                        : QStringLiteral(" RETURNING ") + virgolette(campo);
}

// lastval() answers for the last sequence used in this session, whatever its table, so it must be
// asked right after the INSERT on the same connection, and only if the server gave the key itself.
QString ultimaChiave(TipoMotore motore) {
    return motore == TipoMotore::SQLite ? QStringLiteral("SELECT last_insert_rowid()")
                                        : QStringLiteral("SELECT lastval()");
}

// Adds one ? to the statement, to be bound at this place in the order. With a comma, 125000
// becomes 12.50 and then "12,50". On the server the 0 before the point gives "0.50" for 5000, and
// FM removes the padding blanks.
QString importoComeTesto(TipoMotore motore, const QString& campo) {
    if (motore == TipoMotore::SQLite)
        return QStringLiteral("replace(printf('%.2f', %1 / 10000.0), '.', ?)").arg(campo);
    // printf gives an empty amount as 0.00; so does this.
    return QStringLiteral(
               "replace(to_char(coalesce(%1, 0) / 10000.0, "
               "'FM9999999999999999990.00'), '.', ?)")
        .arg(campo);
}

// Names are folded here, so callers must look them up in lower case.
QSet<QString> tabellePresenti(const Connessione& c) {
    QSqlQuery q =
        c.esegui(c.motore() == TipoMotore::SQLite
                     ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")
                     : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                      "table_schema = current_schema()"));
    QSet<QString> presenti;
    while (q.next()) presenti.insert(q.value(0).toString().toLower());
    return presenti;
}

int versione(const Connessione& c) {
    if (c.motore() == TipoMotore::SQLite)
        return c.valore(QStringLiteral("PRAGMA user_version")).toInt();
    // Selecting from a table that does not exist is an error on the server, and would abort a
    // transaction in progress, so its presence is checked first.
    if (!tabellePresenti(c).contains(QStringLiteral("calzoria_versione"))) return 0;
    return c.valore(QStringLiteral("SELECT max(versione) FROM calzoria_versione")).toInt();
}

void impostaVersione(const Connessione& c, int v) {
    if (c.motore() == TipoMotore::SQLite) {
        c.esegui(QStringLiteral("PRAGMA user_version = %1").arg(v));
        return;
    }
    c.esegui(
        QStringLiteral("CREATE TABLE IF NOT EXISTS calzoria_versione (versione integer NOT NULL)"));
    // Emptying the table before the insert keeps it at one row; inside a transaction other
    // connections see only the old version or the new one.
    c.esegui(QStringLiteral("DELETE FROM calzoria_versione"));
    c.esegui(QStringLiteral("INSERT INTO calzoria_versione (versione) VALUES (?)"), {v});
}

// On the server a table without a counter gives 0, even though its "rowid" column has a sequence.
qint64 ultimoContatore(const Connessione& c, const Tabella& t) {
    if (c.motore() == TipoMotore::SQLite)
        return c.valore(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {t.nome})
            .toLongLong();
    const Campo* campo = contatore(t);
    if (!campo) return 0;
    return c
        .valore(QStringLiteral("SELECT coalesce(pg_sequence_last_value(pg_get_serial_sequence(?, "
                               "?)), 0)"),
                {virgolette(t.nome), campo->nome})
        .toLongLong();
}

void avanzaContatore(const Connessione& c, const Tabella& t) {
    if (c.motore() == TipoMotore::SQLite) return;
    const Campo* campo = contatore(t);
    const QString colonna = campo ? virgolette(campo->nome) : QStringLiteral("\"rowid\"");
    // The WHERE lets setval run only when it moves the sequence forward: with the sequence at 40
    // and a highest key of 57 it is set to 57 and gives 58 next, while a highest key of 30 changes
    // nothing. An empty table has a NULL maximum and is left alone.
    c.esegui(QStringLiteral("SELECT setval(s, m) FROM (SELECT pg_get_serial_sequence(?, ?) AS s, "
                            "(SELECT max(%1) FROM %2) AS m) x WHERE m IS NOT NULL AND m > "
                            "coalesce(pg_sequence_last_value(s), 0)")
                 .arg(colonna, virgolette(t.nome)),
             {virgolette(t.nome), campo ? campo->nome : QStringLiteral("rowid")});
}

QString definizioneServer(const Tabella& t, int i) {
    const Campo& campo = t.campi.at(i);
    QString col = virgolette(campo.nome) + QLatin1Char(' ') + tipoServer(t, campo);
    // The default lets the field be added to a table that already has rows, which take 0, where
    // NOT NULL alone would be refused. The match is by exact name, in whichever table it appears.
    if (campo.nome == QStringLiteral("pezzi") || campo.nome == QStringLiteral("Importo"))
        col += QStringLiteral(" NOT NULL DEFAULT 0");
    return col;
}

QStringList indiciServer(const QString& tabella) {
    QStringList sql;
    for (const Schema::Indice& i : Schema::indici()) {
        if (i.tabella != tabella) continue;
        QStringList colonne;
        for (const QString& c : i.colonne.split(QLatin1Char(',')))
            colonne << virgolette(c.trimmed());
        sql << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                   .arg(virgolette(i.nome), virgolette(i.tabella),
                        colonne.join(QStringLiteral(", ")));
    }
    return sql;
}

// The statements must run in the order given: citext before the columns that use it, each table
// before its indexes. The extension and functions come only with the archive's file, so that file
// goes first. Tables are created without IF NOT EXISTS, so an existing one is an error; the
// version is left to impostaVersione.
QStringList creazioneServer(const QString& file) {
    QStringList sql;
    if (file == Archivio()) {
        sql << QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext")
            // The folding of the searches, as lower case of the database's character type; a
            // number is searched in its decimal text, as in the files.
            << QStringLiteral(
                   "CREATE OR REPLACE FUNCTION minuscole(text) RETURNS text "
                   "LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS "
                   "'SELECT lower($1)'")
            << QStringLiteral(
                   "CREATE OR REPLACE FUNCTION minuscole(bigint) RETURNS text "
                   "LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS "
                   "'SELECT $1::text'")
            << QStringLiteral(
                   "CREATE OR REPLACE FUNCTION minuscole(double precision) RETURNS "
                   "text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS "
                   "'SELECT $1::text'");
    }
    for (const Tabella& t : Schema::tabelle()) {
        if (t.file != file) continue;
        QStringList colonne;
        for (int i = 0; i < t.campi.size(); ++i) colonne << definizioneServer(t, i);
        if (!haContatore(t))
            colonne << QStringLiteral(
                "\"rowid\" bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
        sql << QStringLiteral("CREATE TABLE %1 (%2)")
                   .arg(virgolette(t.nome), colonne.join(QStringLiteral(", ")));
        sql << indiciServer(t.nome);
    }
    return sql;
}

// Needs the citext extension in place, or the statement fails instead of answering false. By code
// point B (66) comes before a (97), and z (122) before é (233); a language's own collation usually
// orders both pairs the other way.
QString controlloTesto() {
    // Accented and other alphabets' capitals fold, plain text orders by code point (B before
    // a), and the case-blind type orders by the folded text (é after Z, as é after z).
    return QStringLiteral(
        "SELECT lower('ÀÉÎÕÜÇÑ ΣΑ ЖЯ') = 'àéîõüçñ σα жя' AND 'B'::text < 'a'::text "
        "AND 'Z'::citext < 'é'::citext AND 'Ä'::citext = 'ä'::citext");
}

}  // namespace Dialetto
