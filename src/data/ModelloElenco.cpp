/*
 * Keeps a whole table in memory as an editable grid and writes each cell edit to the database by
 * rowid before changing the copy in memory. apri picks the table, ricarica fills righe_, and data
 * and headerData then answer from memory. The grid shows the stored rows plus a blank last one,
 * which setData turns into a record with an INSERT. Engine errors met during an edit or a removal
 * go to segnalaErrore, while those of apri and ricarica reach the caller.
 */
#include "data/ModelloElenco.h"

#include <QSqlQuery>

namespace {
// Table and field names cannot be bound as ? values, so they are quoted into the statement;
// callers pass names taken from Schema.
QString virgolette(const QString& nome) {
    return QLatin1Char('"') + nome + QLatin1Char('"');
}
}  // namespace

ModelloElenco::ModelloElenco(const Connessione& connessione, QObject* parent)
    : QAbstractTableModel(parent), c_(connessione) {}

// An unknown table throws before anything changes. After that the grid is emptied first, so a
// failed ricarica leaves the new table's columns with no stored rows.
void ModelloElenco::apri(const QString& tabella, const QString& ordine) {
    const Tabella* t = Schema::tabella(tabella);
    if (!t) throw Errore(3078, QStringLiteral("Impossibile trovare la tabella '%1'").arg(tabella));
    beginResetModel();
    tabella_ = t;
    ordine_ = ordine;
    righe_.clear();
    endResetModel();
    ricarica();
}

void ModelloElenco::ricarica() {
    if (!tabella_) return;
    QStringList campi;
    for (const Campo& campo : tabella_->campi) campi << virgolette(campo.nome);
    QString sql = QStringLiteral("SELECT rowid, %1 FROM %2")
                      .arg(campi.join(QStringLiteral(", ")), virgolette(tabella_->nome));
    // Ending with rowid gives tied rows a fixed place, so reading again does not shuffle them.
    sql += QStringLiteral(" ORDER BY ") +
           (ordine_.isEmpty() ? QStringLiteral("rowid") : ordine_ + QStringLiteral(", rowid"));
    // Rows gather in a local list, so a query that throws leaves the rows on show untouched.
    QVector<Riga> lette;
    QSqlQuery q = c_.esegui(sql);
    while (q.next()) {
        Riga r{q.value(0).toLongLong(), {}};
        // Column 0 of the result is the rowid, hence field i is at i + 1.
        for (int i = 0; i < tabella_->campi.size(); ++i) r.valori << q.value(i + 1);
        lette.append(std::move(r));
    }
    beginResetModel();
    righe_ = std::move(lette);
    endResetModel();
}

QVariant ModelloElenco::valore(int riga, int colonna) const {
    if (riga < 0 || riga >= righeArchivio()) return QVariant();
    return righe_.at(riga).valori.value(colonna);
}

// With 5 stored rows this gives 6, the blank one included.
int ModelloElenco::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !tabella_ ? 0 : righeArchivio() + 1 + inArrivo_;
}

int ModelloElenco::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !tabella_ ? 0 : static_cast<int>(tabella_->campi.size());
}

FormatoCampo ModelloElenco::formato(int colonna) const {
    return tabella_->campi.at(colonna).tipo == TipoCampo::Data ? FormatoCampo::Data
                                                               : FormatoCampo::Testo;
}

QVariant ModelloElenco::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
    const QVariant v = valore(index.row(), index.column());
    return testoCampo(formato(index.column()), v);
}

QVariant ModelloElenco::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !tabella_) return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < tabella_->campi.size() ? tabella_->campi.at(section).nome
                                                                : QVariant();
    // The blank row is marked as the place for a new one.
    return rigaNuova(section) ? QVariant(QStringLiteral("*")) : QVariant(section + 1);
}

Qt::ItemFlags ModelloElenco::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || !tabella_) return f;
    const TipoCampo tipo = tabella_->campi.at(index.column()).tipo;
    if (tipo != TipoCampo::Contatore && tipo != TipoCampo::Binario) f |= Qt::ItemIsEditable;
    return f;
}

