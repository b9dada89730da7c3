#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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

constexpr int kVersione = 1;

const QList<Tabella>& tabelle();
// Case-insensitive; nullptr when the program has no such table.
const Tabella* tabella(const QString& nome);
// The statements that create a file's tables and indexes.
QStringList istruzioniCreazione(const QString& file);

// First use: creates Archivio.mdb and Foto.mdb in the program folder when they are missing,
// with the tables and a starter content a clothing and footwear shop can use at once.
// Never writes over an existing file; never creates an empty Archivio.mdb while a
// compacted copy ARCHIVIO.VID is waiting (it may be the only good copy). Throws Errore.
void CreaArchivi();

// Creates one database file with the schema (and, for Archivio.mdb, the starter content)
// at the path given; the file must not exist. Written under a temporary name and renamed
// when complete, so a failure never leaves a half-made file.
void CreaFile(const QString& file, const QString& percorso, bool contenutoIniziale);

}  // namespace Schema
