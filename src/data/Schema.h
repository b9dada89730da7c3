#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Connessione;
struct sqlite3;

// What the program knows of the tables of its two database files: names, fields in their
// stored order and the kind of value each holds.
enum class TipoCampo {
    Contatore,  // whole number assigned by the database, never given again
    Intero,
    Reale,
    Testo,
    Memo,     // long text
    Denaro,   // exact money: integer ten-thousandths of a euro
    Data,     // "YYYY-MM-DD" text
    Binario,  // long binary
};

struct Campo {
    QString nome;
    TipoCampo tipo;
};

struct Tabella {
    QString nome;
    QString file;  // Archivio.mdb or Foto.mdb
    QList<Campo> campi;

    // Case-insensitive; -1 when there is no such field.
    int indice(const QString& campo) const;
    QStringList nomi() const;
};

namespace Schema {

// 2: text fields compare without regard to case (collation "minuscole").
// 3: each movement keeps what the piece cost (Operazioni.Costo).
constexpr int kVersione = 3;

const QList<Tabella>& tabelle();
// Case-insensitive; nullptr when the program has no such table.
const Tabella* tabella(const QString& nome);
// The program's indexes, the same on both engines.
struct Indice {
    QString nome;
    QString tabella;
    QString colonne;  // fields as the statement names them: "Codice, Tipo"
};
const QList<Indice>& indici();

// The statements that create a file's tables and indexes.
QStringList istruzioniCreazione(const QString& file);

// Whether a field compares without regard to case: every text field but the movement type,
// which is compared letter for letter ("Carico", "Scarico").
bool senzaMaiuscole(const Tabella& t, const Campo& campo);

// The program's file a path stands for (Archivio.mdb or Foto.mdb, whatever the case of its
// letters); empty for any other name.
QString ruolo(const QString& percorso);

// The program's tables of the file's role that the open file lacks. Throws Errore when it
// has none of them (an empty database, or another program's: not an archive of the
// program) and the engine's error when its list of tables cannot be read.
QStringList tabelleMancanti(sqlite3* db, const QString& percorso);
// The same for a connection, to a file or to a server's database.
QStringList tabelleMancanti(const Connessione& c);

// Brings a file written by an older version to the current one, inside one transaction, so
// an interruption leaves the file as it was: from version 1 the tables are built again with
// their records, keys and counters; from version 2 the new fields are added to their
// tables, empty in the records already there. Returns true when it changed the file. Throws.
bool Aggiorna(const Connessione& c);

// At start-up: creates Archivio.mdb and Foto.mdb in the program folder when they are
// missing, with the tables and a starter content a clothing and footwear shop can use at
// once; checks that the existing ones are the program's archives and brings them to the
// current version. Files are found whatever the case of their names (ARCHIVIO.MDB copied
// from another system). Never writes over an existing file; never creates a file while
// the same name in other letters is there, nor an empty Archivio.mdb while a compacted copy
// ARCHIVIO.VID is waiting (it may be the only good copy). Throws Errore.
void CreaArchivi();

// Creates one database file with the schema (and, for Archivio.mdb, the starter content)
// at the path given; the file must not exist. Written under a temporary name and renamed
// when complete, so a failure never leaves a half-made file.
void CreaFile(const QString& file, const QString& percorso, bool contenutoIniziale);

}  // namespace Schema
