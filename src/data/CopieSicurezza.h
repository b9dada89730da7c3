#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Copies of both database files made by the program itself, with no outside archiver: taken
// with the engine's online backup while windows keep working, checked before they count, kept
// in dated folders of the internal copy folder, the oldest removed beyond a number.
namespace CopieSicurezza {

// Told the share of the work done (0-100) now and then.
using Avanzamento = std::function<void(int percento)>;

struct Copia {
    QString percorso;  // the dated folder
    QDateTime quando;
    qint64 byte = 0;
};

// Copies kept when the setting says nothing.
constexpr int kCopiePredefinite = 10;

// Copies Archivio.mdb and Foto.mdb of the program folder into a new folder of cartella named
// after the moment ("Calzoria 2026-12-15 10.30.00"), each as of one moment even while a
// window writes; opens each copy and runs the engine's integrity check; only then gives the
// folder its name and removes the oldest copies beyond tenere. Returns the folder. Throws
// Errore and leaves no partial copy behind.
QString crea(const QString& cartella, int tenere, const Avanzamento& avanza = {});

// The engine's integrity check of a copy's files: empty when sound, otherwise what it found.
QStringList verifica(const QString& copia);

// The complete copies in cartella, newest first.
QList<Copia> elenco(const QString& cartella);

// Removes the oldest copies beyond tenere (at least one is always kept). Returns how many.
int ruota(const QString& cartella, int tenere);

// Puts a copy's files in the place of the program folder's: refused while a connection of
// the program is open on them or the copy is not sound; each file is written beside the old
// one and then takes its place in one step, and the old file's journal is removed. Throws.
void ripristina(const QString& copia);

}  // namespace CopieSicurezza
