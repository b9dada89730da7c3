#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <memory>

class QProcess;

// The outside programs of backup and restore: the archiver ARJ and the two batch files
// ARJBACK.BAT and ARJREST.BAT of the program folder, which are shell scripts run by /bin/sh.
// They are started and not waited for; their output is kept in a log in the program folder.
namespace Archiviatore {

// The archiver on this machine ("arj" on the search path); empty when it is missing.
QString programma();
// The command interpreter the batch files run with.
QString interprete();
// The log in the program folder that keeps the output of every run.
QString fileRegistro();
// The batch file's full path in the program folder; the one shipped with the program is put
// there when it is missing. Throws Errore.
QString fileBatch(const QString& nome);
// Checks that the archiver and the command interpreter are there, before anything runs.
// Throws Errore.
void verificaDisponibile();

class Lavoro;

// Starts programma with its arguments in the program folder, appending a line that names it
// and then its output to the log. Throws Errore when it cannot start. The object lives until
// the command has ended.
Lavoro* avvia(const QString& programma, const QStringList& argomenti,
              QList<std::shared_ptr<void>> trattenuti = {});

// One outside command, running in the program folder. What it holds (database files kept
// still for a copy, or reserved for a restore) is released when it ends.
class Lavoro : public QObject {
    Q_OBJECT
public:
    bool terminato() const { return terminato_; }
    int codiceUscita() const { return codice_; }

signals:
    void finito();

private:
    friend Lavoro* avvia(const QString&, const QStringList&, QList<std::shared_ptr<void>>);
    Lavoro() = default;
    void fine(int codice);

    QProcess* processo_ = nullptr;
    QList<std::shared_ptr<void>> trattenuti_;
    bool terminato_ = false;
    int codice_ = -1;
};

// Whether a command started here is still running.
bool inCorso();
// Lets events run until every command started here has ended, at most for the time given;
// true when none is running any more.
bool attendiFine(int millisecondi);

}  // namespace Archiviatore
