#pragma once

#include <QString>
#include <QVariantList>
#include <QVector>

#include "data/Connessione.h"

struct sqlite3;
struct sqlite3_stmt;

// Direct use of the engine where Qt's result objects cost too much: lists of keys of
// millions of rows, and whole-file operations.
namespace Motore {

// The engine handle behind a connection.
sqlite3* maniglia(const Connessione& c);

// An engine result code turned into the program's error (3000 + code, Italian text).
Errore errore(sqlite3* db, int codice);

// Binds the values in order to a prepared statement (Denaro-encoded money and ISO dates
// come as whole numbers and text already).
int lega(sqlite3_stmt* istruzione, const QVariantList& valori);

// Runs a fixed statement with bound values and returns its first column, read as whole
// numbers (the keys of the rows it selects, in its order). Throws Errore.
QVector<qint64> leggiChiavi(const Connessione& c, const QString& sql,
                            const QVariantList& valori = {});

}  // namespace Motore
