#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariantList>
#include <QVector>

#include "data/Connessione.h"

struct sqlite3;
struct sqlite3_stmt;
struct pg_result;

// Direct use of the engine where Qt's result objects cost too much: lists of keys of
// millions of rows, and whole-file operations. On a server the same through libpq, on the
// connection Qt's driver opened: statements prepared once per connection, values bound, the
// rows read without a QVariant each.
namespace Motore {

// The engine handle behind a connection to a file (nullptr on a server).
sqlite3* maniglia(const Connessione& c);

// An engine result code turned into the program's error (3000 + code, Italian text).
Errore errore(sqlite3* db, int codice);

// Binds the values in order to a prepared statement (Denaro-encoded money and ISO dates
// come as whole numbers and text already).
int lega(sqlite3_stmt* istruzione, const QVariantList& valori);

// One run of a statement prepared once (Connessione::preparata): binds the values, steps
// through the rows, and leaves the statement reset and unbound when it goes, whatever
// happens in between.
class Passo {
public:
    Passo(const Connessione& c, const QString& sql, const QVariantList& valori = {});
    ~Passo();
    Passo(const Passo&) = delete;
    Passo& operator=(const Passo&) = delete;

    // The next row; false at the end. Throws Errore.
    bool avanti();
    int colonne() const;
    QString nomeColonna(int i) const;
    // A column of the current row: whole numbers as qint64, real numbers, text, bytes, or
    // an empty QVariant.
    QVariant valore(int i) const;
    qint64 intero(int i) const;
    // Without a QVariant, for the paths that read millions of values: the column's engine
    // type (SQLITE_INTEGER, SQLITE_TEXT, SQLITE_NULL, ...; a server's types are told by the
    // same names) and its text as UTF-8, valid until the next row.
    int tipo(int i) const;
    QByteArrayView testo(int i) const;
    // After an insert: the key of the row it wrote.
    qint64 chiaveInserita() const;

private:
    // On a server: runs the statement (again, as the files' engine does when a finished
    // statement is stepped).
    void esegui();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* s_ = nullptr;
    const Connessione* c_ = nullptr;
    QByteArray nome_;
    QVector<QByteArray> valori_;
    QVector<bool> nulli_;
    QVector<int> formati_;
    pg_result* risultato_ = nullptr;
    int riga_ = -1;
    bool finito_ = false;
};

// Runs a fixed statement with bound values and returns its first column, read as whole
// numbers (the keys of the rows it selects, in its order). Throws Errore.
QVector<qint64> leggiChiavi(const Connessione& c, const QString& sql,
                            const QVariantList& valori = {});
// The same, appending to a list the caller already holds (and may have reserved).
void aggiungiChiavi(const Connessione& c, const QString& sql, const QVariantList& valori,
                    QVector<qint64>& chiavi);

// The engine's own version text, as the about box shows it.
QString versione();

}  // namespace Motore
