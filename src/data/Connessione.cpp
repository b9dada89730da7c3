/*
 * Opens, uses and closes one connection to the archive, kept either in an SQLite file or in a
 * PostgreSQL database, and turns the failures of both into Errore with Italian text. The
 * constructors choose the engine; apri or apriServer then adds a connection to Qt under a unique
 * name and counts it in registro, and chiudi undoes both. Statements for the server first pass
 * through controllaServer, which remakes a dropped connection, and a failed one ends in
 * fallitaServer. Transazione raises transazioni_ while it is open, so that a connection lost
 * midway is reported and not silently remade.
 */
#include "data/Connessione.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>

#include "core/Applicazione.h"
#include "data/Minuscole.h"
#include "data/Schema.h"

namespace {

// Open connections by path, or by the archive's name when it is on the server. apri and apriServer
// add to the count, chiudi takes away, aperteSu reads it.
QHash<QString, int>& registro() {
    static QHash<QString, int> aperte;
    return aperte;
}

// The engine's own texts are English: only the names they carry (a table, a field) are
// kept, never their wording.
QString dopo(const QString& testo, const QString& prefisso) {
    // An empty result means that the prefix is absent or that nothing follows it; the callers
    // treat the two alike and try their next case.
    return testo.startsWith(prefisso) ? testo.mid(prefisso.size()).trimmed() : QString();
}

// The engine names a field with its table: from "UNIQUE constraint failed: Articoli.codice" the
// part after the last dot, "codice", goes into the message.
QString vincoloItaliano(const QString& testo) {
    QString campo = dopo(testo, QStringLiteral("NOT NULL constraint failed:"));
    if (!campo.isEmpty())
        return QStringLiteral("Il campo %1 non può restare vuoto")
            .arg(campo.section(QLatin1Char('.'), -1));
    campo = dopo(testo, QStringLiteral("UNIQUE constraint failed:"));
    if (campo.isEmpty()) campo = dopo(testo, QStringLiteral("PRIMARY KEY constraint failed:"));
    if (!campo.isEmpty())
        return QStringLiteral("Il valore del campo %1 è già presente nell'archivio")
            .arg(campo.section(QLatin1Char('.'), -1));
    // A rule of the file's own (a trigger) speaks with its author's words.
    if (!testo.isEmpty() && !testo.contains(QStringLiteral("constraint failed")))
        return QStringLiteral("Il dato non è accettato dall'archivio (%1)").arg(testo);
    return QStringLiteral("Il dato non è accettato dall'archivio");
}

// With an empty file the message speaks of the archive in general. A table loses its schema, so
// "main.Vendite" is shown as "Vendite", while a column is shown as the engine wrote it.
QString erroreGenericoItaliano(const QString& testo, const QString& file) {
    const QString archivio =
        file.isEmpty() ? QStringLiteral("Nell'archivio") : QStringLiteral("Nel file %1").arg(file);
    QString nome = dopo(testo, QStringLiteral("no such table:"));
    if (!nome.isEmpty())
        return QStringLiteral("%1 manca la tabella %2: non è un archivio del programma")
            .arg(archivio, nome.section(QLatin1Char('.'), -1));
    nome = dopo(testo, QStringLiteral("no such column:"));
    if (!nome.isEmpty()) return QStringLiteral("%1 manca il campo %2").arg(archivio, nome);
    return QStringLiteral("Errore dell'archivio");
}

bool eArchivio(const QString& file) {
    return file.compare(Archivio(), Qt::CaseInsensitive) == 0;
}

QString descrizioneItaliana(int codice, const QString& testoMotore, const QString& file) {
    // The low byte of an extended SQLite code is its primary code: 2067, a unique constraint,
    // gives 2067 & 0xff = 19, SQLITE_CONSTRAINT. So one case covers the whole family.
    switch (codice & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return QStringLiteral("L'archivio è in uso da un'altra operazione. Riprovare tra poco");
        case SQLITE_READONLY:
            return QStringLiteral("L'archivio è in sola lettura");
        case SQLITE_IOERR:
            return QStringLiteral("Errore di lettura o scrittura sul disco");
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            // Only the main file can be repaired by the program.
            if (file.isEmpty())
                return QStringLiteral("L'archivio è danneggiato. Eseguire il recupero dei dati");
            return QStringLiteral("Il file %1 non è un archivio valido: è danneggiato. %2")
                .arg(file, eArchivio(file)
                               ? QStringLiteral("Eseguire il recupero dei dati")
                               : QStringLiteral("Ripristinarlo da una copia di sicurezza"));
        case SQLITE_FULL:
            return QStringLiteral("Il disco è pieno");
        case SQLITE_CANTOPEN:
            return QStringLiteral("Impossibile aprire l'archivio");
        case SQLITE_CONSTRAINT:
            return vincoloItaliano(testoMotore);
        case SQLITE_TOOBIG:
            return QStringLiteral("Il dato è troppo grande per l'archivio");
        case SQLITE_MISMATCH:
            return QStringLiteral("Tipo di dato non corrispondente");
        default:
            break;
    }
    return erroreGenericoItaliano(testoMotore, file);
}

QString nomeFile(const QString& percorso) {
    return QFileInfo(percorso).fileName();
}

// What a session of the program sets on the server: a sale waiting for another till's lock
// on a product gives up after a while, as the files' lock does; a transaction left open by a
// till that stopped answering is ended by the server, and its locks with it.
void impostaSessione(PGconn* conn) {
    // These settings last as long as the server session, so they are sent after the first
    // connection and again after each reconnection.
    PGresult* r = PQexec(conn,
                         "SET lock_timeout = '10s'; SET idle_in_transaction_session_timeout = "
                         "'60s'");
    PQclear(r);
}

// A field named between double quotes in the server's message ("... column "pezzi" ..."),
// or in its detail ("Key (codice)=(5) already exists").
QString campoNelTesto(const QString& testo) {
    // The detail is tried first because the main message of a duplicate key quotes the
    // constraint's name, not the field's. In "Key (codice)=(5)" k is 0 and fine is 11, so the 11 -
    // 0 - 5 = 6 characters from position 5 are "codice".
    const qsizetype k = testo.indexOf(QStringLiteral("Key ("));
    if (k >= 0) {
        const qsizetype fine = testo.indexOf(QLatin1Char(')'), k);
        if (fine > k) return testo.mid(k + 5, fine - k - 5);
    }
    const qsizetype a = testo.indexOf(QLatin1Char('"'));
    const qsizetype b = a >= 0 ? testo.indexOf(QLatin1Char('"'), a + 1) : -1;
    return b > a ? testo.mid(a + 1, b - a - 1) : QString();
}

// The server's errors by their SQLSTATE, with the numbers of the files' engine where the two
// mean the same, so that the windows react to both alike. The server's own English wording
// is only logged.
Errore erroreDelServer(const QString& stato, const QString& testo, const QString& dove) {
    // The exact states are tested before their class: 23505 and 23502 can name the field, and the
    // rest of class 23 falls to the general refusal below them.
    qWarning("Errore del server %s: %s", qPrintable(stato), qPrintable(testo.trimmed()));
    const QString classe = stato.left(2);
    if (stato == QLatin1String("23505")) {
        const QString campo = campoNelTesto(testo);
        return Errore(
            3000 + SQLITE_CONSTRAINT,
            campo.isEmpty()
                ? QStringLiteral("Il valore è già presente nell'archivio")
                : QStringLiteral("Il valore del campo %1 è già presente nell'archivio").arg(campo));
    }
    if (stato == QLatin1String("23502")) {
        const QString campo = campoNelTesto(testo);
        return Errore(3000 + SQLITE_CONSTRAINT,
                      QStringLiteral("Il campo %1 non può restare vuoto").arg(campo));
    }
    if (classe == QLatin1String("23"))
        return Errore(3000 + SQLITE_CONSTRAINT,
                      QStringLiteral("Il dato non è accettato dall'archivio"));
    if (classe == QLatin1String("22"))
        return Errore(3000 + SQLITE_MISMATCH, QStringLiteral("Tipo di dato non corrispondente"));
    // 55P03 is what the lock_timeout of impostaSessione raises, so a till that waited too long for
    // a lock gets the same number as a busy file, 3000 + SQLITE_BUSY.
    if (stato == QLatin1String("40001") || stato == QLatin1String("40P01") ||
        stato == QLatin1String("55P03") || stato == QLatin1String("57014"))
        return Errore(3000 + SQLITE_BUSY, QStringLiteral("L'archivio è in uso da un'altra "
                                                         "operazione. Riprovare tra poco"));
    // Here it is the link or the server itself that failed, not the statement, hence the number
    // NonRaggiungibile in place of an engine number.
    if (classe == QLatin1String("08") || stato == QLatin1String("57P01") ||
        stato == QLatin1String("57P02") || stato == QLatin1String("57P03"))
        return Errore(ErroreServer::NonRaggiungibile,
                      QStringLiteral("Il collegamento con %1 si è interrotto. Controllare la rete "
                                     "e riprovare")
                          .arg(dove));
    if (stato == QLatin1String("53100"))
        return Errore(3000 + SQLITE_FULL, QStringLiteral("Il disco del server è pieno"));
    if (stato == QLatin1String("42501"))
        return Errore(3000 + SQLITE_READONLY,
                      QStringLiteral("L'utente del server non ha il permesso di modificare "
                                     "l'archivio"));
    if (stato == QLatin1String("42P01"))
        return Errore(3000 + SQLITE_ERROR,
                      QStringLiteral("Nell'archivio del server manca la tabella %1: non è un "
                                     "archivio del programma")
                          .arg(campoNelTesto(testo)));
    if (stato == QLatin1String("42703"))
        return Errore(3000 + SQLITE_ERROR, QStringLiteral("Nell'archivio del server manca il "
                                                          "campo %1")
                                               .arg(campoNelTesto(testo)));
    if (classe == QLatin1String("28"))
        return Errore(ErroreServer::Password,
                      QStringLiteral("Il server non ha accettato l'utente o la password"));
    return Errore(3000 + SQLITE_ERROR, QStringLiteral("Errore dell'archivio"));
}

}  // namespace

