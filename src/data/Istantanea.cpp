#include "data/Istantanea.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "shell/Formato.h"

Istantanea::Istantanea(const Connessione& c, const QString& sql, const QVariantList& valori) {
    QSqlQuery q = c.esegui(sql, valori);
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) nomi_ << r.fieldName(i);
    while (q.next()) {
        QVariantList riga;
        riga.reserve(r.count());
        for (int i = 0; i < r.count(); ++i) riga << q.value(i);
        righe_.append(riga);
    }
}

QVariant Istantanea::valore(int riga, const QString& campo) const {
    for (int i = 0; i < nomi_.size(); ++i)
        if (nomi_.at(i).compare(campo, Qt::CaseInsensitive) == 0) return righe_.at(riga).at(i);
    return QVariant();
}

ModelloGriglia::ModelloGriglia(const Connessione& c, QObject* parent)
    : QSqlQueryModel(parent), c_(c) {}

void ModelloGriglia::imposta(const QString& sql, const QVariantList& valori) {
    QSqlQuery q(c_.db());
    if (!q.prepare(sql)) throw erroreMotore(q.lastError());
    for (const QVariant& v : valori) q.addBindValue(v);
    if (!q.exec()) throw erroreMotore(q.lastError());
    setQuery(std::move(q));
    if (lastError().isValid()) throw erroreMotore(lastError());
    while (canFetchMore()) fetchMore();
}

void ModelloGriglia::formatoColonna(int colonna, FormatoCampo formato) {
    formati_.insert(colonna, formato);
}

QVariant ModelloGriglia::data(const QModelIndex& index, int role) const {
    const QVariant v = QSqlQueryModel::data(index, role);
    if (role != Qt::DisplayRole || v.isNull()) return v;
    const auto it = formati_.constFind(index.column());
    if (it == formati_.constEnd()) return v;
    switch (*it) {
        case FormatoCampo::Euro:
            return Formato::euro(Denaro::daGrezzo(v.toLongLong()));
        case FormatoCampo::Codice:
            return Formato::codice(v.toLongLong());
        case FormatoCampo::Data:
            return Formato::data(QDate::fromString(v.toString(), Qt::ISODate));
        default:
            return v;
    }
}
