#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "data/Connessione.h"
#include "data/Valori.h"

// A read-only snapshot of a fixed query with bound values: all its rows, kept in memory.
// For small results (a chooser's list, a look-up); large tables use RecordSet.
class Istantanea {
public:
    Istantanea(const Connessione& c, const QString& sql, const QVariantList& valori = {});

    int conteggio() const { return static_cast<int>(righe_.size()); }
    const QStringList& nomiCampi() const { return nomi_; }
    // Value of a field by name (without regard to case) in row riga.
    QVariant valore(int riga, const QString& campo) const;
    const QVariantList& riga(int riga) const { return righe_.at(riga); }

private:
    QStringList nomi_;
    QVector<QVariantList> righe_;
};

// A grid over a fixed query with bound values, with columns shown in the program's formats
// (money "##,##0.00", dates dd/mm/yyyy, codes "00000"). For grids of a few thousand rows:
// every row is read, with a statement prepared once for the connection, since the same
// grid is refilled at every move of its window.
class ModelloGriglia : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModelloGriglia(const Connessione& c, QObject* parent = nullptr);

    // Runs the query; throws Errore (the grid is then empty). All rows are read. With the
    // same columns as before, the rows are changed, added and removed in place (no reset).
    void imposta(const QString& sql, const QVariantList& valori = {});
    // Empties the grid.
    void clear();
    void formatoColonna(int colonna, FormatoCampo formato);
    // A cell as the query gave it.
    QVariant valore(int riga, int colonna) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Column headers: the query's column names unless set.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

private:
    const Connessione& c_;
    QStringList colonne_;
    QVector<QVariantList> righe_;
    QHash<int, FormatoCampo> formati_;
    QHash<int, QString> intestazioni_;
};