// Qt hands the engine's code over as text. When it is missing, not a number or zero, the error
// counts as a plain SQLITE_ERROR, 3001; a busy file with code 5 becomes 3005.
Errore erroreMotore(const QSqlError& e, const QString& file) {
    bool ok = false;
    int codice = e.nativeErrorCode().toInt(&ok);
    if (!ok || codice == 0) codice = SQLITE_ERROR;
    // Engine numbers are kept apart from the program's own by a fixed offset.
    return Errore(3000 + codice, descrizioneItaliana(codice, e.databaseText(), file));
}

// Throws unless the file exists, can be read and begins like an SQLite database. Only the header
// is looked at: damage further in shows up when the engine reads it.
void verificaFormato(const QString& percorso) {
    QFile f(percorso);
    // The same failure to open has two causes: a file that exists but cannot be read is a matter
    // of rights, otherwise it is missing.
    if (!f.open(QIODevice::ReadOnly))
        throw Errore(
            f.exists() ? NumeroErrore::AutorizzazioneNegata : 3000 + SQLITE_CANTOPEN,
            f.exists()
                ? QStringLiteral("Impossibile leggere il file %1").arg(nomeFile(percorso))
                : QStringLiteral("Impossibile trovare l'archivio '%1'").arg(nomeFile(percorso)));
    // The engine would take an empty or too short file for a new database and write one
    // over it at the first change.
    static const QByteArray kFirma("SQLite format 3\0", 16);
    // An SQLite header is 100 bytes long, so a shorter file cannot be a database even if its
    // signature is right. The signature's length is given as 16 because its closing zero byte is
    // part of it.
    const QByteArray inizio = f.read(100);
    if (inizio.isEmpty())
        throw Errore(kNonArchivioDelProgramma,
                     QStringLiteral("Il file %1 è vuoto: non è un archivio del programma")
                         .arg(nomeFile(percorso)));
    if (inizio.size() < 100 || !inizio.startsWith(kFirma))
        throw Errore(3000 + SQLITE_NOTADB,
                     QStringLiteral("Il file %1 non è un archivio valido").arg(nomeFile(percorso)));
}

