#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

#include "data/Connessione.h"
#include "data/Schema.h"
#include "data/Valori.h"

// An editable grid over a short list (categories, colours, deadlines...): every row in
// memory, one field stored at each edit, and a blank row at the end where a new row is
// typed; the first value typed there adds the record. Columns are the table's fields in
// stored order, dates shown dd/mm/yyyy.
class ModelloElenco : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModelloElenco(const Connessione& connessione, QObject* parent = nullptr);

    // Record source: the table in the order given (wording fixed in the code; empty: stored
    // order). Throws Errore.
    void apri(const QString& tabella, const QString& ordine = {});
    // Reads the rows again. Throws Errore.
    void ricarica();

    const Tabella* tabella() const { return tabella_; }
    // Rows stored in the file (the blank row for a new one not counted).
    int righeArchivio() const { return static_cast<int>(righe_.size()); }
    // The value as stored ("YYYY-MM-DD" for dates).
    QVariant valore(int riga, int colonna) const;
    bool rigaNuova(int riga) const { return tabella_ && riga == righeArchivio(); }

    // Receives the engine errors of an edit or a removal; riferisciErroreDati when unset.
    std::function<void(const Errore&)> erroreDati;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Deletes stored rows from the table; the blank row cannot be removed.
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

signals:
    // A typed value that is not one of the field's kind, with the text to show the user;
    // nothing was stored.
    void valoreRifiutato(const QString& testo);

private:
    struct Riga {
        qint64 chiave;
        QVariantList valori;
    };
    FormatoCampo formato(int colonna) const;
    void segnalaErrore(const Errore& e) const;

    const Connessione& c_;
    const Tabella* tabella_ = nullptr;
    QString ordine_;
    QVector<Riga> righe_;
    int inArrivo_ = 0;  // a blank row added while the new record is being stored
};
