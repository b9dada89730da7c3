#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

#include "core/Denaro.h"
#include "data/Connessione.h"
#include "data/Schema.h"

// A record set over one table of a database file: the keys of the records its source
// selects, in order, and the current record, fetched when the record set moves to it. So
// memory grows with the list of keys, not with the table.
//
// The source is a table, optionally with a fixed filter and order (wording fixed in the code,
// values bound). Edits are kept in a buffer until aggiorna() stores them; a pending edit is
// stored before the record set moves, reloads or closes. Engine errors are thrown as Errore,
// except those of a store-on-move, which go to erroreDati and keep the record set where it is.
class RecordSet : public QObject {
    Q_OBJECT
public:
    explicit RecordSet(const Connessione& connessione, QObject* parent = nullptr);
    ~RecordSet() override;

    // Record source: table [WHERE filtro] [ORDER BY ordine] with bound values. An empty
    // ordine orders by the table's own key (stored order).
    void apri(const QString& tabella, const QString& filtro = {}, const QString& ordine = {},
              const QVariantList& valori = {});
    // An empty record source: no records.
    void chiudiSorgente();
    // Runs the source again and goes to its first record.
    bool ricarica();
    // Stores a pending edit, then forgets the source (the window is closing).
    void chiudi();

    bool primo();
    bool ultimo();
    bool successivo();
    bool precedente();
    // 0-based; false when out of range.
    bool vaiA(int posizione);
    bool vaiAChiave(qint64 chiave);

    // The table opened on one of its named indexes: records in the index's order.
    void apriSuIndice(const QString& tabella, const QString& indice);
    // Seek ">=": makes current the first record, in the order of the source, whose first
    // ordering field is at least the value (text without regard to case).
    bool cercaMaggioreUguale(const QVariant& valore);

    int conteggio() const { return static_cast<int>(chiavi_.size()); }
    // 0-based position of the current record; -1 when there is none (empty, or a new record).
    int posizione() const { return nuovo_ ? -1 : corrente_; }
    double posizionePercentuale() const;
    bool haRecord() const { return nuovo_ || (corrente_ >= 0 && corrente_ < conteggio()); }
    // Before the first / after the last record (or empty).
    bool inizio() const { return !nuovo_ && (conteggio() == 0 || corrente_ < 0); }
    bool fine() const { return !nuovo_ && (conteggio() == 0 || corrente_ >= conteggio()); }
    qint64 chiave() const;

    // Fields of the current record, by name without regard to case.
    QVariant valore(const QString& campo) const;
    QString testo(const QString& campo) const;
    qint64 intero(const QString& campo) const;
    Denaro denaro(const QString& campo) const;
    QDate data(const QString& campo) const;
    QByteArray binario(const QString& campo) const;
    int numeroCampi() const { return static_cast<int>(tabella_ ? tabella_->campi.size() : 0); }
    QStringList nomiCampi() const { return tabella_ ? tabella_->nomi() : QStringList(); }
    const Tabella* tabella() const { return tabella_; }
    const Connessione& connessione() const { return c_; }

    // Starts a new record; its counter field can be read at once.
    void aggiungiNuovo();
    // Starts editing the current record (imposta() does it on its own too).
    void modifica();
    // Sets a field of the record being edited: Denaro, QDate and QByteArray values are
    // stored in the file's own encodings.
    void imposta(const QString& campo, const QVariant& valore);
    void impostaDenaro(const QString& campo, Denaro importo);
    // Stores the record being edited or added.
    void aggiorna();
    // Drops a pending edit or new record.
    void annullaModifica();
    bool inModifica() const { return modificato_ || nuovo_; }
    bool nuovoRecord() const { return nuovo_; }
    // Removes the current record; the record set then stands on the one after it (or the
    // one before, when it was the last).
    void elimina();

    // Makes the first (next) record satisfying the filter current; nessunaCorrispondenza()
    // tells when none did, and the record set then stays where it was.
    bool trovaPrimo(const QString& filtro, const QVariantList& valori = {});
    bool trovaSuccessivo(const QString& filtro, const QVariantList& valori = {});
    bool trovaPrecedente(const QString& filtro, const QVariantList& valori = {});
    bool nessunaCorrispondenza() const { return nessuna_; }

    // Receives the engine errors of a store-on-move; the program's handler when unset.
    std::function<void(const Errore&)> erroreDati;

signals:
    // Before every move, reload or close: bound widgets hand over their edits.
    void primaDiSpostare();
    // The current record changed (a move, a reload, a new record, a cancelled edit).
    void spostato();

private:
    bool salvaPrimaDiSpostare();
    bool spostaA(int indice);
    void caricaCorrente();
    void caricaChiavi();
    bool trova(const QString& filtro, const QVariantList& valori, int da, int passo);
    // The position of the first match from da on (passo 1) or back (passo -1); -1 if none.
    int trovaPerChiave(const QString& condizione, const QVariantList& valori, int da,
                       int passo) const;
    int trovaTraTutte(const QString& condizione, const QVariantList& valori, int da,
                      int passo) const;
    // Stored order and keys still ascending: the engine's key order is the source's.
    bool inOrdineDiChiave() const { return ordine_.isEmpty() && chiaviCrescenti_; }
    QVariant leggiCampo(int indice) const;
    int indiceCampo(const QString& campo) const;

    const Connessione& c_;
    const Tabella* tabella_ = nullptr;
    QString filtro_;
    QString ordine_;
    QVariantList valori_;
    QString colonnaIndice_;
    QString sqlRecord_;
    const Tabella* sqlRecordDi_ = nullptr;

    QVector<qint64> chiavi_;
    bool chiaviCrescenti_ = true;
    int corrente_ = -1;
    QVariantList record_;    // the current record as stored
    QVariantList buffer_;    // the record being edited or added
    QVector<bool> toccati_;  // fields set since the edit started
    bool modificato_ = false;
    bool nuovo_ = false;
    bool nessuna_ = false;
    int primaDelNuovo_ = -1;
};
