/*
 * Makes, checks, lists, thins out and restores backup copies, each a folder named after its moment
 * and holding the archive and, if there is one, the photo file. crea builds a copy under a
 * temporary name, has verifica check it, renames it and then calls ruota, which relies on elenco
 * for the order. ripristina runs the same check before it replaces the program's files. The folder
 * name is the only record of when a copy was made, so its format must stay readable by momento.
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
#include "data/Minuscole.h"
#include "data/Motore.h"

namespace CopieSicurezza {

namespace {

const QString kPrefisso = QStringLiteral("Calzoria ");
// The time is written with dots because Windows does not allow colons in file names. crea writes
// this format and momento reads it back, so copies named in another format would no longer be
// listed.
const QString kFormato = QStringLiteral("yyyy-MM-dd HH.mm.ss");

// An engine handle closed when it goes.
struct Maniglia {
    sqlite3* db = nullptr;
    // The engine normally hands back a handle even when opening fails, so closing it here also
    // covers apri throwing. Closing a null handle does nothing.
    ~Maniglia() { sqlite3_close_v2(db); }
    void apri(const QString& percorso, int modo) {
        const int rc = sqlite3_open_v2(QFile::encodeName(percorso).constData(), &db, modo, nullptr);
        if (rc != SQLITE_OK) throw Motore::errore(db, rc);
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
    // Busy and locked are not failures here: the loop sleeps 50 ms and tries the same step again.
    // Any other code ends it, and only SQLITE_DONE means a whole copy.
    do {
        rc = sqlite3_backup_step(b, 256);
        const int totale = sqlite3_backup_pagecount(b);
        // Progress fills the range from base to base + parte. With base 45, parte 45 and 1000
        // pages of which 744 remain, 45 * 256 / 1000 gives 11, so 56 is reported.
        if (avanza && totale > 0)
            avanza(base + parte * (totale - sqlite3_backup_remaining(b)) / totale);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(50);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) throw Motore::errore(a.db, rc);
}

// An empty list means the file is sound. An Errore from opening or checking becomes a one-line
// list instead of being thrown, so verifica can gather the problems of both files.
QStringList controllaFile(const QString& percorso) {
    Maniglia m;
    try {
        m.apri(percorso, SQLITE_OPEN_READONLY);
        // The indexes of text fields are checked in the order the program keeps them.
        registraMinuscole(m.db);
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(m.db, "PRAGMA integrity_check", -1, &s, nullptr);
        QStringList trovati;
        while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW)
            trovati << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        if (rc == SQLITE_ROW) rc = SQLITE_DONE;
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) throw Motore::errore(m.db, rc);
        // A sound file gives exactly one row, "ok"; otherwise the rows describe the problems.
        if (trovati == QStringList{QStringLiteral("ok")}) return {};
        return trovati;
    } catch (const Errore& e) {
        return {e.descrizione()};
    }
}

void rimuoviCartella(const QString& percorso) {
    QDir(percorso).removeRecursively();
}

// Gives an invalid date when the prefix is missing or the rest does not match the format exactly;
// elenco uses this to skip folders that are not copies.
QDateTime momento(const QString& nome) {
    if (!nome.startsWith(kPrefisso)) return {};
    return QDateTime::fromString(nome.mid(kPrefisso.size()), kFormato);
}

}  // namespace

// The archive is required, while the photo file is checked only when present. Each problem is
// prefixed with its file's name.
QStringList verifica(const QString& copia) {
    QStringList problemi;
    const QString archivio = QDir(copia).filePath(Archivio());
    if (!QFileInfo::exists(archivio))
        return {QStringLiteral("Nella copia manca il file %1").arg(Archivio())};
    for (const QString& nome : {Archivio(), FotoArchivio()}) {
        const QString percorso = QDir(copia).filePath(nome);
        if (!QFileInfo::exists(percorso)) continue;
        for (const QString& p : controllaFile(percorso))
            problemi << QStringLiteral("%1: %2").arg(nome, p);
    }
    return problemi;
}

QString crea(const QString& cartella, int tenere, const Avanzamento& avanza) {
    if (!QDir().mkpath(cartella))
        throw Errore(
            NumeroErrore::PercorsoNonTrovato,
            QStringLiteral("Impossibile creare la cartella delle copie '%1'").arg(cartella));
    QString nome = kPrefisso + Orologio::adesso().toString(kFormato);
    QString finale = QDir(cartella).filePath(nome);
    // Two copies within the same second would share a name: the second gets " (2)", the next "
    // (3)", so an existing copy is never overwritten.
    for (int n = 2; QFileInfo::exists(finale); ++n)
        finale = QDir(cartella).filePath(nome + QStringLiteral(" (%1)").arg(n));
    // Built beside its final place, so that completing it is a rename within one folder. A
    // left-over from an interrupted attempt is cleared first.
    const QString parziale = finale + QStringLiteral(".parziale");
    rimuoviCartella(parziale);
    if (!QDir().mkpath(parziale))
        throw Errore(
            NumeroErrore::AutorizzazioneNegata,
            QStringLiteral("Impossibile scrivere nella cartella delle copie '%1'").arg(cartella));
    try {
        // Each file has 45 points of the progress: the archive runs from 0 to 45, the photos from
        // 45 to 90. The rest is for the check and the final steps.
        int parte = 0;
        for (const QString& file : {Archivio(), FotoArchivio()}) {
            const QString origine = trovaFileProgramma(file);
            if (QFileInfo::exists(origine)) {
                // Without this the engine would accept an empty file as a valid, empty database,
                // and the copy would pass its check.
                verificaFormato(origine);
                copiaFile(origine, QDir(parziale).filePath(file), avanza, parte * 45, 45);
            } else if (file == Archivio()) {
                throw Errore(NumeroErrore::FileNonTrovato,
                             QStringLiteral("Impossibile trovare l'archivio '%1'").arg(file));
            }
            ++parte;
        }
        // A copy counts only once it opens and passes the engine's own check.
        const QStringList problemi = verifica(parziale);
        if (!problemi.isEmpty())
            throw Errore(3000 + SQLITE_CORRUPT,
                         QStringLiteral("La copia non ha superato il controllo e non è stata "
                                        "tenuta: %1")
                             .arg(problemi.join(QStringLiteral("; "))));
        if (avanza) avanza(95);
        if (!QDir().rename(parziale, finale))
            throw Errore(NumeroErrore::AccessoPercorso,
                         QStringLiteral("Impossibile completare la copia in '%1'").arg(finale));
    } catch (...) {
        rimuoviCartella(parziale);
        throw;
    }
    // Old copies are removed only after the new one is in place, so a failed attempt never costs
    // an earlier copy.
    ruota(cartella, tenere);
    if (avanza) avanza(100);
    return finale;
}

QList<Copia> elenco(const QString& cartella) {
    QList<Copia> copie;
    const QFileInfoList voci = QDir(cartella).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                            QDir::Name | QDir::Reversed);
    for (const QFileInfo& v : voci) {
        // Cuts the " (2)" that crea adds to a repeated name, since the date would not parse with
        // it.
        const QDateTime quando = momento(v.fileName().section(QStringLiteral(" ("), 0, 0));
        if (!quando.isValid()) continue;  // a partial copy or another folder
        Copia c{v.absoluteFilePath(), quando, 0};
        for (const QFileInfo& f : QDir(v.absoluteFilePath()).entryInfoList(QDir::Files))
            c.byte += f.size();
        copie << c;
    }
    // Newest first, as ruota needs. Copies of the same second compare equal and keep the reversed
    // name order, so the one marked " (2)" stays ahead of the unmarked one.
    std::stable_sort(copie.begin(), copie.end(),
                     [](const Copia& a, const Copia& b) { return a.quando > b.quando; });
    return copie;
}

int ruota(const QString& cartella, int tenere) {
    const QList<Copia> copie = elenco(cartella);
    int tolte = 0;
    // The first copies in the list are the ones kept: with tenere 3 and five copies, those at 3
    // and 4 go and the result is 2. A value of zero or less still keeps the newest.
    for (qsizetype i = std::max(1, tenere); i < copie.size(); ++i) {
        rimuoviCartella(copie.at(i).percorso);
        ++tolte;
    }
    return tolte;
}

void ripristina(const QString& copia) {
    const QStringList problemi = verifica(copia);
    if (!problemi.isEmpty())
        throw Errore(3000 + SQLITE_CORRUPT,
                     QStringLiteral("La copia '%1' non è integra e non viene ripristinata: %2")
                         .arg(QFileInfo(copia).fileName(), problemi.join(QStringLiteral("; "))));
    // Both targets are tested for open connections before either is touched, so a window left open
    // cannot stop the work after one file has been replaced.
    QStringList daRipristinare;
    for (const QString& nome : {Archivio(), FotoArchivio()}) {
        if (!QFileInfo::exists(QDir(copia).filePath(nome))) continue;
        const QString destinazione = trovaFileProgramma(nome);
        if (Connessione::aperteSu(destinazione) > 0)
            throw Errore(NumeroErrore::FileGiaAperto,
                         QStringLiteral("Prima di eseguire il ripristino chiudere tutte le "
                                        "finestre gestione dati."));
        daRipristinare << nome;
    }
    for (const QString& nome : std::as_const(daRipristinare)) {
        const QString destinazione = trovaFileProgramma(nome);
        // Held for the restore alone: no other program is writing it meanwhile.
        std::unique_ptr<FileArchivio::UsoEsclusivo> riservato;
        // A missing target has nothing to reserve, and the restore can still put the file back.
        if (QFileInfo::exists(destinazione))
            riservato = std::make_unique<FileArchivio::UsoEsclusivo>(destinazione);
        const QString nuovo = destinazione + QStringLiteral(".ripristino");
        // QFile::copy refuses to overwrite, so a left-over from an earlier attempt has to go
        // first.
        QFile::remove(nuovo);
        if (!QFile::copy(QDir(copia).filePath(nome), nuovo)) {
            QFile::remove(nuovo);
            throw Errore(NumeroErrore::ErroreIO,
                         QStringLiteral("Impossibile copiare il file %1 dalla copia").arg(nome));
        }
        // QFile::copy carries the permissions over too: a backup kept read only would otherwise
        // give an archive that refuses changes.
        QFile(nuovo).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::ReadOther);
        FileArchivio::sostituisci(nuovo, destinazione);
        riservato.reset();
        // A journal of the old file must never be applied to the restored one.
        QFile::remove(destinazione + QStringLiteral("-journal"));
    }
}

}  // namespace CopieSicurezza
