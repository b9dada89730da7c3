#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>

#include "data/ReportFormula.h"
#include "data/ReportModello.h"

class Connessione;
struct Tabella;

namespace Motore {
class Passo;
}

namespace Report {

// A selection formula turned into a condition for the report's statement: fields by their
// names in the database, one "?" for every literal, and the literals' values to bind.
struct SelezioneSql {
    QString condizione;
    QVariantList valori;
};

// Checks a template's tables and fields against the database's; throws Errore
// (ModelloDanneggiato) naming the first one that does not exist or does not fit.
void verificaModello(const ModelloReport& modello);

// Translates a parsed selection. Throws Errore (SelezioneNonValida) for a field of a table the
// template does not read, a field that does not exist, or a field compared with a value of
// another kind (a number field with a text, a date field with a number, ...).
SelezioneSql traduciSelezione(const Condizione& condizione, const ModelloReport& modello);

// The rows of a report: the template's statement over the selected rows, read one at a time,
// with every cell shown in its column's format.
class DatiReport {
public:
    // Checks the template and the selection and prepares the statement; throws Errore.
    DatiReport(const Connessione& c, const ModelloReport& modello,
               const std::optional<Condizione>& selezione);
    ~DatiReport();
    DatiReport(const DatiReport&) = delete;
    DatiReport& operator=(const DatiReport&) = delete;

    const ModelloReport& modello() const { return m_; }
    // The statement's wording, for tests.
    QString sql() const { return sql_; }
    const QVariantList& valori() const { return valori_; }

    // How many rows the selection gives.
    qint64 conteggio() const;
    // Runs the statement from its first row; then avanti() moves to each row in turn.
    void avvia();
    bool avanti();

    // The current row's cell of column i, shown in its format.
    QString testoColonna(int i) const;
    // Numbers and amounts stand right-aligned in their column.
    bool colonnaNumerica(int i) const;
    // The current row's group: its value (to tell groups apart) and the text shown for it.
    QVariant chiaveGruppo() const;
    QString testoGruppo() const;
    // What the current row adds to total i (1 for a count, the field's value otherwise, in
    // ten-thousandths for money), and a total shown in its field's format.
    qint64 valoreTotale(int i) const;
    QString testoTotale(int i, qint64 somma) const;

private:
    int aggiungiCampo(const RiferimentoCampo& r);
    QVariant cella(int indice) const;

    const Connessione& c_;
    ModelloReport m_;
    QString sql_;
    QString sqlConteggio_;
    QVariantList valori_;
    QStringList campi_;  // selected fields, as "Tabella"."campo"
    QList<int> colonne_;
    QList<FormatoColonna> formati_;
    QList<bool> numeriche_;
    QList<int> totali_;  // -1 for a count
    QList<bool> totaliDenaro_;
    int gruppo_ = -1;
    int gruppoMostrato_ = -1;
    std::unique_ptr<Motore::Passo> passo_;
};

// The shop's name for the page headers: the first record of Societa; empty when none.
QString nomeSocieta(const Connessione& c);

}  // namespace Report
