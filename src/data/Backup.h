#pragma once

#include <QString>

struct sqlite3;

namespace Backup {

// A database file held still while an outside program copies it: the engine's read lock,
// kept until the object goes, lets the program's windows go on reading the file but keeps
// every write waiting, so that the copy is whole and as of one moment. A journal left by an
// interrupted write is rolled back into the file first. Throws Errore when the file is
// missing or a write keeps it busy for longer than the wait.
class LetturaFerma {
public:
    explicit LetturaFerma(const QString& percorso);
    ~LetturaFerma();
    LetturaFerma(const LetturaFerma&) = delete;
    LetturaFerma& operator=(const LetturaFerma&) = delete;

private:
    sqlite3* db_ = nullptr;
};

}  // namespace Backup