// Root may write to a file of mode 0444, and isWritable would then say yes; since no write bit is
// set, the file still counts as read-only.
bool solaLettura(const QString& percorso) {
    const QFileInfo info(percorso);
    // The bits of the file's mode, not this user's rights (which WriteUser tells).
    constexpr auto kScrittura =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !info.isWritable() || !(info.permissions() & kScrittura);
}

namespace {
// An empty server can mean "not asked yet" or "asked, and the archive is in files"; letta tells
// the two apart, so the second answer is remembered too.
struct Scelta {
    bool letta = false;
    std::optional<DatiServer> server;
};
Scelta& scelta() {
    static Scelta s;
    return s;
}
}  // namespace

// serverScelto is asked once and its answer, even an empty one, serves the later connections until
// dimenticaSceltaArchivio is called.
std::optional<DatiServer> archivioSuServer() {
    Scelta& s = scelta();
    if (!s.letta) {
        s.server = serverScelto();
        s.letta = true;
    }
    return s.server;
}

// Takes effect from the next connection: those already open hold their own copy in server_ and
// stay where they are.
void dimenticaSceltaArchivio() {
    scelta() = Scelta{};
}

// Only a bare name that Schema::ruolo knows can lead to the server. A name with a "/" in it is
// opened as a file whatever the choice, which lets a caller reach a given file while the archive
// is on the server.
Connessione::Connessione(const QString& file) {
    const QString file_ = Schema::ruolo(file);
    if (!file_.isEmpty() && !file.contains(QLatin1Char('/'))) {
        if (const std::optional<DatiServer> s = archivioSuServer()) {
            server_ = s;
            percorso_ = file_;
            apriServer();
            return;
        }
    }
    // The cleaned path is the key in registro, so "a/../b" and "b" in the same folder count as one
    // file. The check must come before apri, since opening a missing path would create a database
    // there.
    percorso_ = QDir::cleanPath(QFileInfo(file).isAbsolute() ? file : trovaFileProgramma(file));
    verificaFormato(percorso_);
    apri();
}

