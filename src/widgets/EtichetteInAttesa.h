#pragma once

#include <QList>

// Labels handed to the label sheet by any window: "put these products on the sheet, one
// label each". The label window takes them into the next free cells of its sheet, from the
// first free cell the settings remember, and goes on to a new sheet when one is full; it
// says there which codes it could not place (a product no longer in the file, a code of more
// than five digits).
//
// How to call it, from any window (no include of the label window's own headers):
//
//     #include "widgets/EtichetteInAttesa.h"
//     consegnaEtichette({codice, codice, altroCodice});  // three labels, two products
//
// The label window opens through the host's "ID_Stampa", or comes forward when it is open,
// and takes the codes at once. Call it once the window that hands them over no longer
// needs to be in front: a modal dialog hands them over as it closes, or the label window
// would open behind it. Without a host nothing opens and the codes wait for the label
// window's next opening.
void consegnaEtichette(const QList<qint64>& codici);

// For the label window: the codes handed over and not taken yet, in the order given; the
// queue is empty afterwards.
QList<qint64> ritiraEtichette();
// For the label window: codes taken that could not be placed (the file could not be read) go
// back to the front of the queue, for its next opening.
void rimandaEtichette(const QList<qint64>& codici);
