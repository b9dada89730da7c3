/*
 * Keeps the last accepted printer choice in memory, uses it to prepare the next dialog and passes
 * it on to a report engine. scegliStampanteReport writes the record after acceptance, so a
 * cancelled dialog leaves the earlier choice in force.
 */
#include "reports/StampanteRicordata.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "core/Interaction.h"
#include "reports/MotoreReport.h"

StampanteRicordata& stampanteRicordata() {
    static StampanteRicordata s;
    return s;
}

bool scegliStampanteReport(QWidget* proprietario) {
    QPrinter stampante(QPrinter::HighResolution);
    const StampanteRicordata& prima = stampanteRicordata();
    // The dialog opens on the printer chosen last time, or on the same PDF file.
    if (!prima.porta.isEmpty())
        stampante.setOutputFileName(prima.porta);
    else if (!prima.dispositivo.isEmpty())
        stampante.setPrinterName(prima.dispositivo);
    stampante.setPrintRange(QPrinter::AllPages);
    if (!ui().chooseReportPrinter(proprietario, stampante)) return false;
    StampanteRicordata& s = stampanteRicordata();
    // Cleared for a real printer, because the next dialog looks at porta first and would otherwise
    // open on the old PDF file.
    s.porta =
        stampante.outputFormat() == QPrinter::PdfFormat ? stampante.outputFileName() : QString();
    s.dispositivo = stampante.printerName();
    s.copie = QString::number(stampante.copyCount());
    s.driver = stampante.outputFormat() == QPrinter::PdfFormat
                   ? QStringLiteral("PDF")
                   : QPrinterInfo(stampante).makeAndModel();
    return true;
}

void applicaStampanteRicordata(MotoreReport& motore) {
    const StampanteRicordata& s = stampanteRicordata();
    motore.impostaStampante(s.driver, s.dispositivo, s.porta);
    bool ok = false;
    const int copie = s.copie.toInt(&ok);
    // Text that is empty, as before the first dialog, or not a positive number counts as one copy.
    motore.impostaCopie(ok && copie > 0 ? copie : 1);
}