// Goes to the server given, without consulting the remembered choice. A name without a role falls
// back to Archivio().
Connessione::Connessione(const DatiServer& server, const QString& file) {
    server_ = server;
    percorso_ = Schema::ruolo(file).isEmpty() ? Archivio() : Schema::ruolo(file);
    apriServer();
}

// For a database still to be made: a missing file has size 0 and passes like an empty one, and
// anything longer is refused. verificaFormato is not called, as it would reject both.
Connessione::Connessione(const QString& percorso, FileNuovo) {
    percorso_ = QDir::cleanPath(percorso);
    if (QFileInfo(percorso_).size() > 0)
        throw Errore(NumeroErrore::FileEsistente,
                     QStringLiteral("Il file '%1' esiste già").arg(nomeFile(percorso_)));
    apri();
}

// The random name lets several connections to the same file live side by side; Qt would replace an
// earlier one that had the same name.
void Connessione::apri() {
    nome_ = QStringLiteral("calzoria-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome_);
    db.setDatabaseName(percorso_);
    // A read-only file is opened so, whoever runs the program: a change is refused with the
    // read-only message rather than written.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000") +
                         (QFileInfo::exists(percorso_) && solaLettura(percorso_)
                              ? QStringLiteral(";QSQLITE_OPEN_READONLY")
                              : QString()));
    if (!db.open()) {
        const Errore e = erroreMotore(db.lastError(), nomeFile(percorso_));
        // Qt wants no QSqlDatabase copy left when a connection is removed, so db is emptied first.
        // The error was taken before that, while the connection could still tell it.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(nome_);
        nome_.clear();
        throw e;
    }
    // Counted before the setup below, because chiudi takes one away if that setup fails.
    ++registro()[percorso_];
    try {
        // The driver's QVariant holds an sqlite3*, and data() points at that pointer, hence the
        // extra dereference. The handle belongs to Qt and is not to be closed here.
        auto* handle = *static_cast<sqlite3* const*>(db.driver()->handle().data());
        if (registraMinuscole(handle) != SQLITE_OK)
            throw Errore(3000 + SQLITE_ERROR, QStringLiteral("Impossibile preparare l'archivio"));
        // Each commit leaves the file complete on disk by itself: backup, restore and
        // compaction copy and rename whole files.
        esegui(QStringLiteral("PRAGMA journal_mode=DELETE"));
        esegui(QStringLiteral("PRAGMA synchronous=FULL"));
    } catch (...) {
        // An object whose constructor throws gets no destructor call, so the connection and its
        // count must be given back here.
        chiudi();
        throw;
    }
}

