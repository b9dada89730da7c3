#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>

#include "core/Errori.h"
#include "core/Server.h"
#include "data/Dialetto.h"

// The two database files of the program folder, opened by bare name.
inline QString Archivio() {
    return QStringLiteral("Archivio.mdb");
}
inline QString FotoArchivio() {
    return QStringLiteral("Foto.mdb");
}

// One connection to a database file of the program folder, or to the shop's database on a
// server, open for the life of the object. Every window opens its own and closes it when it
// closes; maintenance refuses to touch a file while any connection to it is open.
class Connessione {
public:
    // Opens the file (a bare name resolves in the program folder, whatever the case of its
    // letters). Throws Errore when the file is missing, is not a database or cannot be
    // opened: a connection never creates a database, nor writes over a file that is not one.
    // When the program works on a server (archivioSuServer()), the bare names of the two
    // files, Archivio.mdb and Foto.mdb, open the server's database instead, which holds the
    // tables of both; a path always opens a file.
    explicit Connessione(const QString& file);
    // A new database file: the path must be missing or an empty file.
    struct FileNuovo {};
    Connessione(const QString& percorso, FileNuovo);
    // The database on this server, for the tables of the file named (Archivio.mdb or
    // Foto.mdb), whatever the program works on.
    Connessione(const DatiServer& server, const QString& file);
    ~Connessione();
    Connessione(const Connessione&) = delete;
    Connessione& operator=(const Connessione&) = delete;

    QSqlDatabase db() const;
    // The file's path; on a server, the bare name of the file whose tables it stands for.
    const QString& percorso() const { return percorso_; }
    TipoMotore motore() const { return motore_; }
    bool suServer() const { return motore_ == TipoMotore::PostgreSQL; }
    // The server, on a server.
    const std::optional<DatiServer>& server() const { return server_; }
    // What the user reads of where the data is: the file's name, or "il server ...".
    QString dove() const;

    // Prepares and runs a fixed statement with bound values; throws Errore on failure.
    QSqlQuery esegui(const QString& sql, const QVariantList& valori = {}) const;
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant valore(const QString& sql, const QVariantList& valori = {}) const;
    // Runs statements of fixed text with no values, several at once separated by ";" on the
    // server (its schema, its settings). Throws Errore.
    void comando(const QString& sql) const;
    // The key of the row this connection inserted last (with the key the table gave it).
    qint64 ultimaChiave() const;

    // Connections open on a file, by its full path.
    static int aperteSu(const QString& percorso);

    // A statement of fixed wording prepared once for the life of the connection, for the
    // paths that run the same statement over and over (a record fetched at every move, a
    // grid refilled for every product). Reset it after use (Motore::Passo does). Throws.
    struct sqlite3_stmt* preparata(const QString& sql) const;
    // Checks a statement's wording without running it (prepared once, as above). Throws.
    void prepara(const QString& sql) const;

    // The server's side of the same: the libpq connection, and the name of the statement
    // prepared on it once (with the number of its bound values). Before either, the
    // connection is made again when the server dropped it and no transaction was open on it
    // (one that was is lost whole, and says so). Throws.
    struct pg_conn* manigliaServer() const;
    QByteArray preparataServer(const QString& sql) const;
    // An error of the server turned into the program's, by its SQLSTATE.
    Errore erroreServer(const QString& stato, const QString& testo) const;
    // Turns a failure of libpq on this connection into an Errore (the connection lost or the
    // statement refused) and throws it.
    [[noreturn]] void fallitaServer(struct pg_result* risultato) const;

private:
    friend class Transazione;
    void apri();
    void apriServer();
    Errore perche() const;
    void chiudi();
    void controllaServer() const;
    mutable QHash<QString, struct sqlite3_stmt*> preparate_;
    mutable QHash<QString, QByteArray> preparateServer_;
    mutable int transazioni_ = 0;

    QString nome_;
    QString percorso_;
    TipoMotore motore_ = TipoMotore::SQLite;
    std::optional<DatiServer> server_;
};

// The server the program works on for this run, nullopt for the files: chosen once, at the
// first connection, from CALZORIA_SERVER or the settings (a change in the configuration
// counts from the next start). Throws Errore when CALZORIA_SERVER is wrong.
std::optional<DatiServer> archivioSuServer();
// For tests: the choice is read again at the next connection.
void dimenticaSceltaArchivio();

// The program's own numbers for a server's failures.
namespace ErroreServer {
constexpr int NonRaggiungibile = 3950;  // no answer, or the connection dropped
constexpr int Password = 3951;          // a password is wanted, or was refused
constexpr int Preparazione = 3952;      // the database is missing or not set up for the program
}  // namespace ErroreServer

// A file that holds no archive of the program (empty, or another program's database): the
// number the old engine gave an unrecognised database, apart from the engine's own codes.
constexpr int kNonArchivioDelProgramma = 3343;

// An engine error turned into the program's own error, with an Italian description that
// names the file when it is given (the engine's own English wording never reaches the user).
Errore erroreMotore(const QSqlError& e, const QString& file = {});

// Checks, reading the file only, that it holds a database: throws Errore naming the file
// when it is missing, unreadable, empty (not an archive of the program) or of another kind.
void verificaFormato(const QString& percorso);
// A file nobody may write: no write permission for this user, or none at all (which the
// administrator's account would otherwise ignore).
bool solaLettura(const QString& percorso);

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
