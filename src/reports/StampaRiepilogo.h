#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "core/Denaro.h"
#include "reports/PannelloPeriodo.h"

class QWidget;

// What summary printing reads from the earnings summary window at the moment of printing:
// the period chosen now and the totals of the last "Calcola".
struct DatiStampaRiepilogo {
    PannelloPeriodo::Scelta scelta = PannelloPeriodo::Scelta::DataOdierna;
    QString testoMese;  // as the month box shows it, "5 (Mag)"
    int numeroMese = 0;
    QString testoAnno;
    QString dal;  // the date boxes' texts, dd/mm/yyyy
    QString al;
    bool dalVuota = false;
    bool alVuota = false;
    Denaro scarico;
    Denaro carico;
    Denaro guadagno;
    // What the sales earned: the cost of the pieces sold, the margin, and how many pieces
    // sold have no cost recorded.
    Denaro costo;
    Denaro margine;
    qint64 senzaCosto = 0;
    bool anteprima = true;
};

// The formulas and the selection that "01.rpt" gets for a summary.
struct FormuleRiepilogo {
    QString descrizione;  // slot 1
    QString selezione;
    QString scarico;     // slot 2
    QString carico;      // slot 3
    QString differenza;  // slot 4
    // Slots 5 to 7, for a template that shows them (one made before keeps its four).
    QString costo;
    QString margine;
    QString senzaCosto;
};

// nullopt when there is nothing to print (a range with an empty date box). Throws Errore
// (13) when a date box or the month and year do not make a date.
std::optional<FormuleRiepilogo> formuleRiepilogo(const DatiStampaRiepilogo& d, const QDate& oggi);

// "Stampa" of the earnings summary: the printer dialog, then "01.rpt" with the summary's
// formulas to the preview or the printer. Reports its own errors.
void StampaRiepilogo(const DatiStampaRiepilogo& d, QWidget* proprietario);
