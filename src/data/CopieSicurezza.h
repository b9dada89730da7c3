#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "data/Ripristino.h"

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
    // Made by this program, which marks each copy it makes; only these are ever removed.
    bool nostra = false;
};

// Copies kept when the setting says nothing.
constexpr int kCopiePredefinite = 10;

// Copies Archivio.mdb and Foto.mdb of the program folder into a new folder of cartella named
// after the moment ("Calzoria 2026-12-15 10.30.00"), each as of one moment even while a
// window writes; opens each copy and checks it as a restore would; only then gives the
// folder its name and removes the oldest copies beyond tenere. Partial copies left by an
// earlier run cut short are removed first. Returns the folder. Throws Errore and leaves no
// partial copy behind.
QString crea(const QString& cartella, int tenere, const Avanzamento& avanza = {});

// The checks a restore makes of a copy's files: empty when sound, otherwise why not, in
// Italian.
QStringList verifica(const QString& copia);

// The complete copies in cartella, newest first: folders named as copies, never links.
QList<Copia> elenco(const QString& cartella);

// Removes the oldest of this program's copies beyond tenere (at least one is always kept);
// a folder it did not make, or a link, is never removed. Returns how many.
int ruota(const QString& cartella, int tenere);

// Removes the partial copies an interrupted run of this program left in cartella. Returns
// how many.
int rimuoviParziali(const QString& cartella);

// Puts a copy's files in the place of the program folder's, as Ripristino::installa does:
// refused while a connection of the program is open on them or a file of the copy is not
// sound. Throws Errore.
Ripristino::Esito ripristina(const QString& copia);

}  // namespace CopieSicurezza
