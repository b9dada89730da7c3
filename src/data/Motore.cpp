#include "data/Motore.h"

#include <sqlite3.h>

#include <QDate>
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
    return erroreMotore(
        QSqlError(QString(), testo, QSqlError::StatementError, QString::number(codice)));
}

int lega(sqlite3_stmt* s, const QVariantList& valori) {
    for (int i = 0; i < valori.size(); ++i) {
        const QVariant& v = valori.at(i);
        const int n = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull()) {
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

QVector<qint64> leggiChiavi(const Connessione& c, const QString& sql, const QVariantList& valori) {
    sqlite3* db = maniglia(c);
    sqlite3_stmt* grezza = nullptr;
    const QByteArray testo = sql.toUtf8();
    int rc =
        sqlite3_prepare_v2(db, testo.constData(), static_cast<int>(testo.size()), &grezza, nullptr);
    if (rc != SQLITE_OK) throw errore(db, rc);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> istruzione(grezza,
                                                                           &sqlite3_finalize);
    rc = lega(grezza, valori);
    if (rc != SQLITE_OK) throw errore(db, rc);
    QVector<qint64> chiavi;
    while ((rc = sqlite3_step(grezza)) == SQLITE_ROW)
        chiavi.append(sqlite3_column_int64(grezza, 0));
    if (rc != SQLITE_DONE) throw errore(db, rc);
    return chiavi;
}

}  // namespace Motore
