#pragma once

class QWidget;

// The two maintenance commands of the main window's menu. Both work on the database files
// of the program folder, ask the user first, and show their progress while they run.
namespace Manutenzione {

// Compacts Archivio.mdb and then Foto.mdb.
void Compattamento(QWidget* parent);
// Checks Archivio.mdb and rebuilds it: in place when sound, from what can still be read when
// damaged (the damaged file is kept beside it).
void Recupero(QWidget* parent);

}  // namespace Manutenzione
