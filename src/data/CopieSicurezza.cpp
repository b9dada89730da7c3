/*
 * Makes dated copies of the two database files, checks, lists and prunes them, and puts one back.
 * A new copy grows in a folder ending in ".parziale", gets its mark first, then the files, then
 * the same check that verifica offers to callers, and takes its final name by a rename, after
 * which rotation runs. No state is kept in memory: the folder's name carries the moment and the
 * mark file tells whose it is, so listing and removal work from the disk alone. Restoring goes the
 * other way, through the staging folder of Ripristino.
 */
#include "data/CopieSicurezza.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/Applicazione.h"
#include "data/Connessione.h"
#include "data/FileArchivio.h"
#include "data/Motore.h"

namespace CopieSicurezza {

namespace {

// Prefix and format make the folder's name and are also what momento reads back, so changing
// either hides the existing copies from elenco and therefore from ruota. The pattern in
// rimuoviParziali spells out the same shape by hand and has to follow. The time uses dots because
// a colon cannot stand in a Windows file name.
const QString kPrefisso = QStringLiteral("Calzoria ");
const QString kFormato = QStringLiteral("yyyy-MM-dd HH.mm.ss");

// An engine handle closed when it goes.
struct Maniglia {
    sqlite3* db = nullptr;
    // Closing a null handle does nothing, so a Maniglia never opened is fine. SQLite usually hands
    // back a handle even when opening fails; it is needed for the error text and is released here
    // afterwards.
    ~Maniglia() { sqlite3_close_v2(db); }
    void apri(const QString& percorso, int modo) {
        const int rc = sqlite3_open_v2(QFile::encodeName(percorso).constData(), &db, modo, nullptr);
        if (rc != SQLITE_OK) throw Motore::errore(db, rc);
        // A locked database is waited for up to five seconds before the engine answers
        // SQLITE_BUSY.
        sqlite3_busy_timeout(db, 5000);
    }
};

// The file's pages copied by the engine, a slice at a time: a write by another connection
// meanwhile makes it start again, so the copy is always of one moment.
void copiaFile(const QString& origine, const QString& destinazione, const Avanzamento& avanza,
               int base, int parte) {
    Maniglia da, a;
    da.apri(origine, SQLITE_OPEN_READONLY);
    a.apri(destinazione, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_backup* b = sqlite3_backup_init(a.db, "main", da.db, "main");
    if (!b) throw Motore::errore(a.db, sqlite3_errcode(a.db));
    int rc;
    // SQLITE_OK means pages are left, SQLITE_DONE that the copy is whole. The lock on the source
    // is held only during a step, so windows can write between one slice of 256 pages and the
    // next.
    do {
        rc = sqlite3_backup_step(b, 256);
        const int totale = sqlite3_backup_pagecount(b);
        // The share is scaled into this file's part of the bar: with base 45, parte 45 and 250 of
        // 1000 pages left it reports 45 + 45 * 750 / 1000 = 78. It can drop back when the copy
        // starts again.
        if (avanza && totale > 0)
            avanza(base + parte * (totale - sqlite3_backup_remaining(b)) / totale);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(50);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    // Finished before the outcome is looked at, so the backup is released on failure too, and
    // while both handles are still open.
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) throw Motore::errore(a.db, rc);
}

// Written into every copy folder when it is made: what rotation and the clearing of partial
// copies may remove is only what carries it.
const QString kSegno = QStringLiteral(".calzoria-copia");

void rimuoviCartella(const QString& percorso) {
    QDir(percorso).removeRecursively();
}

// What follows the prefix must fit the format whole: "Calzoria 2026-12-15 10.30.00" gives that
// moment, other names an invalid QDateTime.
QDateTime momento(const QString& nome) {
    if (!nome.startsWith(kPrefisso)) return {};
    return QDateTime::fromString(nome.mid(kPrefisso.size()), kFormato);
}

// A real folder (never a link, whose target is somebody else's) with the mark inside.
bool segnata(const QFileInfo& cartella) {
    // isDir follows links, hence the separate link test; the mark too must be an ordinary file.
    return cartella.isDir() && !cartella.isSymLink() &&
           !QFileInfo(QDir(cartella.absoluteFilePath()).filePath(kSegno)).isSymLink() &&
           QFileInfo(QDir(cartella.absoluteFilePath()).filePath(kSegno)).isFile();
}

// A partial copy left by a run of an earlier version, which did not mark its folders: one
// that holds nothing but the files a copy writes.
bool parzialeSenzaSegno(const QFileInfo& cartella) {
    if (!cartella.isDir() || cartella.isSymLink()) return false;
    const QStringList ammessi = {Archivio(), FotoArchivio(),
                                 Archivio() + QStringLiteral("-journal"),
                                 FotoArchivio() + QStringLiteral("-journal")};
    // Hidden and system entries are asked for as well, so that a file the user cannot see still
    // keeps the folder from being removed.
    const QFileInfoList voci =
        QDir(cartella.absoluteFilePath())
            .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& v : voci)
        if (v.isSymLink() || !v.isFile() || !ammessi.contains(v.fileName())) return false;
    // An empty folder passes too, as when a run stopped before its first file.
    return true;
}

// Writes the mark before any data goes in, so a copy cut short can be recognised later. The flush
// matters because QFile buffers: a full disk may show only there.
void segna(const QString& cartella) {
    QFile f(QDir(cartella).filePath(kSegno));
    const QByteArray testo = "Copia di sicurezza di Calzoria.\n";
    if (!f.open(QIODevice::WriteOnly) || f.write(testo) != testo.size() || !f.flush())
        throw Errore(NumeroErrore::AutorizzazioneNegata,
                     QStringLiteral("Impossibile scrivere nella cartella delle copie '%1'")
                         .arg(QFileInfo(cartella).path()));
}

}  // namespace

// Without Archivio.mdb there is nothing worth checking further; Foto.mdb may be absent, and then
// it is passed over.
QStringList verifica(const QString& copia) {
    if (!QFileInfo::exists(QDir(copia).filePath(Archivio())))
        return {QStringLiteral("nella copia manca il file %1").arg(Archivio())};
    QStringList problemi;
    for (const QString& nome : {Archivio(), FotoArchivio()}) {
        const QString percorso = QDir(copia).filePath(nome);
        // exists() is false for a link whose target is gone, so the link test sends such an entry
        // to the check instead of treating it as a missing file.
        if (!QFileInfo::exists(percorso) && !QFileInfo(percorso).isSymLink()) continue;
        const QString perche = FileArchivio::difetto(percorso, nome);
        if (!perche.isEmpty()) problemi << QStringLiteral("il file %1 %2").arg(nome, perche);
    }
    return problemi;
}

int rimuoviParziali(const QString& cartella) {
    static const QRegularExpression kParziale(QStringLiteral(
        "^Calzoria \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d( \\(\\d+\\))?\\.parziale$"));
    int tolte = 0;
    const QFileInfoList voci =
        QDir(cartella).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& v : voci) {
        if (!kParziale.match(v.fileName()).hasMatch()) continue;
        // The name alone is not enough to delete a folder: it must carry the mark or hold nothing
        // but a copy's own files.
        if (!segnata(v) && !parzialeSenzaSegno(v)) continue;
        rimuoviCartella(v.absoluteFilePath());
        ++tolte;
    }
    return tolte;
}

