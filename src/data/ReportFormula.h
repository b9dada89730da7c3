#pragma once

#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "core/Denaro.h"

// The formula language the report callers speak, read and never executed.
//
// A formula is "nome= valore", where the value is a quoted text with every quote inside it
// doubled ("Elenco prodotti: ""SALDI""") or "$" followed by an amount with a full stop as
// decimal separator ($1234.5, $-50).
//
// A selection formula is a condition over fields written in braces as table and field
// ({Prodotti.pezzi}): comparisons (=, <>, <, <=, >, >=) between a field and a quoted text, a
// number, a date written Date (yyyy,mm,dd) or another field, joined with AND, OR, NOT and
// parentheses. Anything else is refused. The parsed condition is turned into a statement
// with bound values by the report data layer; no text of a formula ever becomes wording of a
// statement.
namespace Report {

// Errors of the report engine, with the numbers callers see.
namespace Errori {
constexpr int ModelloDanneggiato = 32500;
constexpr int FormulaNonValida = 32501;
constexpr int SelezioneNonValida = 32502;
constexpr int FormulaSconosciuta = 32503;
constexpr int StampaAnnullata = 32504;
}  // namespace Errori

struct Formula {
    QString nome;
    bool importo = false;  // "$" amount rather than a text
    QString testo;
    Denaro valore;
};

// Reads "nome= valore"; throws Errore (FormulaNonValida) with the reason.
Formula leggiFormula(const QString& testo);

// The text of a quoted literal: quotes around, every quote inside doubled.
QString testoTraVirgolette(const QString& testo);
// "$" + the amount with a full stop, no thousands separator, no trailing zeros (1234.5, -50).
QString importoLetterale(Denaro importo);
// Date (yyyy,mm,dd)
QString dataLetterale(const QDate& data);

struct Operando {
    enum class Tipo { Campo, Testo, Numero, Data };
    Tipo tipo = Tipo::Testo;
    QString tabella;  // Campo: as written
    QString campo;
    QString testo;  // Testo: the text; Numero: the number as written ("-12.5")
    QDate data;
};

struct Condizione {
    enum class Tipo { E, O, Non, Confronto };
    Tipo tipo = Tipo::Confronto;
    std::vector<Condizione> figli;  // E, O: two; Non: one
    QString operatore;              // Confronto: = <> < <= > >=
    Operando sinistro;
    Operando destro;
};

// Reads a selection formula; nullopt for an empty (or blank) text, which selects every
// record. Throws Errore (SelezioneNonValida) with the reason and the position.
std::optional<Condizione> leggiSelezione(const QString& testo);

// Reads a number as the formula language writes it (digits, an optional full stop and
// decimals, an optional leading minus) in ten-thousandths; nullopt when it is not one or has
// more than four decimals.
std::optional<qint64> numeroInDiecimillesimi(const QString& testo);

}  // namespace Report
