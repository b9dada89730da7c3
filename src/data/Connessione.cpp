/*
 * Opens SQLite files through Qt, runs statements on them and turns engine failures into Errore
 * with Italian text. A constructor settles and checks the path, then apri opens the file and
 * counts it in a register kept by path, from which chiudi takes it out again. Statements run
 * either through esegui, with a new query for each call, or through preparata, whose raw
 * statements live until chiudi. Transazione wraps a group of writes on one connection, and the
 * last functions pass on errors that no caller handled.
 */
#include "data/Connessione.h"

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

namespace {

// Open connections counted by cleaned path, shared by all Connessione objects. An entry is erased
// when its count falls to zero, so a missing path means no connection.
QHash<QString, int>& registro() {
    static QHash<QString, int> aperte;
    return aperte;
}

// The engine's own texts are English: only the names they carry (a table, a field) are
// kept, never their wording.
QString dopo(const QString& testo, const QString& prefisso) {
    return testo.startsWith(prefisso) ? testo.mid(prefisso.size()).trimmed() : QString();
}

// Keeps what follows the last dot: "NOT NULL constraint failed: Prodotti.codice" yields "codice".
// When a UNIQUE rule spans several fields, the message therefore names the last one alone.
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

// A table may come with its schema in front, so "main.Prodotti" is shown as "Prodotti". Text that
// matches neither prefix gives the general message, without the engine's wording.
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

// The low byte is the primary result code, so extended codes share their family's message: 2067, a
// UNIQUE failure, gives 2067 & 0xff = 19, SQLITE_CONSTRAINT.
QString descrizioneItaliana(int codice, const QString& testoMotore, const QString& file) {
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

}  // namespace

// A native code that is missing, not a number or zero is treated as SQLITE_ERROR, giving 3001. The
// number keeps the whole engine code, although the description is chosen by its low byte.
Errore erroreMotore(const QSqlError& e, const QString& file) {
    bool ok = false;
    int codice = e.nativeErrorCode().toInt(&ok);
    if (!ok || codice == 0) codice = SQLITE_ERROR;
    // Engine numbers are kept apart from the program's own by a fixed offset.
    return Errore(3000 + codice, descrizioneItaliana(codice, e.databaseText(), file));
}

// Must run before the engine opens an existing file, since it looks at the raw bytes. It throws
// for a file that is missing, unreadable, empty, short or without the signature, and otherwise
// returns nothing.
void verificaFormato(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        throw Errore(
            f.exists() ? NumeroErrore::AutorizzazioneNegata : 3000 + SQLITE_CANTOPEN,
            f.exists()
                ? QStringLiteral("Impossibile leggere il file %1").arg(nomeFile(percorso))
                : QStringLiteral("Impossibile trovare l'archivio '%1'").arg(nomeFile(percorso)));
    // The engine would take an empty or too short file for a new database and write one
    // over it at the first change.
    static const QByteArray kFirma("SQLite format 3\0", 16);
    // An SQLite file begins with a 100-byte header, so fewer bytes cannot be a database. The
    // signature's length is given explicitly because its sixteenth byte is the closing zero.
    const QByteArray inizio = f.read(100);
    if (inizio.isEmpty())
        throw Errore(kNonArchivioDelProgramma,
                     QStringLiteral("Il file %1 è vuoto: non è un archivio del programma")
                         .arg(nomeFile(percorso)));
    if (inizio.size() < 100 || !inizio.startsWith(kFirma))
        throw Errore(3000 + SQLITE_NOTADB,
                     QStringLiteral("Il file %1 non è un archivio valido").arg(nomeFile(percorso)));
}

bool solaLettura(const QString& percorso) {
    const QFileInfo info(percorso);
    // The bits of the file's mode, not this user's rights (which WriteUser tells).
    constexpr auto kScrittura =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // Either sign is enough. A user with full rights may be able to write a file whose mode has no
    // write bit, and it must still count as read only.
    return !info.isWritable() || !(info.permissions() & kScrittura);
}

Connessione::Connessione(const QString& file) {
    // The path is cleaned because it is also the key in the register: two spellings such as
    // "a/./b" and "a/b" must count as one file.
    percorso_ = QDir::cleanPath(QFileInfo(file).isAbsolute() ? file : trovaFileProgramma(file));
    verificaFormato(percorso_);
    apri();
}

Connessione::Connessione(const QString& percorso, FileNuovo) {
    percorso_ = QDir::cleanPath(percorso);
    // A missing file has size 0 here, so both a missing and an empty file are accepted and left
    // for the engine to fill. Anything with content is refused, and verificaFormato is skipped
    // because there is no header yet.
    if (QFileInfo(percorso_).size() > 0)
        throw Errore(NumeroErrore::FileEsistente,
                     QStringLiteral("Il file '%1' esiste già").arg(nomeFile(percorso_)));
    apri();
}

void Connessione::apri() {
    // Qt keeps connections in a global table by name, and a repeated name would replace the
    // earlier connection. The random part lets several be open on the same file.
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
        // The error is copied first, because the next line drops the object it is read from. Qt
        // wants no QSqlDatabase still referring to the connection when it is removed.
        const Errore e = erroreMotore(db.lastError(), nomeFile(percorso_));
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(nome_);
        nome_.clear();
        throw e;
    }
    // Counted as soon as the file is open, before the set-up that may fail, so that chiudi in the
    // catch below has exactly one count to take away.
    ++registro()[percorso_];
    try {
        // The driver wraps the raw engine handle in a QVariant. What is registered on it belongs
        // to this connection alone, so each new one needs it again.
        auto* handle = *static_cast<sqlite3* const*>(db.driver()->handle().data());
        if (registraMinuscole(handle) != SQLITE_OK)
            throw Errore(3000 + SQLITE_ERROR, QStringLiteral("Impossibile preparare l'archivio"));
        // Each commit leaves the file complete on disk by itself: backup, restore and
        // compaction copy and rename whole files.
        esegui(QStringLiteral("PRAGMA journal_mode=DELETE"));
        esegui(QStringLiteral("PRAGMA synchronous=FULL"));
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the connection
        // and its count are released here.
        chiudi();
        throw;
    }
}