QString crea(const QString& cartella, int tenere, const Avanzamento& avanza) {
    if (!QDir().mkpath(cartella))
        throw Errore(
            NumeroErrore::PercorsoNonTrovato,
            QStringLiteral("Impossibile creare la cartella delle copie '%1'").arg(cartella));
    rimuoviParziali(cartella);
    QString nome = kPrefisso + Orologio::adesso().toString(kFormato);
    QString finale = QDir(cartella).filePath(nome);
    // A dangling link also occupies the name, though exists() denies it.
    const auto occupato = [](const QString& percorso) {
        return QFileInfo::exists(percorso) || QFileInfo(percorso).isSymLink();
    };
    // Two copies in the same second get "10.30.00" and "10.30.00 (2)"; the partial name is tested
    // too, since mkdir needs it free.
    for (int n = 2; occupato(finale) || occupato(finale + QStringLiteral(".parziale")); ++n)
        finale = QDir(cartella).filePath(nome + QStringLiteral(" (%1)").arg(n));
    const QString parziale = finale + QStringLiteral(".parziale");
    // Outside the try: if the folder was not made here, the handler below must not delete it.
    if (!QDir().mkdir(parziale))
        throw Errore(
            NumeroErrore::AutorizzazioneNegata,
            QStringLiteral("Impossibile scrivere nella cartella delle copie '%1'").arg(cartella));
    try {
        segna(parziale);
        int parte = 0;
        for (const QString& file : {Archivio(), FotoArchivio()}) {
            const QString origine = trovaFileProgramma(file);
            if (QFileInfo::exists(origine)) {
                verificaFormato(origine);
                // The first file fills 0 to 45 of the bar and the second 45 to 90; the check takes
                // it to 95 and the rotation to 100.
                copiaFile(origine, QDir(parziale).filePath(file), avanza, parte * 45, 45);
            } else if (file == Archivio()) {
                throw Errore(NumeroErrore::FileNonTrovato,
                             QStringLiteral("Impossibile trovare l'archivio '%1'").arg(file));
            }
            ++parte;
        }
        // A copy counts only once it would pass the checks of a restore.
        const QStringList problemi = verifica(parziale);
        if (!problemi.isEmpty())
            throw Errore(3000 + SQLITE_CORRUPT,
                         QStringLiteral("La copia non ha superato il controllo e non è stata "
                                        "tenuta: %1. Eseguire \"Recupero Dati in Archivio\" e "
                                        "ripetere la copia")
                             .arg(problemi.join(QStringLiteral("; "))));
        if (avanza) avanza(95);
        if (!QDir().rename(parziale, finale))
            throw Errore(NumeroErrore::AccessoPercorso,
                         QStringLiteral("Impossibile completare la copia in '%1'").arg(finale));
    } catch (...) {
        rimuoviCartella(parziale);
        throw;
    }
    // After the try, so trouble in the rotation cannot delete the copy just completed.
    ruota(cartella, tenere);
    if (avanza) avanza(100);
    return finale;
}

