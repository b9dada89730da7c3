/*
 * Runs one SQL statement with bound values and reads its rows through the same Passo calls on
 * SQLite or on a PostgreSQL server. The constructor chooses the engine: c_ is set only for the
 * server, and the other methods test it to pick their branch. SQLite binds at construction and
 * fetches a row per avanti(); the server gets the values at the first run and returns the whole
 * result, which riga_ then walks. The value readers need an avanti() that returned true. The key
 * readers at the end are plain loops over a Passo.
 */
#include "data/Motore.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Motore {

// The driver's handle is a QVariant holding a sqlite3*, so data() points to that pointer and is
// dereferenced once more. A server connection gives null.
sqlite3* maniglia(const Connessione& c) {
    if (c.suServer()) return nullptr;
    return *static_cast<sqlite3* const*>(c.db().driver()->handle().data());
}

// With an open database the text is that of the connection's latest failure, so call this before
// any other call on it. Without one, only the generic text for the code is available.
Errore errore(sqlite3* db, int codice) {
    const QString testo =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(codice));
    // An in-memory or temporary database has no file name, and the error then carries an empty
    // one.
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    return erroreMotore(
        QSqlError(QString(), testo, QSqlError::StatementError, QString::number(codice)),
        file && *file ? QFileInfo(QString::fromUtf8(file)).fileName() : QString());
}

