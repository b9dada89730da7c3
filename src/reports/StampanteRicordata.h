#pragma once

#include <QString>

class QPrinter;
class QWidget;
class MotoreReport;

// The printer chosen in the last report printer dialog, program-wide: product lists and
// summary printing read and write the same values.
struct StampanteRicordata {
    QString dispositivo;  // the printer's name
    QString copie;        // kept as text, as the dialog gave it
    QString driver;       // make and model, "PDF" for a file
    QString porta;        // the output file when printing to a file, empty for a printer
};

StampanteRicordata& stampanteRicordata();

// Shows the printer dialog for a report (no page range, no selection); false when the user
// cancels. On acceptance the chosen printer becomes the remembered one.
bool scegliStampanteReport(QWidget* proprietario);

// Hands the remembered printer and its copies to an engine.
void applicaStampanteRicordata(MotoreReport& motore);
