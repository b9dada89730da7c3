#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

#include "core/Errori.h"

// The two database files of the program folder, opened by bare name.
inline QString Archivio() {
    return QStringLiteral("Archivio.mdb");
}
inline QString FotoArchivio() {
    return QStringLiteral("Foto.mdb");
}

// One connection to a database file of the program folder, open for the life of the object.
// Every window opens its own and closes it when it closes; maintenance refuses to touch a
// file while any connection to it is open.
class Connessione {
public:
    // Opens the file (a bare name resolves in the program folder). Throws Errore when the
    // file is missing or cannot be opened: a connection never creates a database.
    explicit Connessione(const QString& file);
    ~Connessione();
    Connessione(const Connessione&) = delete;
    Connessione& operator=(const Connessione&) = delete;

    QSqlDatabase db() const;
    const QString& percorso() const { return percorso_; }

    // Prepares and runs a fixed statement with bound values; throws Errore on failure.
    QSqlQuery esegui(const QString& sql, const QVariantList& valori = {}) const;
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant valore(const QString& sql, const QVariantList& valori = {}) const;

    // Connections open on a file, by its full path.
    static int aperteSu(const QString& percorso);

    // A statement of fixed wording prepared once for the life of the connection, for the
    // paths that run the same statement over and over (a record fetched at every move, a
    // grid refilled for every product). Reset it after use (Motore::Passo does). Throws.
    struct sqlite3_stmt* preparata(const QString& sql) const;

private:
    void chiudi();
    mutable QHash<QString, struct sqlite3_stmt*> preparate_;

    QString nome_;
    QString percorso_;
};

// An engine error turned into the program's own error, with an Italian description.
Errore erroreMotore(const QSqlError& e);

// Writes that must agree share one transaction: committed when the scope ends normally
// via conferma(), rolled back when it is left without it (an exception, an early return).
class Transazione {
public:
    explicit Transazione(const Connessione& c);
    ~Transazione();
    void conferma();
    // The connection the transaction runs on: writes that take a Transazione run there.
    const Connessione& connessione() const { return c_; }
    Transazione(const Transazione&) = delete;
    Transazione& operator=(const Transazione&) = delete;

private:
    const Connessione& c_;
    bool aperta_ = false;
};

// Failures no caller took (an edit stored on a move with no erroreDati handler) go to the
// handler the program installs, which reports them to the user; the data layer itself never
// talks to the user. With none installed they are only logged.
void installaGestoreErroriDati(std::function<void(const Errore&)> gestore);
void riferisciErroreDati(const Errore& e);

// Turns a user's search word into a LIKE pattern that matches it literally anywhere in the
// text ("%" and "_" and the escape character are escaped); use with ESCAPE '\'.
QString motivoContiene(const QString& parola);