void Connessione::apriServer() {
    motore_ = TipoMotore::PostgreSQL;
    nome_ = QStringLiteral("calzoria-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome_);
    // Does not return. Its callers empty db first, for the same reason as in apri.
    const auto fallita = [this](Errore e) {
        QSqlDatabase::removeDatabase(nome_);
        nome_.clear();
        throw e;
    };
    // An invalid database here means that Qt has no QPSQL driver to load, which is told apart from
    // a server that does not answer.
    if (!db.isValid()) {
        db = QSqlDatabase();
        fallita(Errore(ErroreServer::Preparazione,
                       QStringLiteral("Manca il collegamento ai server PostgreSQL (pacchetto "
                                      "libqt6sql6-psql): installarlo per usare l'archivio sul "
                                      "server")));
    }
    db.setHostName(server_->host);
    db.setPort(server_->porta);
    db.setDatabaseName(server_->database);
    // With no user set, libpq takes its own default, normally the name of the system user; the
    // messages of perche then say "del sistema".
    if (!server_->utente.isEmpty()) db.setUserName(server_->utente);
    // Without one typed this run, libpq finds it in ~/.pgpass.
    if (!passwordServer().isEmpty()) db.setPassword(passwordServer());
    // A server that does not answer is told within seconds; a connection whose network went
    // is noticed by the system within half a minute.
    db.setConnectOptions(
        QStringLiteral("connect_timeout=5;application_name=Calzoria;"
                       "keepalives=1;keepalives_idle=10;keepalives_interval=5;"
                       "keepalives_count=3"));
    if (!db.open()) {
        db = QSqlDatabase();
        // perche runs before fallita removes the connection, and works from server_ alone, so it
        // does not need db any more.
        fallita(perche());
    }
    ++registro()[percorso_];
    impostaSessione(manigliaServer());
}

// Makes a second, short-lived connection with the same data only to learn the cause, and closes it
// whatever the outcome.
Errore Connessione::perche() const {
    // Why Qt's driver could not connect, asked of libpq itself: a password wanted, a password
    // refused, a database missing, or no answer.
    QByteArray conninfo = server_->stringaConnessione().toUtf8() + " connect_timeout=5";
    const QByteArray password = passwordServer().toUtf8();
    const char* chiavi[] = {"password", "dbname", nullptr};
    const char* valori[] = {password.constData(), conninfo.constData(), nullptr};
    // The last argument, 1, makes libpq expand the connection string passed as dbname. An empty
    // password counts as not given, so the password file is still searched.
    PGconn* prova = PQconnectdbParams(chiavi, valori, 1);
    const bool chiede = PQconnectionNeedsPassword(prova);
    const bool usata = PQconnectionUsedPassword(prova);
    const bool riuscita = PQstatus(prova) == CONNECTION_OK;
    // The message belongs to the connection and is freed with it, so it is copied before PQfinish.
    const QString testo = QString::fromUtf8(PQerrorMessage(prova));
    PQfinish(prova);
    qWarning("Collegamento al server %s non riuscito: %s", qPrintable(server_->descrizione()),
             qPrintable(testo.trimmed()));
    const QString utente =
        server_->utente.isEmpty() ? QStringLiteral("del sistema") : server_->utente;
    // This order matters: a password wanted but never typed must ask for one, and only after that
    // can a failure that used or mentions a password be called a refusal.
    if (chiede && password.isEmpty())
        return Errore(ErroreServer::Password,
                      QStringLiteral("Il server dell'archivio (%1) chiede la password "
                                     "dell'utente %2")
                          .arg(server_->descrizione(), utente));
    if (!riuscita && (usata || testo.contains(QStringLiteral("password"))))
        return Errore(ErroreServer::Password,
                      QStringLiteral("Il server dell'archivio (%1) non ha accettato la password "
                                     "dell'utente %2")
                          .arg(server_->descrizione(), utente));
    if (!riuscita && testo.contains(QStringLiteral("does not exist")))
        return Errore(ErroreServer::Preparazione,
                      QStringLiteral("Sul server %1 manca il database %2 o l'utente %3: "
                                     "crearli come spiega la guida")
                          .arg(server_->host, server_->database, utente));
    // Whatever the probe did not explain more closely ends here as a server that does not answer.
    return Errore(ErroreServer::NonRaggiungibile,
                  QStringLiteral("Il server dell'archivio (%1) non risponde. Controllare che sia "
                                 "acceso e raggiungibile dalla rete, poi riprovare")
                      .arg(server_->descrizione()));
}

Connessione::~Connessione() {
    chiudi();
}

// An empty nome_ means never opened or already closed, so a second call does nothing; the
// destructor can follow an explicit close.
void Connessione::chiudi() {
    if (nome_.isEmpty()) return;
    // Prepared statements go before the connection, or the engine would keep it open.
    for (sqlite3_stmt* s : std::as_const(preparate_)) sqlite3_finalize(s);
    preparate_.clear();
    // For the server only names are kept: the statements themselves end with its session.
    preparateServer_.clear();
    {
        // The inner block destroys this copy before removeDatabase, which needs none in use. The
        // false keeps Qt from reopening a closed connection just to hand it over.
        QSqlDatabase db = QSqlDatabase::database(nome_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(nome_);
    nome_.clear();
    // With two connections on a file the first close leaves 1 and the second erases the entry, so
    // the table holds only paths in use.
    auto it = registro().find(percorso_);
    if (it != registro().end() && --it.value() <= 0) registro().erase(it);
}

QSqlDatabase Connessione::db() const {
    return QSqlDatabase::database(nome_, false);
}

namespace {

// Values as the files take them: a null text or byte array is an empty field, and a truth
// value is a number.
QVariant perServer(const QVariant& v) {
    // Only a null text becomes an empty field: a text that is empty but not null stays a text of
    // length zero.
    if (v.typeId() == QMetaType::QString && v.toString().isNull()) return QVariant();
    if (v.typeId() == QMetaType::QByteArray && v.toByteArray().isNull()) return QVariant();
    if (v.typeId() == QMetaType::Bool) return QVariant(qint64(v.toBool() ? 1 : 0));
    return v;
}

}  // namespace

// Values are bound in the order of the list, one for each placeholder. A failure throws, so the
// query returned has run and stands before its first row.
QSqlQuery Connessione::esegui(const QString& sql, const QVariantList& valori) const {
    QSqlQuery q(db());
    if (suServer()) {
        controllaServer();
        // The whole result is read at once, so that the statements run while its rows are
        // read (straight through libpq) find the connection free.
        const QString testo = Dialetto::perServer(sql, false);
        bool ok = false;
        if (valori.isEmpty()) {
            ok = q.exec(testo);
        } else {
            ok = q.prepare(testo);
            if (ok) {
                for (const QVariant& v : valori) q.addBindValue(perServer(v));
                ok = q.exec();
            }
        }
        if (!ok) {
            // The connection is looked at first, because the error of a dropped line says nothing
            // useful about the statement. fallitaServer throws, so the next line is reached only
            // with the connection alive.
            if (PQstatus(manigliaServer()) != CONNECTION_OK) fallitaServer(nullptr);
            throw erroreServer(q.lastError().nativeErrorCode(), q.lastError().databaseText());
        }
        return q;
    }
    // Qt then keeps no copy of the rows already read: the caller can go through the result once,
    // with next().
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw erroreMotore(q.lastError(), nomeFile(percorso_));
    for (const QVariant& v : valori) q.addBindValue(v);
    if (!q.exec()) throw erroreMotore(q.lastError(), nomeFile(percorso_));
    return q;
}

// The first field of the first row. Without rows the QVariant is invalid, and isNull() is true for
// it as for an empty field: the two cannot be told apart that way.
QVariant Connessione::valore(const QString& sql, const QVariantList& valori) const {
    QSqlQuery q = esegui(sql, valori);
    return q.next() ? q.value(0) : QVariant();
}

// Runs a statement that has no values and drops any rows it gives. On the server it goes straight
// through libpq, past Qt and without Dialetto, so the text must already suit that engine.
void Connessione::comando(const QString& sql) const {
    if (!suServer()) {
        esegui(sql);
        return;
    }
    controllaServer();
    PGresult* r = PQexec(manigliaServer(), sql.toUtf8().constData());
    const ExecStatusType stato = PQresultStatus(r);
    if (stato != PGRES_COMMAND_OK && stato != PGRES_TUPLES_OK) fallitaServer(r);
    PQclear(r);
}

// SQLite keeps this number for each connection, so an insert made through another one does not
// change it. It must be asked on the same connection, before another insert.
qint64 Connessione::ultimaChiave() const {
    if (!suServer())
        return sqlite3_last_insert_rowid(
            *static_cast<sqlite3* const*>(db().driver()->handle().data()));
    return valore(Dialetto::ultimaChiave(motore_)).toLongLong();
}

// Compiled once for each exact text and kept until chiudi. The connection owns the statement:
// callers must not finalize it, and two that pass the same text share one statement with its
// bindings and position.
sqlite3_stmt* Connessione::preparata(const QString& sql) const {
    if (sqlite3_stmt* s = preparate_.value(sql)) return s;
    auto* handle = *static_cast<sqlite3* const*>(db().driver()->handle().data());
    const QByteArray testo = sql.toUtf8();
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v3(handle, testo.constData(), static_cast<int>(testo.size()),
                                      SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        // A failure seen through the C interface is put into a QSqlError so that erroreMotore
        // gives it the same number and text as one seen through Qt.
        throw erroreMotore(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(handle)),
                                     QSqlError::StatementError, QString::number(rc)),
                           nomeFile(percorso_));
    }
    preparate_.insert(sql, s);
    return s;
}

// Compiles without running, so a wrong statement or a missing table is reported now and the later
// use finds it ready.
void Connessione::prepara(const QString& sql) const {
    if (suServer())
        preparataServer(sql);
    else
        preparata(sql);
}

// The pointer belongs to Qt's driver: it can be used for libpq calls but not closed with PQfinish.
// It is null for a file.
pg_conn* Connessione::manigliaServer() const {
    if (!suServer()) return nullptr;
    return *static_cast<PGconn* const*>(db().driver()->handle().data());
}

QByteArray Connessione::preparataServer(const QString& sql) const {
    // Must come before the look-up: a reconnection empties the cache, and a name found earlier
    // would not exist in the new session.
    controllaServer();
    const auto it = preparateServer_.constFind(sql);
    if (it != preparateServer_.constEnd()) return *it;
    // The first statement is calzoria_1, the third calzoria_3. Names do not repeat within a
    // session because entries are never removed singly, only all together when the session is lost
    // or closed.
    const QByteArray nome = "calzoria_" + QByteArray::number(preparateServer_.size() + 1);
    const QByteArray testo = Dialetto::perServer(sql, true).toUtf8();
    PGresult* r = PQprepare(manigliaServer(), nome.constData(), testo.constData(), 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) fallitaServer(r);
    PQclear(r);
    preparateServer_.insert(sql, nome);
    return nome;
}

// Always throws, and takes over r, which it frees on both paths; r may be null when no result is
// at hand. Callers must not clear r after it.
void Connessione::fallitaServer(pg_result* r) const {
    PGconn* conn = manigliaServer();
    if (PQstatus(conn) != CONNECTION_OK) {
        PQclear(r);
        // Statements prepared there went with the connection.
        preparateServer_.clear();
        throw Errore(ErroreServer::NonRaggiungibile,
                     transazioni_ > 0
                         ? QStringLiteral("Il collegamento con %1 si è interrotto durante "
                                          "l'operazione: nulla di essa è stato registrato. "
                                          "Controllare la rete e riprovare")
                               .arg(dove())
                         : QStringLiteral("Il collegamento con %1 si è interrotto. Controllare "
                                          "la rete e riprovare")
                               .arg(dove()));
    }
    // State and message are copied out before PQclear, since libpq's texts live inside the result.
    // Without a result the state is empty and erroreDelServer falls to its general error.
    const QString stato = QString::fromLatin1(r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : "");
    const QString testo = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn));
    PQclear(r);
    throw erroreServer(stato, testo);
}

