#pragma once

#include <QSqlQueryModel>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "data/Connessione.h"
#include "data/Legame.h"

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
// (money "##,##0.00", dates dd/mm/yyyy, codes "00000"). For grids of a few thousand rows.
class ModelloGriglia : public QSqlQueryModel {
    Q_OBJECT
public:
    explicit ModelloGriglia(const Connessione& c, QObject* parent = nullptr);

    // Runs the query; throws Errore. All rows are fetched.
    void imposta(const QString& sql, const QVariantList& valori = {});
    void formatoColonna(int colonna, FormatoCampo formato);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const Connessione& c_;
    QHash<int, FormatoCampo> formati_;
};
