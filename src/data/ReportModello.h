#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// A report template: a small text file in the program folder ("01.rpt", "04.rpt", ...) that
// says which table the report reads, which columns it shows and how, how it groups and adds
// up its rows and where it shows the formulas its caller fills. The format is described in
// resources/modelli/LEGGIMI.txt; a shop owner may edit a template, and the program uses it as
// it is, or refuses it whole with the line at fault.

struct RiferimentoCampo {
    QString tabella;
    QString campo;
    QString testo() const { return tabella + QLatin1Char('.') + campo; }
    bool operator==(const RiferimentoCampo&) const = default;
};

enum class FormatoColonna {
    Automatico,  // by the field's kind: money as euro, dates dd/mm/yyyy, numbers, text
    Testo,
    Intero,  // #,##0
    Codice,  // 00000
    Euro,    // #,##0.00
    Data,    // dd/mm/yyyy
};

struct ColonnaModello {
    RiferimentoCampo campo;
    QString intestazione;
    double larghezzaMm = 0;
    FormatoColonna formato = FormatoColonna::Automatico;
};

// A left join: every row of the table read keeps its row, with the joined table's fields
// empty when nothing matches.
struct CollegamentoModello {
    QString tabella;
    RiferimentoCampo da;
    RiferimentoCampo a;
};

struct OrdineModello {
    RiferimentoCampo campo;
    bool decrescente = false;
};

struct GruppoModello {
    RiferimentoCampo campo;   // rows change group when this field changes
    QString etichetta;        // shown before the group's value
    RiferimentoCampo mostra;  // the field shown for the group (the group's field when empty)
};

struct TotaleModello {
    bool conteggio = false;  // a count of rows rather than a sum of the field
    RiferimentoCampo campo;
    QString etichetta;
    bool soloGruppi = false;  // shown at the end of each group only, not at the end of the report
};

struct FormulaModello {
    enum class Posizione { Testa, Piede };
    QString nome;
    Posizione posizione = Posizione::Testa;
    QString etichetta;
};

struct ModelloReport {
    static constexpr int kVersione = 1;

    QString nomeFile;
    QString titolo;
    bool orizzontale = false;
    QString tabella;  // empty: the template reads nothing and prints nothing
    QList<CollegamentoModello> collegamenti;
    QList<OrdineModello> ordine;
    QList<ColonnaModello> colonne;
    std::optional<GruppoModello> gruppo;
    bool dettagli = true;
    QList<TotaleModello> totali;
    QList<FormulaModello> formule;

    // Tables the template reads: its table, then the joined ones.
    QStringList tabelle() const;
    // The formula of that name (without regard to case), or nullptr.
    const FormulaModello* formula(const QString& nome) const;
};

namespace Report {

// Reads a template's text; nomeFile only names it in messages. Throws Errore
// (Report::Errori::ModelloDanneggiato) naming the line at fault.
ModelloReport leggiModello(const QByteArray& contenuto, const QString& nomeFile);

// Reads the template file. Throws Errore: 53 when it does not exist, 70 when it may not be
// read, 75 when it cannot be read (a folder in its place, a read failure), and the template
// errors of leggiModello.
ModelloReport caricaModello(const QString& percorso);

// The templates the program ships: "01.rpt", "02.rpt", "03.rpt", "04.rpt", "vuoto.fms".
QStringList modelliForniti();
// First start: copies each shipped template that is missing into the program folder. A
// template already there that was edited is never touched; one that is still exactly a
// template shipped before takes the one shipped now. Failures are left to the run
// that needs the template, which reports them.
void copiaModelliMancanti();

}  // namespace Report
