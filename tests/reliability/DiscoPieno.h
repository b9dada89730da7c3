#pragma once

// A full disk for the database engine, without root and without a small file system: the
// engine's files are reached through a layer that refuses, as a full disk does, every write
// that would make a file longer. Writes inside a file's present length still succeed.
namespace DiscoPieno {

enum class Stato {
    Libero,
    // The database files cannot grow, their journals can (the engine's page limit reached).
    ArchiviPieni,
    // No file can grow: not even a journal can be started.
    Pieno,
};

// Puts the layer under every connection opened from now on; call before the first one.
void installa();
void imposta(Stato stato);

}  // namespace DiscoPieno
