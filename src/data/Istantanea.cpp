/*
 * Holds query results in memory in two forms: a snapshot filled once by its constructor, and a
 * table model that can be queried again while views show it. Both copy every row up front, so
 * later reads by row and column run no statement. The model's imposta compares the new result with
 * the rows held and signals the difference to the views. Formats and headings are stored by column
 * number, apart from the rows, and applied when a view asks.
 */
#include "data/Istantanea.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "core/Formato.h"
#include "data/Motore.h"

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

// The first column matching without regard to case wins, and an unknown name gives an invalid
// value. The row is not checked: it must exist.
QVariant Istantanea::valore(int riga, const QString& campo) const {
    for (int i = 0; i < nomi_.size(); ++i)
        if (nomi_.at(i).compare(campo, Qt::CaseInsensitive) == 0) return righe_.at(riga).at(i);
    return QVariant();
}

ModelloGriglia::ModelloGriglia(const Connessione& c, QObject* parent)
    : QAbstractTableModel(parent), c_(c) {}

void ModelloGriglia::imposta(const QString& sql, const QVariantList& valori) {
    QStringList colonne;
    QVector<QVariantList> righe;
    // The result is read whole into locals before the model changes. If the query fails, even
    // halfway, the model is emptied, so old rows never pass for the new answer, and the caller
    // gets the exception.
    try {
        Motore::Passo q(c_, sql, valori);
        const int n = q.colonne();
        for (int i = 0; i < n; ++i) colonne << q.nomeColonna(i);
        while (q.avanti()) {
            QVariantList riga;
            riga.reserve(n);
            for (int i = 0; i < n; ++i) riga << q.valore(i);
            righe.append(std::move(riga));
        }
    } catch (...) {
        clear();
        throw;
    }
    if (colonne != colonne_) {
        beginResetModel();
        colonne_ = std::move(colonne);
        righe_ = std::move(righe);
        endResetModel();
        return;
    }
    // The same columns: the rows change in place, so that the views keep their layout and
    // repaint only what differs.
    const int prima = static_cast<int>(righe_.size());
    const int dopo = static_cast<int>(righe.size());
    // Surplus rows go from the end: with 5 held and 3 new, rows 3 to 4 are removed, then 0 to 2
    // compared.
    if (dopo < prima) {
        beginRemoveRows(QModelIndex(), dopo, prima - 1);
        righe_.resize(dopo);
        endRemoveRows();
    }
    // One range covers all changes: if rows 1 and 4 differ, 1 to 4 are signalled.
    int primaCambiata = -1, ultimaCambiata = -1;
    for (int i = 0; i < std::min(prima, dopo); ++i) {
        if (righe_[i] == righe[i]) continue;
        righe_[i] = std::move(righe[i]);
        if (primaCambiata < 0) primaCambiata = i;
        ultimaCambiata = i;
    }
    if (primaCambiata >= 0)
        emit dataChanged(index(primaCambiata, 0),
                         index(ultimaCambiata, static_cast<int>(colonne_.size()) - 1));
    if (dopo > prima) {
        beginInsertRows(QModelIndex(), prima, dopo - 1);
        for (int i = prima; i < dopo; ++i) righe_.append(std::move(righe[i]));
        endInsertRows();
    }
}

// Formats and headings stay, and apply by position to the next result.
void ModelloGriglia::clear() {
    beginResetModel();
    colonne_.clear();
    righe_.clear();
    endResetModel();
}

void ModelloGriglia::formatoColonna(int colonna, FormatoCampo formato) {
    formati_.insert(colonna, formato);
}

QVariant ModelloGriglia::valore(int riga, int colonna) const {
    if (riga < 0 || riga >= righe_.size() || colonna < 0 || colonna >= colonne_.size())
        return QVariant();
    return righe_.at(riga).at(colonna);
}

int ModelloGriglia::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(righe_.size());
}

int ModelloGriglia::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(colonne_.size());
}

QVariant ModelloGriglia::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
    const QVariant v = valore(index.row(), index.column());
    // Editors get the stored value; a null is never formatted.
    if (role != Qt::DisplayRole || v.isNull()) return v;
    const auto it = formati_.constFind(index.column());
    if (it == formati_.constEnd()) return v;
    if (*it == FormatoCampo::Testo || *it == FormatoCampo::Intero) return v;
    return testoCampo(*it, v);
}

QVariant ModelloGriglia::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= colonne_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    // Without a heading of its own, a column shows its name in the query.
    return intestazioni_.value(section, colonne_.at(section));
}

bool ModelloGriglia::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                   int role) {
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    intestazioni_.insert(section, value.toString());
    emit headerDataChanged(orientation, section, section);
    return true;
}