void Connessione::controllaServer() const {
    PGconn* conn = manigliaServer();
    // PQstatus tells what libpq last noticed and sends nothing, so a line that has just dropped
    // still looks good here and is found out by the next statement.
    if (PQstatus(conn) == CONNECTION_OK) return;
    // The server dropped the connection (restarted, or the network went): made again, unless
    // a transaction was open on it, which the server has undone and which must end first.
    if (transazioni_ > 0) fallitaServer(nullptr);
    preparateServer_.clear();
    // PQreset reconnects within the same PGconn with the same parameters, so the pointer held by
    // Qt's driver stays valid.
    PQreset(conn);
    if (PQstatus(conn) != CONNECTION_OK)
        throw Errore(ErroreServer::NonRaggiungibile,
                     QStringLiteral("%1 non risponde. Controllare che sia acceso e raggiungibile "
                                    "dalla rete, poi riprovare")
                         .arg(dove().left(1).toUpper() + dove().mid(1)));
    impostaSessione(conn);
}

// A piece of a sentence, in lower case to follow words such as "Il collegamento con";
// controllaServer raises its first letter where it opens the message.
QString Connessione::dove() const {
    if (!suServer()) return QStringLiteral("il file %1").arg(nomeFile(percorso_));
    return QStringLiteral("il server dell'archivio (%1)").arg(server_->descrizione());
}

