/*
 * Opens the database file on an engine handle of its own and makes one read through it, so that
 * the constructor either leaves the file locked or throws with nothing open.
 */
#include "data/Backup.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include "data/Motore.h"

namespace Backup {

LetturaFerma::LetturaFerma(const QString& percorso) {
    if (!QFileInfo::exists(percorso))
        throw Errore(3000 + SQLITE_CANTOPEN, QStringLiteral("Impossibile trovare l'archivio '%1'")
                                                 .arg(QFileInfo(percorso).fileName()));
    int rc = sqlite3_open_v2(QFile::encodeName(percorso).constData(), &db_, SQLITE_OPEN_READWRITE,
                             nullptr);
    try {
        if (rc != SQLITE_OK) throw Motore::errore(db_, rc);
        sqlite3_busy_timeout(db_, 5000);
        // In this mode the lock taken by the first read is kept until the connection closes.
        rc = sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        // Opening alone does not touch the file's lock: this first read takes it. A left-over
        // journal can be rolled back because the handle is writable.
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) throw Motore::errore(db_, rc);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the handle is closed here.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

LetturaFerma::~LetturaFerma() {
    sqlite3_close_v2(db_);
}

}  // namespace Backup
