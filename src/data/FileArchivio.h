#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "core/Errori.h"

struct sqlite3;

// Whole-file operations on the database files: the compaction and the repair the
// maintenance commands run. They work on a file nobody else is using, and they never leave
// the folder without a complete file under the database's own name.
namespace FileArchivio {

// Told the share of the work done (0-100, -1 when it is not known) now and then; it lets
// window events run, and answers false when the user asks to stop: the operation then ends
// with the error kAnnullata, leaving behind nothing it wrote.
using Avanzamento = std::function<bool(int percento)>;

// The engine's own number for an interrupted operation.
constexpr int kAnnullata = 3009;

// A database file held for this operation alone: refused (engine error) while a connection
// of the program is open on it or another program is using it, and kept from everybody
// else until the object goes.
class UsoEsclusivo {
public:
    // ancheDanneggiato: for a repair, a file the engine would refuse whole as damaged (one
    // cut short) is opened to read what is left of it; it is never written through this.
    explicit UsoEsclusivo(const QString& percorso, bool ancheDanneggiato = false);
    ~UsoEsclusivo();
    UsoEsclusivo(const UsoEsclusivo&) = delete;
    UsoEsclusivo& operator=(const UsoEsclusivo&) = delete;

    sqlite3* db() const { return db_; }
    const QString& percorso() const { return percorso_; }

private:
    QString percorso_;
    sqlite3* db_ = nullptr;
};

// Writes a compacted copy of the file to destinazione, which must not exist; the copy is on
// the disk when this returns. A failure removes the part written.
void compattaIn(const UsoEsclusivo& file, const QString& destinazione, const Avanzamento& avanza);

// Puts nuovo in the place of percorso in one step (a rename over it), so that there is
// always one complete file under that name; the change is on the disk when this returns.
void sostituisci(const QString& nuovo, const QString& percorso);

// The engine's own check of the whole file: empty when sound, otherwise what it found.
QStringList controlla(const UsoEsclusivo& file, const Avanzamento& avanza);

// Records of one table that the new file does not have.
struct Perdita {
    QString tabella;
    qint64 record = -1;  // -1: some, how many is not known (nothing left to count them by)
    qint64 alPiu = -1;   // when the number is not known: at most these, by the counter
};

struct Ricostruzione {
    qint64 recordRecuperati = 0;
    int partiIllegibili = 0;  // runs of records that could not be read and are lost
    QList<Perdita> perdite;   // by table, in the program's order of the tables
};

// Builds at destinazione (must not exist) a new main database file holding every record of
// the damaged one that can still be read, table by table, skipping over unreadable parts,
// and counts by table the records it could not keep (from the table's count, read through
// an index where the table itself cannot be read). Each table is read in ever growing key
// order, so the work ends however the file is damaged. The file's counters never go back.
// Throws Errore when not even the file's list of tables can be read (nothing to recover).
Ricostruzione ricostruisci(const UsoEsclusivo& danneggiato, const QString& destinazione,
                           const Avanzamento& avanza);

// Checks a file that is to take the place of one of the program's database files (ruolo:
// Archivio.mdb or Foto.mdb) before anything is put in place: it must start as a database,
// hold every table of the program for that role, be of a version this program knows and
// pass the engine's integrity check. The file is only read; a journal beside it is never
// applied. Throws Errore naming the file as nomeMostrato (the file's own name when empty)
// and saying in Italian why it cannot be used.
void verificaSostituto(const QString& percorso, const QString& ruolo,
                       const QString& nomeMostrato = {});
// The same checks, for a file that is to be copied or put in place: empty when the file is
// sound, otherwise why not, in Italian, as said of the file ("è vuoto", "è danneggiato ...").
QString difetto(const QString& percorso, const QString& ruolo);

// Makes what was written to a file, or the names in a folder, reach the disk. Throws Errore.
void sincronizza(const QString& percorso, bool cartella = false);

// Keeps a copy of the file under the name given (a second name for the same data where the
// file system allows it, a copy otherwise). Throws Errore.
void conservaCopia(const QString& percorso, const QString& copia);

}  // namespace FileArchivio
