#pragma once

#include <QString>
#include <optional>

// The shop's archive on a PostgreSQL server instead of the two files of the program folder,
// for a shop with several tills or computers on one stock. Unset, the program works on its
// files as always.
//
// Where the choice comes from, first found wins:
// - the environment variable CALZORIA_SERVER, in libpq's own "key=value" form:
//   CALZORIA_SERVER="host=192.0.2.10 port=5432 dbname=negozio user=cassa1" (the tests and
//   a till started by a script use it; an empty value means the files);
// - the settings store, values "Server Host", "Server Porta", "Server Database" and
//   "Server Utente" of the program's key, written by the configuration dialog; no
//   "Server Host" means the files.
// The password is never part of either: libpq reads it from the user's ~/.pgpass (or the file
// PGPASSFILE names); failing that the program asks for it and keeps it in memory only.
struct DatiServer {
    QString host;
    int porta = 5432;
    QString database;
    QString utente;

    // Host and database are given, the port is a port.
    bool completo() const;
    // libpq's connection string, every value quoted, with no password.
    QString stringaConnessione() const;
    // What the owner reads: "utente@host:porta/database".
    QString descrizione() const;
    bool operator==(const DatiServer&) const = default;
};

// The name of the environment variable.
inline QString variabileServer() {
    return QStringLiteral("CALZORIA_SERVER");
}

// Reads libpq's "key=value" form (values may be quoted with '...'; host, hostaddr, port,
// dbname, user are read, and any other key is refused). Throws Errore with an Italian text
// when the form is wrong or names a password: a password never travels in the clear.
DatiServer leggiStringaServer(const QString& testo);

// The server the program works on, or nullopt for the files. Throws Errore when
// CALZORIA_SERVER is set but wrong.
std::optional<DatiServer> serverScelto();
// Writes the choice into the settings store; nullopt goes back to the files.
void scriviServerScelto(const std::optional<DatiServer>& server);

// The password typed by the user for this run of the program, in memory only: empty when
// none was asked for.
QString passwordServer();
void ricordaPasswordServer(const QString& password);
void dimenticaPasswordServer();
