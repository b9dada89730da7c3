#pragma once

#include <QList>
#include <QPoint>
#include <QRectF>
#include <QString>

class QPrinter;
struct ImpostazioniEtichette;

// The sheet of 4 x 11 labels on the page: where each label falls, and whether it lies where
// the printer can print it whole. Measures in centimetres from the paper's top left corner.

// The part of the page the printer prints on: the paper less the printer's own margins.
QRectF areaStampabile(const QPrinter& stampante);
// A whole A4 sheet: the page the labels are laid out for before a printer is chosen.
QRectF foglioA4();
// The part of the page a cell's label may draw on (column and row from 0), on a printer of
// the given dots per inch; with 0, the widest it comes out on the usual printers.
QRectF postoEtichetta(const ImpostazioniEtichette& imp, int colonna, int riga, int risoluzione);

// The labels that leave an area: how many, and the columns (from 1) of those that leave it
// sideways and the rows (from 1) of those that leave it at the top or the bottom.
struct EtichetteFuori {
    int quante = 0;
    QList<int> colonne;
    QList<int> righe;
    bool isEmpty() const { return quante == 0; }
};
// Among the cells given (column, row from 0), or every cell of the sheet when none is; the
// resolution as for postoEtichetta.
EtichetteFuori etichetteFuori(const ImpostazioniEtichette& imp, const QRectF& area, int risoluzione,
                              const QList<QPoint>& celle = {});

// The question before printing labels that would be cut.
QString avvisoStampa(const EtichetteFuori& fuori);
// The warning of the settings panel when the sheet leaves an A4 page.
QString avvisoOpzioni(const EtichetteFuori& fuori);
