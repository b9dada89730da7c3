#pragma once

#include <QString>
#include <QStringList>

// The check of a program folder: both files sound, and every product's stock equal to its
// loadings less its unloadings.
namespace Verifica {

struct Rapporto {
    QStringList differenze;  // each one a line of the report; empty: all in order
    QStringList note;        // what is worth knowing but is no fault
    qint64 prodotti = 0;
    qint64 movimenti = 0;
    qint64 foto = 0;

    bool inOrdine() const { return differenze.isEmpty(); }
};

// Checks Archivio.mdb and Foto.mdb of the program folder, reading only. Throws Errore when a
// file cannot be opened at all (missing, not a database).
Rapporto verificaCartella();

}  // namespace Verifica
