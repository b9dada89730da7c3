#pragma once

#include <QString>
#include <QStringList>

// Putting the files of a copy (an archive, a copy of the program's own) in the place of the
// program folder's. The incoming files are gathered in a folder of their own, each one is
// checked before anything is replaced, only the files the program knows are put in place,
// the database files replaced are kept aside, and the files go in as one change: a restore
// cut short by a kill or a power cut is finished at the next start, or leaves everything as
// it was when it had not yet begun to replace.
namespace Ripristino {

// What a file of a copy is to the program, by its name whatever the case of its letters.
enum class Genere {
    Archivio,     // Archivio.mdb
    Foto,         // Foto.mdb
    Lista,        // LISTA.DAT, the list file of the backup
    Modello,      // a report template the program uses
    Logo,         // the main window's picture
    Giornale,     // a database engine's journal: never put in place
    Comandi,      // a script or program: never put in place, never run
    Sconosciuto,  // anything else: never put in place
};
Genere genere(const QString& nome);

// The gathering folder, in the program folder (on the same disk, so that each file takes
// its place in one step).
QString cartellaAppoggio();
// Finishes a restore cut short, then leaves the gathering folder empty. Throws Errore.
void preparaAppoggio();
// Removes the gathering folder, unless a restore cut short is still to be finished from it.
void abbandona();

struct Esito {
    QStringList ripristinati;  // the files put in place, by their names in the program folder
    QStringList ignorati;      // the files left out, each with why
    QString conservati;        // the folder holding the database files replaced; empty if none
};

// Checks every file of the gathering folder and, when Archivio.mdb is there and every file
// the program knows is sound, puts them in place: Archivio.mdb and Foto.mdb together (a
// Foto.mdb the copy lacks is taken away, so the pair is always the copy's), the list file,
// the templates and the logo. The database files replaced are kept in a folder of their own
// beside them. Journals, scripts and unknown files are left out and named in the result.
// provenienza names the copy in messages. Throws Errore saying in Italian what was refused
// and why, and that nothing was replaced; the gathering folder is then removed.
Esito installa(const QString& provenienza);

// Whether a restore cut short is waiting to be finished.
bool interrotto();

// Finishes a restore cut short after its files were checked and their putting in place had
// begun; one cut short before that leaves the files as they were. At start-up and before
// every backup and restore. Throws Errore.
void completaInterrotto();

// After a good copy: removes the folders where earlier restores kept the files they replaced.
void rimuoviConservati();

}  // namespace Ripristino
