/*
 * Puts a layer over SQLite's default VFS that imitates a full disk on demand. Once installa has
 * run, newly opened files go through apri, which wraps the real file, and the other methods pass
 * their calls on to it. Only scrivi steps in: depending on the state set by imposta, it refuses
 * writes that would lengthen a file, while overwriting existing bytes still works.
 */
#include "DiscoPieno.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace DiscoPieno {

namespace {

std::atomic<Stato> gStato{Stato::Libero};
sqlite3_vfs* gVero = nullptr;
sqlite3_vfs gVfs;
sqlite3_io_methods gMetodi;

// The engine's file, followed in the same block by the file of the layer below.
struct File {
    // Must stay first: SQLite holds a pointer to this member, and the methods cast it back to
    // File.
    sqlite3_file base;
    sqlite3_file* vero;
    bool archivio;
};

sqlite3_file* vero(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->vero;
}

int chiudi(sqlite3_file* f) {
    return vero(f)->pMethods->xClose(vero(f));
}
int leggi(sqlite3_file* f, void* dati, int quanti, sqlite3_int64 da) {
    return vero(f)->pMethods->xRead(vero(f), dati, quanti, da);
}
int scrivi(sqlite3_file* f, const void* dati, int quanti, sqlite3_int64 da) {
    const Stato s = gStato.load();
    // ArchiviPieni limits main database files only, so journals can still grow. In a file of 8192
    // bytes, 4096 bytes at offset 4096 end at 8192 and are written; at offset 8192 they would end
    // at 12288 and give SQLITE_FULL. A failed size query counts as full too.
    if (s == Stato::Pieno || (s == Stato::ArchiviPieni && reinterpret_cast<File*>(f)->archivio)) {
        sqlite3_int64 lunghezza = 0;
        if (vero(f)->pMethods->xFileSize(vero(f), &lunghezza) != SQLITE_OK ||
            da + quanti > lunghezza)
            return SQLITE_FULL;
    }
    return vero(f)->pMethods->xWrite(vero(f), dati, quanti, da);
}
int tronca(sqlite3_file* f, sqlite3_int64 lunghezza) {
    return vero(f)->pMethods->xTruncate(vero(f), lunghezza);
}
int sincronizza(sqlite3_file* f, int modo) {
    return vero(f)->pMethods->xSync(vero(f), modo);
}
int lunghezza(sqlite3_file* f, sqlite3_int64* l) {
    return vero(f)->pMethods->xFileSize(vero(f), l);
}
int blocca(sqlite3_file* f, int livello) {
    return vero(f)->pMethods->xLock(vero(f), livello);
}
int sblocca(sqlite3_file* f, int livello) {
    return vero(f)->pMethods->xUnlock(vero(f), livello);
}
int riservato(sqlite3_file* f, int* esito) {
    return vero(f)->pMethods->xCheckReservedLock(vero(f), esito);
}
int controllo(sqlite3_file* f, int operazione, void* arg) {
    return vero(f)->pMethods->xFileControl(vero(f), operazione, arg);
}
int settore(sqlite3_file* f) {
    return vero(f)->pMethods->xSectorSize(vero(f));
}
int caratteristiche(sqlite3_file* f) {
    return vero(f)->pMethods->xDeviceCharacteristics(vero(f));
}
int mappaShm(sqlite3_file* f, int regione, int dimensione, int estendi, void volatile** p) {
    return vero(f)->pMethods->xShmMap(vero(f), regione, dimensione, estendi, p);
}
int bloccaShm(sqlite3_file* f, int da, int n, int flag) {
    return vero(f)->pMethods->xShmLock(vero(f), da, n, flag);
}
void barrieraShm(sqlite3_file* f) {
    vero(f)->pMethods->xShmBarrier(vero(f));
}
int smappaShm(sqlite3_file* f, int elimina) {
    return vero(f)->pMethods->xShmUnmap(vero(f), elimina);
}
int prendi(sqlite3_file* f, sqlite3_int64 da, int quanti, void** p) {
    return vero(f)->pMethods->xFetch(vero(f), da, quanti, p);
}
int rilascia(sqlite3_file* f, sqlite3_int64 da, void* p) {
    return vero(f)->pMethods->xUnfetch(vero(f), da, p);
}

int apri(sqlite3_vfs*, const char* nome, sqlite3_file* file, int flag, int* flagUscita) {
    auto* f = reinterpret_cast<File*>(file);
    f->vero = reinterpret_cast<sqlite3_file*>(f + 1);
    f->archivio = (flag & SQLITE_OPEN_MAIN_DB) != 0;
    const int rc = gVero->xOpen(gVero, nome, f->vero, flag, flagUscita);
    f->base.pMethods = rc == SQLITE_OK && f->vero->pMethods ? &gMetodi : nullptr;
    return rc;
}

}  // namespace

void installa() {
    // gVero also marks the layer as installed; a second run would find gVfs as the default and
    // make it forward to itself.
    if (gVero) return;
    gVero = sqlite3_vfs_find(nullptr);
    gVfs = *gVero;
    // SQLite allocates this many bytes per file: File, then the real file that apri places right
    // after it.
    gVfs.szOsFile = static_cast<int>(sizeof(File)) + gVero->szOsFile;
    gVfs.zName = "discopieno";
    gVfs.xOpen = &apri;
    gVfs.pNext = nullptr;
    gMetodi = sqlite3_io_methods{
        3,          &chiudi,      &leggi,     &scrivi,    &tronca,  &sincronizza,     &lunghezza,
        &blocca,    &sblocca,     &riservato, &controllo, &settore, &caratteristiche, &mappaShm,
        &bloccaShm, &barrieraShm, &smappaShm, &prendi,    &rilascia};
    // The 1 makes this the default VFS. Connections already open keep the one they started with.
    sqlite3_vfs_register(&gVfs, 1);
}

void imposta(Stato stato) {
    // Takes effect from the next write, also for files already open through this layer.
    gStato = stato;
}

}  // namespace DiscoPieno