// Stops at the first value that fails and returns its code, leaving the earlier ones bound for the
// caller to clear. More values than the statement has parameters end in such an error.
int lega(sqlite3_stmt* s, const QVariantList& valori) {
    for (int i = 0; i < valori.size(); ++i) {
        const QVariant& v = valori.at(i);
        // SQLite numbers parameters from 1, the list from 0.
        const int n = i + 1;
        int rc = SQLITE_OK;
        // As Qt's own driver binds them: a null text or byte array is an empty field.
        const bool nullo = v.isNull() ||
                           (v.typeId() == QMetaType::QString && v.toString().isNull()) ||
                           (v.typeId() == QMetaType::QByteArray && v.toByteArray().isNull());
        if (nullo) {
            rc = sqlite3_bind_null(s, n);
        } else {
            switch (v.typeId()) {
                case QMetaType::Bool:
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::Long:
                case QMetaType::LongLong:
                case QMetaType::ULong:
                case QMetaType::ULongLong:
                case QMetaType::Short:
                case QMetaType::UShort:
                    rc = sqlite3_bind_int64(s, n, v.toLongLong());
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    rc = sqlite3_bind_double(s, n, v.toDouble());
                    break;
                case QMetaType::QByteArray: {
                    const QByteArray b = v.toByteArray();
                    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; b is gone at
                    // the end of this case, long before the statement runs.
                    rc = sqlite3_bind_blob64(s, n, b.constData(),
                                             static_cast<sqlite3_uint64>(b.size()),
                                             SQLITE_TRANSIENT);
                    break;
                }
                case QMetaType::QDateTime: {
                    const QByteArray t = v.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
                    rc = sqlite3_bind_text64(s, n, t.constData(),
                                             static_cast<sqlite3_uint64>(t.size()),
                                             SQLITE_TRANSIENT, SQLITE_UTF8);
                    break;
                }
                case QMetaType::QDate: {
                    const QByteArray t = v.toDate().toString(Qt::ISODate).toUtf8();
                    rc = sqlite3_bind_text64(s, n, t.constData(),
                                             static_cast<sqlite3_uint64>(t.size()),
                                             SQLITE_TRANSIENT, SQLITE_UTF8);
                    break;
                }
                default: {
                    const QByteArray t = v.toString().toUtf8();
                    rc = sqlite3_bind_text64(s, n, t.constData(),
                                             static_cast<sqlite3_uint64>(t.size()),
                                             SQLITE_TRANSIENT, SQLITE_UTF8);
                    break;
                }
            }
        }
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

namespace {

// The server's types, by their fixed numbers (pg_type.h); a text of an extension (citext)
// has a number of its own and reads as text.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kNumeric = 1700;

// Booleans count as integers because SQLite keeps them as 1 and 0; tipo() thus answers alike on
// both engines.
bool intera(Oid t) {
    return t == kInt8 || t == kInt2 || t == kInt4 || t == kOid || t == kBool;
}

// Follows the same type groups as lega(), so a value reaches either engine in the same form.
QByteArray testoDi(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Bool:
            return v.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return QByteArray::number(v.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            // Seventeen significant digits bring a double back exactly: 0.1 goes out as
            // 0.10000000000000001.
            return QByteArray::number(v.toDouble(), 'g', 17);
        case QMetaType::QDateTime:
            return v.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
        case QMetaType::QDate:
            return v.toDate().toString(Qt::ISODate).toUtf8();
        default:
            return v.toString().toUtf8();
    }
}

}  // namespace

// Keeps the address of c on the server, so the connection must outlive the Passo. There the values
// fill three parallel lists, one entry per parameter, which esegui() hands over.
Passo::Passo(const Connessione& c, const QString& sql, const QVariantList& valori) {
    if (c.suServer()) {
        c_ = &c;
        nome_ = c.preparataServer(sql);
        valori_.reserve(valori.size());
        for (const QVariant& v : valori) {
            const bool nullo = v.isNull() ||
                               (v.typeId() == QMetaType::QString && v.toString().isNull()) ||
                               (v.typeId() == QMetaType::QByteArray && v.toByteArray().isNull());
            nulli_ << nullo;
            // Bytes go as they are; every other value as its text, which the server reads
            // as the type the statement wants there.
            const bool bytes = v.typeId() == QMetaType::QByteArray;
            formati_ << (bytes ? 1 : 0);
            valori_ << (nullo ? QByteArray() : bytes ? v.toByteArray() : testoDi(v));
        }
        return;
    }
    db_ = maniglia(c);
    s_ = c.preparata(sql);
    const int rc = lega(s_, valori);
    if (rc != SQLITE_OK) {
        const Errore e = errore(db_, rc);
        // A constructor that throws gets no destructor call, so the bindings already made are
        // cleared here.
        sqlite3_clear_bindings(s_);
        throw e;
    }
}

Passo::~Passo() {
    if (c_) {
        PQclear(risultato_);
        return;
    }
    // The statement is not finalized, only reset, which ends its read, and stripped of its values.
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
}

// Can run more than once, since the values stay in the lists. The old result is released and its
// pointer nulled first, so an exception below cannot make the destructor clear it twice.
void Passo::esegui() {
    PQclear(risultato_);
    risultato_ = nullptr;
    const int n = static_cast<int>(valori_.size());
    QVector<const char*> puntatori(n);
    QVector<int> lunghezze(n);
    for (int i = 0; i < n; ++i) {
        // A null pointer means SQL NULL; an empty text has a valid pointer and stays an empty
        // text.
        puntatori[i] = nulli_.at(i) ? nullptr : valori_.at(i).constData();
        lunghezze[i] = static_cast<int>(valori_.at(i).size());
    }
    // The last 0 asks for every result column as text, the form the readers below parse.
    PGresult* r = PQexecPrepared(c_->manigliaServer(), nome_.constData(), n, puntatori.constData(),
                                 lunghezze.constData(), formati_.constData(), 0);
    const ExecStatusType stato = PQresultStatus(r);
    if (stato != PGRES_TUPLES_OK && stato != PGRES_COMMAND_OK) c_->fallitaServer(r);
    risultato_ = r;
    // One before the first row, as avanti() increments before it tests.
    riga_ = -1;
    finito_ = false;
}

// With two rows on the server, riga_ becomes 0 and 1 (true), then 2 (false). A further call runs
// the statement again, as SQLite's step also does after its end, so an INSERT would be repeated.
bool Passo::avanti() {
    if (c_) {
        if (!risultato_ || finito_) esegui();
        if (++riga_ < PQntuples(risultato_)) return true;
        finito_ = true;
        return false;
    }
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw errore(db_, rc);
}

// On SQLite this is the connection's last inserted key, not this statement's own: read it before
// another insert.
qint64 Passo::chiaveInserita() const {
    if (c_) return c_->ultimaChiave();
    return sqlite3_last_insert_rowid(db_);
}

int Passo::colonne() const {
    if (c_) {
        // Asked before the first row: the statement runs now, and the first avanti() reads it.
        if (!risultato_) const_cast<Passo*>(this)->esegui();
        return PQnfields(risultato_);
    }
    return sqlite3_column_count(s_);
}

QString Passo::nomeColonna(int i) const {
    if (c_) {
        // Once colonne() or an earlier call has run the statement, its result is reused and
        // nothing runs twice.
        if (!risultato_) const_cast<Passo*>(this)->esegui();
        return QString::fromUtf8(PQfname(risultato_, i));
    }
    return QString::fromUtf8(sqlite3_column_name(s_, i));
}

// NULL reads as 0 on both engines; use tipo() to tell them apart. A numeric "12.75" gives 12,
// parsing stopping at the point.
qint64 Passo::intero(int i) const {
    if (c_) {
        if (PQgetisnull(risultato_, riga_, i)) return 0;
        const char* t = PQgetvalue(risultato_, riga_, i);
        // The server writes booleans as "t" or "f", which strtoll would read as 0.
        if (PQftype(risultato_, i) == kBool) return *t == 't' ? 1 : 0;
        return std::strtoll(t, nullptr, 10);
    }
    return sqlite3_column_int64(s_, i);
}

// Answers in SQLite's type codes for both engines. Numerics are judged value by value: "12" is an
// integer, "12.50" a float. On SQLite ask before testo(), whose conversion can make the type
// undefined.
int Passo::tipo(int i) const {
    if (c_) {
        if (PQgetisnull(risultato_, riga_, i)) return SQLITE_NULL;
        const Oid t = PQftype(risultato_, i);
        if (intera(t)) return SQLITE_INTEGER;
        if (t == kFloat4 || t == kFloat8) return SQLITE_FLOAT;
        if (t == kNumeric)
            return std::strchr(PQgetvalue(risultato_, riga_, i), '.') ? SQLITE_FLOAT
                                                                      : SQLITE_INTEGER;
        if (t == kBytea) return SQLITE_BLOB;
        return SQLITE_TEXT;
    }
    return sqlite3_column_type(s_, i);
}

// The view owns nothing: it lasts until the next avanti() or the end of the Passo, so copy what
// must live longer.
QByteArrayView Passo::testo(int i) const {
    if (c_)
        return QByteArrayView(PQgetvalue(risultato_, riga_, i), PQgetlength(risultato_, riga_, i));
    // Text first, length second: the call may convert the value, and the byte count must be that
    // of the converted text.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
    return QByteArrayView(t, t ? sqlite3_column_bytes(s_, i) : 0);
}

// Returns a copy that outlives the row; NULL becomes an invalid QVariant. Server numerics with a
// point pass through a double, and dates arrive as text.
QVariant Passo::valore(int i) const {
    if (c_) {
        switch (tipo(i)) {
            case SQLITE_INTEGER:
                return QVariant(intero(i));
            case SQLITE_FLOAT:
                return QVariant(std::strtod(PQgetvalue(risultato_, riga_, i), nullptr));
            case SQLITE_BLOB: {
                // The text form of bytes: "\x" and two hex digits a byte.
                const QByteArrayView t = testo(i);
                // For "\x0aff" the first two characters are skipped and "0aff" becomes the two
                // bytes 0a and ff.
                return QVariant(QByteArray::fromHex(QByteArray(t.data() + 2, t.size() - 2)));
            }
            case SQLITE_TEXT:
                return QVariant(QString::fromUtf8(testo(i)));
            default:
                return QVariant();
        }
    }
    switch (sqlite3_column_type(s_, i)) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qint64>(sqlite3_column_int64(s_, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(s_, i));
        case SQLITE_TEXT:
            return QVariant(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s_, i)),
                                  sqlite3_column_bytes(s_, i)));
        case SQLITE_BLOB: {
            const void* dati = sqlite3_column_blob(s_, i);
            return QVariant(
                QByteArray(static_cast<const char*>(dati), sqlite3_column_bytes(s_, i)));
        }
        default:
            return QVariant();
    }
}

// The key must be the statement's first column. Keys are added after those already in the list,
// and those read before an error stay there.
void aggiungiChiavi(const Connessione& c, const QString& sql, const QVariantList& valori,
                    QVector<qint64>& chiavi) {
    Passo passo(c, sql, valori);
    while (passo.avanti()) chiavi.append(passo.intero(0));
}

QVector<qint64> leggiChiavi(const Connessione& c, const QString& sql, const QVariantList& valori) {
    QVector<qint64> chiavi;
    aggiungiChiavi(c, sql, valori, chiavi);
    return chiavi;
}

// The SQLite library in use at run time, whichever engine a connection is on.
QString versione() {
    return QString::fromLatin1(sqlite3_libversion());
}

}  // namespace Motore
