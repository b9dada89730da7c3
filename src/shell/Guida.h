#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The owner's guide: local HTML pages shipped with the program, opened in the desktop's
// browser from "Aiuto", "Guida all'uso".
namespace Guida {

// The folders the guide is looked for in, in this order: "share/calzoria/guida" beside the
// executable's folder (an install under any prefix, and the build folder, which lays the
// guide out the same way), then "calzoria/guida" in each of the desktop's data folders
// ($XDG_DATA_HOME, $XDG_DATA_DIRS).
QStringList cartelle(const QString& cartellaEseguibile);
// The guide's first page in the first of those folders that holds one; empty when none does.
QString trova(const QString& cartellaEseguibile);

// Opens the guide in the browser; says so in Italian when it is missing or the desktop could
// not open it.
void Apri(QWidget* parent);

}  // namespace Guida
