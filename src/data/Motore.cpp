#include "data/Motore.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <memory>

namespace Motore {

sqlite3* maniglia(const Connessione& c) {
    return *static_cast<sqlite3* const*>(c.db().driver()->handle().data());
}

Errore errore(sqlite3* db, int codice) {
    const QString testo =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(codice));
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    return erroreMotore(
        QSqlError(QString(), testo, QSqlError::StatementError, QString::number(codice)),
        file && *file ? QFileInfo(QString::fromUtf8(file)).fileName() : QString());
}

int lega(sqlite3_stmt* s, const QVariantList& valori) {
    for (int i = 0; i < valori.size(); ++i) {
        const QVariant& v = valori.at(i);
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

Passo::Passo(const Connessione& c, const QString& sql, const QVariantList& valori)
    : db_(maniglia(c)), s_(c.preparata(sql)) {
    const int rc = lega(s_, valori);
    if (rc != SQLITE_OK) {
        const Errore e = errore(db_, rc);
        sqlite3_clear_bindings(s_);
        throw e;
    }
}

Passo::~Passo() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
}

bool Passo::avanti() {
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw errore(db_, rc);
}

qint64 Passo::chiaveInserita() const {
    return sqlite3_last_insert_rowid(db_);
}

int Passo::colonne() const {
    return sqlite3_column_count(s_);
}

QString Passo::nomeColonna(int i) const {
    return QString::fromUtf8(sqlite3_column_name(s_, i));
}

qint64 Passo::intero(int i) const {
    return sqlite3_column_int64(s_, i);
}

int Passo::tipo(int i) const {
    return sqlite3_column_type(s_, i);
}

QByteArrayView Passo::testo(int i) const {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
    return QByteArrayView(t, t ? sqlite3_column_bytes(s_, i) : 0);
}

QVariant Passo::valore(int i) const {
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

QString versione() {
    return QString::fromLatin1(sqlite3_libversion());
}

}  // namespace Motore
