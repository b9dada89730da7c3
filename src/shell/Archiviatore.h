#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include "core/Errori.h"

// The outside programs of backup and restore: the archiver ARJ, and the program's own two
// scripts ARJBACK.BAT and ARJREST.BAT, run by /bin/sh. Each run is followed to its end while
// window events go on; its output is kept in a log in the program folder.
namespace Archiviatore {

// The archiver on this machine ("arj" on the search path); empty when it is missing.
QString programma();
// The command interpreter the scripts run with.
QString interprete();
// The log in the program folder that keeps the output of every run.
QString fileRegistro();
// Checks that the archiver and the command interpreter are there, before anything runs.
// Throws Errore.
void verificaDisponibile();

// How a run ended.
struct Esito {
    int codice = -1;  // the exit status
    int segnale = 0;  // the signal that ended it, or the archiver the script ran; 0 if none
    QByteArray uscita;
    bool riuscito() const { return codice == 0 && segnale == 0; }
};

// Runs programma with its arguments in the program folder and waits for its end, letting
// window events run meanwhile; a line naming it, then its output, go to the log. Throws
// Errore when it cannot start.
Esito esegui(const QString& programma, const QStringList& argomenti);

// The text of one of the program's own scripts, as built into the program.
QByteArray testoScript(const QString& nome);
// Runs that text with the command interpreter, as esegui does: never a file of the program
// folder, which a restore writes, so that nothing a restore brings can ever be run.
Esito eseguiScript(const QString& nome, const QStringList& argomenti);

// A failed run as the failure the shop owner is shown: cosa (what could not be done), why,
// in Italian (full disk, archiver killed, archiver missing, ...), conseguenza (what stayed as
// it was), and the log that has the details.
Errore fallimento(const Esito& esito, const QString& cosa, const QString& conseguenza);

// One file of an archive.
struct Membro {
    QString nome;  // as stored
    qint64 byte = -1;
    bool file = true;  // false for a link, a folder or another special entry
};
// What an archive holds, as the archiver lists it. Throws Errore saying why it cannot be read.
QList<Membro> elenca(const QString& archivio);

// Whether a run started here is still going.
bool inCorso();

}  // namespace Archiviatore