Connessione::~Connessione() {
    chiudi();
}

void Connessione::chiudi() {
    // An empty name means the connection is not open, so a repeated call does nothing and the
    // count is not lowered twice.
    if (nome_.isEmpty()) return;
    // Prepared statements go before the connection, or the engine would keep it open.
    for (sqlite3_stmt* s : std::as_const(preparate_)) sqlite3_finalize(s);
    preparate_.clear();
    {
        // The inner block ends this object's life before removeDatabase, which expects no copy of
        // the connection to be in use.
        QSqlDatabase db = QSqlDatabase::database(nome_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(nome_);
    nome_.clear();
    auto it = registro().find(percorso_);
    if (it != registro().end() && --it.value() <= 0) registro().erase(it);
}

// The false argument stops Qt from opening the connection again as a side effect of the lookup.
QSqlDatabase Connessione::db() const {
    return QSqlDatabase::database(nome_, false);
}

QSqlQuery Connessione::esegui(const QString& sql, const QVariantList& valori) const {
    QSqlQuery q(db());
    // Rows can be read only forwards, which spares Qt from caching them. Values are bound by
    // position, in the order of the question marks.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw erroreMotore(q.lastError(), nomeFile(percorso_));
    for (const QVariant& v : valori) q.addBindValue(v);
    if (!q.exec()) throw erroreMotore(q.lastError(), nomeFile(percorso_));
    return q;
}

QVariant Connessione::valore(const QString& sql, const QVariantList& valori) const {
    QSqlQuery q = esegui(sql, valori);
    return q.next() ? q.value(0) : QVariant();
}

// The SQL text is the cache key, so the same wording returns the same statement, with any bindings
// or position it was left in. The connection owns it: callers reset it and must not finalize it.
sqlite3_stmt* Connessione::preparata(const QString& sql) const {
    if (sqlite3_stmt* s = preparate_.value(sql)) return s;
    auto* handle = *static_cast<sqlite3* const*>(db().driver()->handle().data());
    const QByteArray testo = sql.toUtf8();
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v3(handle, testo.constData(), static_cast<int>(testo.size()),
                                      SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        // The raw failure is dressed as a QSqlError so that it gets the same numbering and Italian
        // text as errors from Qt queries. A failed statement is never cached.
        throw erroreMotore(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(handle)),
                                     QSqlError::StatementError, QString::number(rc)),
                           nomeFile(percorso_));
    }
    preparate_.insert(sql, s);
    return s;
}

int Connessione::aperteSu(const QString& percorso) {
    return registro().value(QDir::cleanPath(percorso), 0);
}

Transazione::Transazione(const Connessione& c) : c_(c) {
    // IMMEDIATE takes the write lock at the start, waiting up to the busy timeout. A plain BEGIN
    // would take it at the first write, which could then fail halfway through the work.
    c_.esegui(QStringLiteral("BEGIN IMMEDIATE"));
    aperta_ = true;
}

Transazione::~Transazione() {
    if (!aperta_) return;
    // Run directly rather than through esegui, which throws: a destructor may be running because
    // of another exception, and a second one would end the program.
    QSqlQuery q(c_.db());
    q.exec(QStringLiteral("ROLLBACK"));
}

void Transazione::conferma() {
    c_.esegui(QStringLiteral("COMMIT"));
    // Reached only when COMMIT succeeded. If it throws, the flag stays set and the destructor
    // rolls back.
    aperta_ = false;
}

QString motivoContiene(const QString& parola) {
    // The backslash is doubled first; done last, it would double those just added before "%" and
    // "_". For example "50%_A" becomes "%50\%\_a%".
    QString p = parola.toLower();
    p.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    p.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    p.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + p + QLatin1Char('%');
}

namespace {
// Kept inside a function so that it is built at first use, whatever order the program's static
// objects start in.
std::function<void(const Errore&)>& gestoreErroriDati() {
    static std::function<void(const Errore&)> gestore;
    return gestore;
}
}  // namespace

void installaGestoreErroriDati(std::function<void(const Errore&)> gestore) {
    gestoreErroriDati() = std::move(gestore);
}

void riferisciErroreDati(const Errore& e) {
    if (gestoreErroriDati())
        gestoreErroriDati()(e);
    else
        qWarning("Errore %d: %s", e.numero(), qPrintable(e.descrizione()));
}