Errore Connessione::erroreServer(const QString& stato, const QString& testo) const {
    return erroreDelServer(stato, testo, dove());
}

// Cleans the path as the constructors do, or the same file written differently would read as 0
// connections.
int Connessione::aperteSu(const QString& percorso) {
    return registro().value(QDir::cleanPath(percorso), 0);
}

// The count rises only once the start has succeeded: if comando throws, there is no transaction
// and no destructor call to lower it. The connection is held by reference and must outlive this
// object.
Transazione::Transazione(const Connessione& c) : c_(c) {
    c_.comando(Dialetto::inizioScrittura(c_.motore()));
    aperta_ = true;
    ++c_.transazioni_;
}

// Undoes whatever conferma did not complete, such as when an exception leaves the block. It uses
// calls that report failure by their result, because a throw during unwinding would end the
// program.
Transazione::~Transazione() {
    if (!aperta_) return;
    --c_.transazioni_;
    if (c_.suServer()) {
        // On a connection the server dropped there is nothing to undo: it undid it.
        if (PQstatus(c_.manigliaServer()) == CONNECTION_OK)
            PQclear(PQexec(c_.manigliaServer(), "ROLLBACK"));
        return;
    }
    QSqlQuery q(c_.db());
    q.exec(QStringLiteral("ROLLBACK"));
}

