#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "core/Denaro.h"

class Connessione;

// Test data written straight into the program folder's files: only the fields a test names,
// the file's own defaults for the rest. Each builder stores its record with scrivi() and
// returns the record's counter (a product's code, a movement's ID, a supplier's code).
namespace DatiProva {

class Record {
public:
    // Any field by its stored name, with the value as the file keeps it.
    Record& campo(const QString& nome, const QVariant& valore);
    qint64 scrivi(const Connessione& c) const;

protected:
    explicit Record(QString tabella) : tabella_(std::move(tabella)) {}

private:
    QString tabella_;
    QList<QPair<QString, QVariant>> campi_;
};

// A product, by its description.
class Prodotto : public Record {
public:
    explicit Prodotto(const QString& descrizione);
    Prodotto& pezzi(qint64 n);
    Prodotto& prezzo(Denaro importo);
    Prodotto& prezzoAcquisto(Denaro importo);
    Prodotto& fornitore(qint64 codice);
    Prodotto& testo(const QString& campo, const QString& valore);
};

// A movement of a product: its type ("Carico" or "Scarico"), dated 1 December 2026, no amount
// and "x" as the description unless told otherwise.
class Movimento : public Record {
public:
    Movimento(qint64 codice, const QString& tipo);
    Movimento& importo(Denaro importo);
    Movimento& data(const QDate& giorno);
    Movimento& modello(const QString& descrizione);
};

// A supplier, by surname.
class Fornitore : public Record {
public:
    explicit Fornitore(const QString& cognome);
    Fornitore& testo(const QString& campo, const QString& valore);
};

// A table's counter as a new file has it: the next record takes 1.
void azzeraContatore(const Connessione& c, const QString& tabella);
// A table's counter as though it had last given ultimo.
void fissaContatore(const Connessione& c, const QString& tabella, qint64 ultimo);

}  // namespace DatiProva
