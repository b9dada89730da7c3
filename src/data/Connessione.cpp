#include "data/Connessione.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>

#include "core/Applicazione.h"

namespace {

QHash<QString, int>& registro() {
    static QHash<QString, int> aperte;
    return aperte;
}

// minuscole(x): Unicode lower case, so that text compares without regard to case with
// accented letters too (SQLite's own lower() and LIKE fold ASCII only).
void minuscole(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* testo = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArray piegato =
        QString::fromUtf8(testo, sqlite3_value_bytes(argv[0])).toLower().toUtf8();
    sqlite3_result_text(ctx, piegato.constData(), static_cast<int>(piegato.size()),
                        SQLITE_TRANSIENT);
}

QString descrizioneItaliana(int codice, const QString& testoMotore) {
    switch (codice & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return QStringLiteral("L'archivio è in uso da un'altra operazione. Riprovare tra poco");
        case SQLITE_READONLY:
            return QStringLiteral("L'archivio è in sola lettura");
        case SQLITE_IOERR:
            return QStringLiteral("Errore di lettura o scrittura sul disco");
        case SQLITE_CORRUPT:
            return QStringLiteral("L'archivio è danneggiato. Eseguire il recupero dei dati");
        case SQLITE_FULL:
            return QStringLiteral("Il disco è pieno");
        case SQLITE_CANTOPEN:
            return QStringLiteral("Impossibile aprire l'archivio");
        case SQLITE_CONSTRAINT:
            return QStringLiteral("Il dato non è accettato dall'archivio (%1)").arg(testoMotore);
        case SQLITE_NOTADB:
            return QStringLiteral("Il file non è un archivio valido");
        case SQLITE_TOOBIG:
            return QStringLiteral("Il dato è troppo grande per l'archivio");
        case SQLITE_MISMATCH:
            return QStringLiteral("Tipo di dato non corrispondente");
        default:
            break;
    }
    return testoMotore.isEmpty() ? QStringLiteral("Errore dell'archivio") : testoMotore;
}

}  // namespace

Errore erroreMotore(const QSqlError& e) {
    bool ok = false;
    int codice = e.nativeErrorCode().toInt(&ok);
    if (!ok || codice == 0) codice = SQLITE_ERROR;
    // Engine numbers are kept apart from the program's own by a fixed offset.
    return Errore(3000 + codice, descrizioneItaliana(codice, e.databaseText()));
}

Connessione::Connessione(const QString& file) {
    percorso_ = QFileInfo(file).isAbsolute() ? file : fileProgramma(file);
    percorso_ = QDir::cleanPath(percorso_);
    if (!QFileInfo::exists(percorso_))
        throw Errore(3000 + SQLITE_CANTOPEN, QStringLiteral("Impossibile trovare l'archivio '%1'")
                                                 .arg(QFileInfo(percorso_).fileName()));
    nome_ = QStringLiteral("calzoria-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome_);
    db.setDatabaseName(percorso_);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        const Errore e = erroreMotore(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(nome_);
        throw e;
    }
    ++registro()[percorso_];
    try {
        // Each commit leaves the file complete on disk by itself: backup, restore and
        // compaction copy and rename whole files.
        esegui(QStringLiteral("PRAGMA journal_mode=DELETE"));
        esegui(QStringLiteral("PRAGMA synchronous=FULL"));
        auto* handle = *static_cast<sqlite3* const*>(db.driver()->handle().data());
        sqlite3_create_function_v2(handle, "minuscole", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   nullptr, &minuscole, nullptr, nullptr, nullptr);
    } catch (...) {
        chiudi();
        throw;
    }
}

Connessione::~Connessione() {
    chiudi();
}

void Connessione::chiudi() {
    if (nome_.isEmpty()) return;
    // Prepared statements go before the connection, or the engine would keep it open.
    for (sqlite3_stmt* s : std::as_const(preparate_)) sqlite3_finalize(s);
    preparate_.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(nome_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(nome_);
    nome_.clear();
    auto it = registro().find(percorso_);
    if (it != registro().end() && --it.value() <= 0) registro().erase(it);
}

QSqlDatabase Connessione::db() const {
    return QSqlDatabase::database(nome_, false);
}

QSqlQuery Connessione::esegui(const QString& sql, const QVariantList& valori) const {
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw erroreMotore(q.lastError());
    for (const QVariant& v : valori) q.addBindValue(v);
    if (!q.exec()) throw erroreMotore(q.lastError());
    return q;
}

QVariant Connessione::valore(const QString& sql, const QVariantList& valori) const {
    QSqlQuery q = esegui(sql, valori);
    return q.next() ? q.value(0) : QVariant();
}

sqlite3_stmt* Connessione::preparata(const QString& sql) const {
    if (sqlite3_stmt* s = preparate_.value(sql)) return s;
    auto* handle = *static_cast<sqlite3* const*>(db().driver()->handle().data());
    const QByteArray testo = sql.toUtf8();
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v3(handle, testo.constData(), static_cast<int>(testo.size()),
                                      SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        throw erroreMotore(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(handle)),
                                     QSqlError::StatementError, QString::number(rc)));
    }
    preparate_.insert(sql, s);
    return s;
}

int Connessione::aperteSu(const QString& percorso) {
    return registro().value(QDir::cleanPath(percorso), 0);
}

Transazione::Transazione(const Connessione& c) : c_(c) {
    c_.esegui(QStringLiteral("BEGIN IMMEDIATE"));
    aperta_ = true;
}

Transazione::~Transazione() {
    if (!aperta_) return;
    QSqlQuery q(c_.db());
    q.exec(QStringLiteral("ROLLBACK"));
}

void Transazione::conferma() {
    c_.esegui(QStringLiteral("COMMIT"));
    aperta_ = false;
}

QString motivoContiene(const QString& parola) {
    QString p = parola.toLower();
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

void installaGestoreErroriDati(std::function<void(const Errore&)> gestore) {
    gestoreErroriDati() = std::move(gestore);
}

void riferisciErroreDati(const Errore& e) {
    if (gestoreErroriDati())
        gestoreErroriDati()(e);
    else
        qWarning("Errore %d: %s", e.numero(), qPrintable(e.descrizione()));
}