QList<Copia> elenco(const QString& cartella) {
    QList<Copia> copie;
    const QFileInfoList voci = QDir(cartella).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                            QDir::Name | QDir::Reversed);
    for (const QFileInfo& v : voci) {
        if (v.isSymLink()) continue;
        const QDateTime quando = momento(v.fileName().section(QStringLiteral(" ("), 0, 0));
        if (!quando.isValid()) continue;  // a partial copy or another folder
        Copia c{v.absoluteFilePath(), quando, 0, segnata(v)};
        for (const QFileInfo& f : QDir(v.absoluteFilePath()).entryInfoList(QDir::Files))
            c.byte += f.size();
        copie << c;
    }
    // Copies of the same second keep the reversed name order, "(3)" before "(2)".
    std::stable_sort(copie.begin(), copie.end(),
                     [](const Copia& a, const Copia& b) { return a.quando > b.quando; });
    return copie;
}

int ruota(const QString& cartella, int tenere) {
    QList<Copia> nostre = elenco(cartella);
    // A copy folder an earlier version made carries no mark: it is left for the shop to
    // remove, rather than risk a folder that is not the program's.
    nostre.removeIf([](const Copia& c) { return !c.nostra; });
    int tolte = 0;
    // Relies on elenco giving the newest first: with tenere 10 and 12 marked copies, positions 10
    // and 11 go. Zero or a negative number still keeps one.
    for (qsizetype i = std::max(1, tenere); i < nostre.size(); ++i) {
        rimuoviCartella(nostre.at(i).percorso);
        ++tolte;
    }
    return tolte;
}

Ripristino::Esito ripristina(const QString& copia) {
    for (const QString& nome : {Archivio(), FotoArchivio()})
        if (Connessione::aperteSu(trovaFileProgramma(nome)) > 0)
            throw Errore(NumeroErrore::FileGiaAperto,
                         QStringLiteral("Prima di eseguire il ripristino chiudere tutte le "
                                        "finestre gestione dati."));
    // The files are gathered in the staging folder first; the current archives are left to
    // installa, and a failure on the way abandons the staging.
    Ripristino::preparaAppoggio();
    try {
        for (const QString& nome : {Archivio(), FotoArchivio()}) {
            const QFileInfo origine(QDir(copia).filePath(nome));
            if (!origine.exists() && !origine.isSymLink()) continue;
            if (origine.isSymLink() || !origine.isFile())
                throw Errore(kNonArchivioDelProgramma,
                             QStringLiteral("Il file %1 (da %2) non può essere usato: non è un "
                                            "file ma un collegamento o una cartella. Il "
                                            "ripristino non è stato eseguito e gli archivi "
                                            "correnti non sono stati modificati")
                                 .arg(nome, QDir::toNativeSeparators(copia)));
            const QString arrivato = QDir(Ripristino::cartellaAppoggio()).filePath(nome);
            // QFile::copy does not overwrite, so a file already there under this name makes it
            // fail.
            if (!QFile::copy(origine.absoluteFilePath(), arrivato))
                throw Errore(NumeroErrore::ErroreIO,
                             QStringLiteral("Impossibile copiare il file %1 dalla copia: il "
                                            "ripristino non è stato eseguito e gli archivi "
                                            "correnti non sono stati modificati")
                                 .arg(nome));
            // QFile::copy carries the permissions over, and a copy kept read-only would otherwise
            // arrive as an archive nobody can write.
            QFile(arrivato).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                           QFile::ReadOther);
        }
        return Ripristino::installa(copia);
    } catch (...) {
        Ripristino::abbandona();
        throw;
    }
}

}  // namespace CopieSicurezza
