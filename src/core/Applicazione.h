#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// Application-wide values, set once at start-up and read everywhere.

// "Calzoria": names the settings key and titles every message box.
QString titoloApplicazione();

// The folder holding both databases, the logo, the report templates and the temporary
// files: $CALZORIA_DIR when set; the executable's folder when it holds Archivio.mdb (a
// portable install); otherwise the user's data folder. The path has no trailing separator.
QString cartellaProgramma();
// Registers the resources built into the library (logo, municipality list, ...).
void caricaRisorse();
// Puts the shipped logo into the program folder unless its "logo" is there already; the copy
// is the shop's to replace. False when it could not be written.
bool copiaLogoFornito();

// Full path of a file in the program folder.
QString fileProgramma(const QString& name);
// The file of the program folder with this name whatever the case of its letters (a file
// copied from another system may be "ARCHIVIO.MDB"); the full path under the name as given
// when there is none. Throws Errore when the name is there in two spellings: the program
// then uses neither, rather than guess which one holds the shop's data.
QString trovaFileProgramma(const QString& name);

// "Today" and "now" for every window; tests fix it.
namespace Orologio {
QDateTime adesso();
QDate oggi();
void fissa(const QDateTime& when);  // fixed clock
void libera();                      // back to the system clock
}  // namespace Orologio

// The shared first-activation flag: a window that does one-time work when it first becomes
// active clears it on load, does nothing while it is set, sets it once the work is done.
extern bool GiaAttivato;

// Window geometry in the original layout is measured in twips, 15 to the pixel at 96 dpi.
constexpr int twip(int twips) {
    return twips / 15;
}
