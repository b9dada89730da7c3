/*
 * Runs the fixed queries behind the window's choices and returns their first column as texts, with
 * null and empty values left out; codiceFornitore instead turns a chosen surname into a code.
 */
#include "data/ReportElenchi.h"

#include <QSqlQuery>

#include "data/Connessione.h"

namespace Report {

namespace {
QStringList testi(const Connessione& c, const QString& sql) {
    QStringList t;
    QSqlQuery q = c.esegui(sql);
    while (q.next())
        if (!q.value(0).isNull()) t << q.value(0).toString();
    return t;
}
}  // namespace

QStringList cognomiFornitori(const Connessione& c) {
    return testi(c, QStringLiteral("SELECT Cognome FROM Incaricati WHERE Cognome <> '' "
                                   "ORDER BY Cognome, rowid"));
}

std::optional<qint64> codiceFornitore(const Connessione& c, const QString& cognome) {
    const QVariant v = c.valore(QStringLiteral("SELECT CodiceIncaricato FROM Incaricati "
                                               "WHERE Cognome = ? ORDER BY rowid LIMIT 1"),
                                {cognome});
    // An invalid and a null value both give nullopt, so a supplier recorded without a code cannot
    // be told from a value that was not found.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toLongLong();
}

QStringList taglie(const Connessione& c) {
    return testi(c, QStringLiteral("SELECT Taglia FROM TAG WHERE Taglia <> '' ORDER BY Taglia"));
}

QStringList stagioni(const Connessione& c) {
    return testi(
        c, QStringLiteral("SELECT Stagione FROM Stagione WHERE Stagione <> '' ORDER BY rowid"));
}

}  // namespace Report
