#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <memory>

// Print previews and PDF files, for the tests of what the program prints.

// What a print preview showed. Filled once the preview has opened: its pages went to the PDF
// file given, and the preview was closed as the user would.
struct AnteprimaVista {
    bool vista = false;
    QString titolo;
    bool massimizzata = false;
    QRect geometria;
    int pagine = 0;
    // Set by the test to stop watching (when no preview is expected).
    bool smetti = false;
};

// Watches for the next print preview window and handles it as above. Call it before the
// action that opens the preview; then QTRY_VERIFY(a->vista).
std::shared_ptr<AnteprimaVista> catturaAnteprima(const QString& pdf);

// The text of a PDF file as pdftotext reads it with its layout kept; empty when it cannot.
QString testoPdf(const QString& pdf);
// The number of pages of a PDF file (pdfinfo); -1 when it cannot tell.
int paginePdf(const QString& pdf);
// The product codes a printed product list shows (five digits at the start of a line), in
// their order.
QList<qint64> codiciStampati(const QString& testo);
