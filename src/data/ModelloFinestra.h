#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

#include "data/Connessione.h"
#include "data/Schema.h"
#include "data/Valori.h"

class QTimer;

// A grid over one table that grows without end (the movement log): it keeps the keys of the
// rows its source selects, in order, and only a few pages of rows around what the view
// shows, fetched by key when first shown. Memory follows the list of keys and the rows in
// view, not the table.
//
// The source is the table with a fixed filter and order (wording fixed in the code, values
// bound). Columns are the table's fields in stored order, shown in the program's formats.
// Cells may be edited (one field stored at once, after the validation hook) and rows removed.
class ModelloFinestra : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kRighePagina = 200;
    static constexpr int kPagineTenute = 6;
    // With an explicit order, keys are read this many at a time as the view reaches them:
    // from the first row on, or, when the order ends on the key, from the last row back for a
    // row nearer the end (a log scrolled to its end reads its oldest keys, not all of them).
    static constexpr int kChiaviBlocco = 20000;
    // A view keeps a little for every row it is told of, and on millions of rows that
    // memory is what opening costs. Views are told of this many rows at once, so the first
    // page shows without waiting for the last, and of the rest one step per pass of the
    // event loop: kRighePasso rows, or four times the rows told so far when that is more
    // (every step also repaints the view, so a long source goes in a few steps).
    static constexpr int kRigheSubito = 20000;
    static constexpr int kRighePasso = 200000;

    explicit ModelloFinestra(const Connessione& connessione, QObject* parent = nullptr);

    // Record source: tabella [WHERE filtro] [ORDER BY ordine] with bound values; an empty
    // ordine is the table's stored order. Throws Errore.
    void apri(const QString& tabella, const QString& filtro = {}, const QString& ordine = {},
              const QVariantList& valori = {});
    // The same source in the table's stored order, with the keys it selects already read by
    // the caller, who read them in one pass with something else (the amounts it adds up).
    // ricarica() reads them again from the filter.
    void apriConChiavi(const QString& tabella, const QString& filtro, const QVariantList& valori,
                       QVector<qint64> chiavi);
    // Reads the source again (rows added or removed elsewhere). Throws Errore.
    void ricarica();

    // Money columns show as euro and date columns as dd/mm/yyyy unless told otherwise.
    void formatoColonna(int colonna, FormatoCampo formato);
    void intestazione(int colonna, const QString& testo);
    // Off by default. Counter and picture fields are never edited in the grid.
    void impostaModificabile(bool modificabile);

    // Asked before an edited value is stored, with the value as the file keeps it: an empty
    // result accepts it, any other text refuses it and is shown to the user.
    std::function<QString(int riga, int colonna, const QVariant& valore)> convalida;
    // Receives the engine errors of an edit or a removal; the program's handler when unset.
    std::function<void(const Errore&)> erroreDati;

    const Tabella* tabella() const { return tabella_; }
    qint64 chiave(int riga) const;
    // The value as stored (money in ten-thousandths, dates "YYYY-MM-DD").
    QVariant valore(int riga, int colonna) const;
    // Rows held in memory at this moment, and keys.
    int righeTenute() const;
    int chiaviTenute() const { return static_cast<int>(chiavi_.size() + coda_.size()); }
    // Rows of the source, views told of them or not yet.
    int totale() const { return totale_; }
    // Tells the views of every row now.
    void esponiTutte();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Deletes the rows from the table.
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

signals:
    // An edited value refused (not a value of the field's kind, or by convalida), with the
    // text to show the user; nothing was stored.
    void valoreRifiutato(const QString& testo);

private:
    struct Pagina {
        QVector<QVariantList> righe;
        quint64 uso = 0;
    };
    const QVariantList* riga(int r) const;
    // Reads the ordered keys as far as row r when its key is not read yet, from the nearer end.
    void assicuraChiavi(int r) const;
    // Every key, in order (before a change).
    void leggiTutte() const;
    // The key of row r when read, else -1.
    qint64 chiaveLetta(int r) const;
    void unisciCoda() const;
    const Pagina& pagina(int numero) const;
    void segnalaErrore(const Errore& e) const;
    // After a reset: the first rows now, the others pass after pass.
    void iniziaEsposizione();
    void esponiPasso(int quante);
    FormatoCampo formato(int colonna) const;
    QString testo(int colonna, const QVariant& v) const;

    const Connessione& c_;
    const Tabella* tabella_ = nullptr;
    QString filtro_;
    QString ordine_;
    QVariantList valori_;
    // Keys read so far, in order; with an explicit order the rest is read on demand (a
    // 2,000,000-row log opens on its count and first keys), and in full before any change.
    mutable QVector<qint64> chiavi_;
    // Keys read from the end back: coda_[i] is the key of row totale_ - 1 - i.
    mutable QVector<qint64> coda_;
    mutable bool daLeggere_ = false;
    int totale_ = 0;
    // Rows the views are told of: the first esposte_ of totale_.
    int esposte_ = 0;
    QTimer* esposizione_ = nullptr;
    QString sqlChiavi_;
    QString sqlTutte_;
    // The same source in the opposite order, empty when the order does not end on the key.
    QString sqlInverso_;
    QHash<int, FormatoCampo> formati_;
    QHash<int, QString> intestazioni_;
    bool modificabile_ = false;

    mutable QHash<int, Pagina> pagine_;
    mutable quint64 orologio_ = 0;
};