void Transazione::conferma() {
    if (c_.suServer()) {
        // Sent directly and not through comando, whose error for a lost line says that nothing was
        // recorded; at this point that cannot be known.
        PGresult* r = PQexec(c_.manigliaServer(), "COMMIT");
        const bool fatto = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!fatto && PQstatus(c_.manigliaServer()) != CONNECTION_OK) {
            PQclear(r);
            // Cleared before the throw, so that the destructor neither sends a ROLLBACK nor lowers
            // the count a second time.
            aperta_ = false;
            --c_.transazioni_;
            // The server may have recorded it before the line went: only it can say.
            throw Errore(ErroreServer::NonRaggiungibile,
                         QStringLiteral("Il collegamento con %1 si è interrotto proprio alla "
                                        "conferma: l'operazione è stata registrata tutta o per "
                                        "niente. Controllare nel registro dei movimenti prima di "
                                        "ripeterla")
                             .arg(c_.dove()));
        }
        // aperta_ is still true here, so the destructor sends the ROLLBACK and lowers the count.
        if (!fatto) c_.fallitaServer(r);
        // A transaction a failed statement broke ends in a rollback, which the server reports
        // as done: it must not read as recorded.
        const bool annullata = qstrcmp(PQcmdStatus(r), "COMMIT") != 0;
        // The command tag, "COMMIT" or "ROLLBACK", is stored inside r, so it is compared before r
        // is freed.
        PQclear(r);
        if (annullata) {
            aperta_ = false;
            --c_.transazioni_;
            throw Errore(3000 + SQLITE_ABORT,
                         QStringLiteral("L'operazione non è stata registrata: un suo passo era "
                                        "fallito"));
        }
    } else {
        // If this throws, for instance because the file is busy, the transaction is still marked
        // open and the destructor rolls it back.
        c_.esegui(QStringLiteral("COMMIT"));
    }
    aperta_ = false;
    --c_.transazioni_;
}

// Builds a LIKE pattern that finds the word anywhere, with its own wildcards taken literally:
// "50%_A" becomes "%50\%\_a%". The query must treat the backslash as escape, and compare with text
// in lower case. An empty word gives "%%", which matches any text.
QString motivoContiene(const QString& parola) {
    QString p = parola.toLower();
    // The backslash goes first; done later, it would double the ones just added before % and _.
    p.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    p.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    p.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + p + QLatin1Char('%');
}

namespace {
std::function<void(const Errore&)>& gestoreErroriDati() {
    static std::function<void(const Errore&)> gestore;
    return gestore;
}
}  // namespace

// Replaces the previous handler. An empty function takes it away, and riferisciErroreDati then
// writes to the log.
void installaGestoreErroriDati(std::function<void(const Errore&)> gestore) {
    gestoreErroriDati() = std::move(gestore);
}

// For errors that a caller reports instead of throwing on: the installed handler gets them, and
// before one is installed they are logged with number and text.
void riferisciErroreDati(const Errore& e) {
    if (gestoreErroriDati())
        gestoreErroriDati()(e);
    else
        qWarning("Errore %d: %s", e.numero(), qPrintable(e.descrizione()));
}
