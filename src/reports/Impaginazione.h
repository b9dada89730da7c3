#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>

#include "data/ReportFormula.h"

class QPrinter;

namespace Report {
class DatiReport;
}

// What a report shows besides its rows.
struct ContenutoReport {
    QString societa;                          // the shop's name, at the top of every page
    QDate data;                               // the day of printing
    QHash<QString, Report::Formula> formule;  // the values its caller gave, by lower-case name
};

struct EsitoImpaginazione {
    int pagine = 0;
    bool annullata = false;
};

// Lays a report out in pages on a printer (a real one, a PDF file or the preview): on every
// page the shop's name, the date, the title, the formulas shown at the top and the column
// headings, at the bottom the page number; then the rows, grouped with their totals, and at
// the end the report's totals and the formulas shown at the foot. A cell's text too wide for
// its column goes on over more lines of the same row (three at most).
class Impaginazione {
public:
    // Rows read so far and rows in all; false stops the report.
    using Avanzamento = std::function<bool(qint64 lette, qint64 totale)>;

    Impaginazione(Report::DatiReport& dati, ContenutoReport contenuto);

    // Where the pages go: paper (a printer or a file), or the print preview's own printer,
    // whose pages the preview still holds when painting ends, cancelled or not.
    enum class Uscita { Carta, Anteprima };

    // Paints the report copie times, one copy after the other. Throws Errore when the rows
    // cannot be read. On paper a job that fails or is cancelled is aborted, so that no half a
    // report comes out; the preview is never aborted (its pages would go from under it).
    EsitoImpaginazione disegna(QPrinter* stampante, int copie, const Avanzamento& avanzamento,
                               Uscita uscita = Uscita::Carta);

    // A formula's value as the report shows it: a text as it is, an amount as euro.
    static QString testoFormula(const Report::Formula& f);

private:
    Report::DatiReport& dati_;
    ContenutoReport contenuto_;
};
