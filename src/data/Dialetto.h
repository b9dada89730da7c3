#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class Connessione;
struct Tabella;

// The two engines the archive may live on: the program folder's SQLite files, or a
// PostgreSQL server shared by several tills.
enum class TipoMotore { SQLite, PostgreSQL };

// Where the two engines' wording differs, and only there. Every statement of the data layer is
// written once, in the files' wording; on the server it goes through perServer(), and the few
// things the engines say differently (transactions, counters, the schema, the version, the
// engine's own catalogue) are asked of the functions below by name.
namespace Dialetto {

// A statement in the files' wording made into the server's:
// - the program's table and field names, bare or quoted, in the spelling the tables were
//   created with and quoted (the server would otherwise fold a bare Data to data);
// - rowid, the files' row key, as the table's own: its counter field where it has one, else
//   the server's column "rowid" (a table named by an alias or in front, "p.rowid", takes
//   that table's);
// - with numerati, each ? as $1, $2, ... (libpq's markers; Qt's own driver takes ?).
// Texts in quotes are left as they are. The translation of each wording is kept.
QString perServer(const QString& sql, bool numerati);

// The row key of a table in a statement: "rowid" in the files; on the server the counter
// field, or the column "rowid" of a table without one.
QString chiave(TipoMotore motore, const Tabella& t);

// The start of a transaction that writes: in the files it takes the write lock at once, so
// that two writers never meet halfway; on the server rows are locked as they are written.
QString inizioScrittura(TipoMotore motore);
// The start of a transaction that only reads one state of the archive.
QString inizioLettura(TipoMotore motore);
// After a SELECT of the rows a transaction will change: on the server the rows are locked
// until it ends, so that a second till waits and then reads what the first one left. The
// files' write lock already does the same.
QString perAggiornare(TipoMotore motore);

// After an INSERT, where the server gives back the key it wrote (a row to read): nothing in
// the files, whose engine tells it without asking.
QString restituendo(TipoMotore motore, const QString& campo);
// The key of the row the connection inserted last.
QString ultimaChiave(TipoMotore motore);

// An amount field (ten-thousandths) as the card shows it, "12,50": the decimal separator is
// the statement's next bound value.
QString importoComeTesto(TipoMotore motore, const QString& campo);

// The names of the archive's tables, in lower case.
QSet<QString> tabellePresenti(const Connessione& c);

// The schema's version: the files keep it in PRAGMA user_version, the server in a table of
// one row, calzoria_versione, the only table of the program's own there (0 when missing).
int versione(const Connessione& c);
void impostaVersione(const Connessione& c, int versione);

// The last value a table's counter has given, 0 when none.
qint64 ultimoContatore(const Connessione& c, const Tabella& t);
// Makes the counter of the table give numbers above every key it holds, never lower than it
// already does: after records written with their own key (an import, a shop moved from its
// files). The files' counter does it by itself; on the server the counter is a sequence.
void avanzaContatore(const Connessione& c, const Tabella& t);

// The server's schema: extension, folding functions, tables, indexes, version. The program's
// text fields are citext there: compared, ordered and indexed by their lower case (the
// database's character type C.UTF-8 folds every Unicode letter, its collation C orders the
// folded texts by code point, as the files' collation minuscole does). Each table without a
// counter has a "rowid" column of its own, last, since the server has no row key of its own
// that stays.
QStringList creazioneServer(const QString& file);
// The definition of one field on the server, for a field added by an upgrade.
QString definizioneServer(const Tabella& t, int campo);
// The statements that create a table's indexes on the server.
QStringList indiciServer(const QString& tabella);

// A check that the server's database folds and orders text as the program does; one row, one
// column, true when it does.
QString controlloTesto();

}  // namespace Dialetto