void ModelloElenco::segnalaErrore(const Errore& e) const {
    if (erroreDati)
        erroreDati(e);
    else
        riferisciErroreDati(e);
}

bool ModelloElenco::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const int r = index.row();
    const int colonna = index.column();
    const Campo& campo = tabella_->campi.at(colonna);
    // The value is converted before the engine is touched, so a rejected one leaves both table and
    // grid as they were.
    QVariant memo;
    try {
        memo = valoreDaMemorizzare(campo, value);
    } catch (const Errore&) {
        emit valoreRifiutato(
            formato(colonna) == FormatoCampo::Data
                ? QStringLiteral("\"%1\" non è una data valida: scrivere giorno, mese e anno, ad "
                                 "esempio 15/12/2026.")
                      .arg(value.toString())
                : QStringLiteral("Il valore \"%1\" non è valido per il campo %2.")
                      .arg(value.toString(), campo.nome));
        return false;
    }
    const QString tab = virgolette(tabella_->nome);
    try {
        if (rigaNuova(r)) {
            // Nothing typed on the blank row adds nothing.
            if (memo.isNull() || memo.toString().trimmed().isEmpty()) return false;
            c_.esegui(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(tab, virgolette(campo.nome)),
                {memo});
            // The key must be taken right after the INSERT: later edits and removals of this row
            // find it by that rowid.
            Riga nuova{c_.ultimaChiave(), {}};
            for (int i = 0; i < tabella_->campi.size(); ++i)
                nuova.valori << (i == colonna ? memo : QVariant());
            // The blank row becomes the new record, where the user goes on typing, and a new
            // blank row follows it: first the row is added, then the record fills it.
            beginInsertRows(QModelIndex(), r + 1, r + 1);
            // With 5 stored rows the count goes from 6 to 7 here (5 + 1 + 1). Once the record is
            // appended and inArrivo_ is back to 0 it is still 7 (6 + 1), so the view sees one
            // insertion.
            inArrivo_ = 1;
            endInsertRows();
            righe_.append(std::move(nuova));
            inArrivo_ = 0;
            emit headerDataChanged(Qt::Vertical, r, r + 1);
            emit dataChanged(this->index(r, 0), this->index(r, columnCount() - 1),
                             {Qt::DisplayRole, Qt::EditRole});
            return true;
        }
        if (r < 0 || r >= righeArchivio()) return false;
        QSqlQuery q = c_.esegui(
            QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(tab, virgolette(campo.nome)),
            {memo, righe_.at(r).chiave});
        // Thrown inside the try, so a row deleted elsewhere is reported the same way as an engine
        // error.
        if (q.numRowsAffected() == 0)
            throw Errore(3167, QStringLiteral("Il record è stato eliminato"));
    } catch (const Errore& e) {
        segnalaErrore(e);
        return false;
    }
    // Reached only when the UPDATE changed a row. The row keeps its place even if the edited field
    // is part of the order, until ricarica.
    righe_[r].valori[colonna] = memo;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

bool ModelloElenco::removeRows(int row, int count, const QModelIndex& parent) {
    // The upper bound keeps the blank row out: with 5 stored rows, row 5 and count 1 give 6 > 5
    // and are refused.
    if (parent.isValid() || !tabella_ || count <= 0 || row < 0 || row + count > righeArchivio())
        return false;
    try {
        // One transaction covers all the rows, and the grid drops them only after conferma.
        Transazione t(c_);
        const QString sql =
            QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(virgolette(tabella_->nome));
        for (int i = row; i < row + count; ++i) c_.esegui(sql, {righe_.at(i).chiave});
        t.conferma();
    } catch (const Errore& e) {
        segnalaErrore(e);
        return false;
    }
    beginRemoveRows(parent, row, row + count - 1);
    righe_.remove(row, count);
    endRemoveRows();
    // The rows below moved up, so their numbers and the "*" of the blank row are drawn again.
    emit headerDataChanged(Qt::Vertical, row, righeArchivio());
    return true;
}
