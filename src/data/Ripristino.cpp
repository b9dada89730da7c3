/*
 * Restores the program folder from files gathered beforehand in a separate folder. installa sorts
 * what arrived by kind, checks it, builds an ordered list of steps, keeps copies of the current
 * databases, writes those steps to a note on disk and then carries them out. The note is the
 * turning point: until it exists a failure clears the gathered files and changes nothing, and from
 * then on the work is finished by completaInterrotto. The steps can therefore be repeated without
 * harm, and the note is removed before the gathering folder they read from.
 */
#include "data/Ripristino.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <memory>

#include "core/Applicazione.h"
#include "data/Connessione.h"
#include "data/FileArchivio.h"
#include "data/ReportModello.h"
#include "data/Schema.h"

namespace Ripristino {

namespace {

const QString kAppoggio = QStringLiteral(".ripristino");
// Beside the gathering folder, never inside it: an archive unpacks only into that folder, so
// no file that came with it can pass for the program's own note of what is to be done.
const QString kIntento = QStringLiteral(".ripristino.intento");
// First line of the note, written by scriviIntento and compared byte for byte by leggiIntento.
// Changing it would make a note already on a disk read as one with no steps.
const QByteArray kIntestazione = "Calzoria: ripristino da completare";
// Used both to name a new folder and, in rimuoviConservati, to find the old ones, so a changed
// prefix would leave earlier folders where they are.
const QString kConservati = QStringLiteral("Prima del ripristino ");
const QString kSegnoConservati = QStringLiteral(".calzoria-conservati");
const QString kFormato = QStringLiteral("yyyy-MM-dd HH.mm.ss");

// Both limits are in bytes and inclusive: a list file of exactly 65536 bytes still passes, one of
// 65537 is refused.
constexpr qint64 kMassimoLista = 64 * 1024;
constexpr qint64 kMassimoLogo = 32 * 1024 * 1024;

// Begins with its own full stop because it is appended to a reason, so the reasons handed to
// rifiuto carry no final stop.
const QString kNonEseguito = QStringLiteral(
    ". Il ripristino non è stato eseguito e gli archivi correnti non sono stati modificati");

QString intento() {
    return fileProgramma(kIntento);
}

void rimuoviCartella(const QString& percorso) {
    // A path that does not exist falls into the first branch, where the failed removal is ignored,
    // so callers need not check that the folder is there.
    const QFileInfo info(percorso);
    // A link is removed as a link: what it points to is none of ours.
    if (info.isSymLink() || !info.isDir())
        QFile::remove(percorso);
    else
        QDir(percorso).removeRecursively();
}

// Accepts a bare file name and nothing that could lead to another folder. leggiIntento depends on
// it, since the names it reads from the note are joined to folder paths.
bool nomeSemplice(const QString& nome) {
    return !nome.isEmpty() && nome != QStringLiteral(".") && nome != QStringLiteral("..") &&
           !nome.contains(QLatin1Char('/')) && !nome.contains(QChar(0));
}

// One step of the putting in place: a file of the gathering folder to its name in the
// program folder, or a database file of the program folder taken away (the copy has none).
struct Passo {
    // When true the step deletes destinazione and appoggio stays empty; when false appoggio names
    // the gathered file to move in.
    bool togli = false;
    QString appoggio;
    QString destinazione;
};

// Each step done only if not done yet, so that a restore cut short anywhere is finished by
// doing them all again.
void esegui(const QList<Passo>& passi) {
    const QString appoggio = cartellaAppoggio();
    for (const Passo& p : passi) {
        const QString destinazione = fileProgramma(p.destinazione);
        // A removal is recognised as done by the absence of its target, a placement by the absence
        // of the gathered file, so no progress has to be recorded between steps.
        if (p.togli) {
            if (!QFileInfo::exists(destinazione)) continue;
            // The journal goes before its database. In the other order, a cut between the two
            // would leave the journal behind, because the repeated step finds no database and
            // skips everything.
            QFile::remove(destinazione + QStringLiteral("-journal"));
            if (!QFile::remove(destinazione))
                throw Errore(NumeroErrore::AutorizzazioneNegata,
                             QStringLiteral("Impossibile togliere il file %1").arg(p.destinazione));
            // The folder itself is synchronised so that the deletion reaches the disk before the
            // next step begins.
            FileArchivio::sincronizza(cartellaProgramma(), true);
            continue;
        }
        const QString nuovo = QDir(appoggio).filePath(p.appoggio);
        if (!QFileInfo::exists(nuovo)) continue;
        // A journal of the old file must never be applied to the new one.
        QFile::remove(destinazione + QStringLiteral("-journal"));
        FileArchivio::sostituisci(nuovo, destinazione);
    }
}

// Rebuilds the steps from the note, treating it as untrusted text: a line that does not have the
// expected form or names is passed over, and the others are still returned. A wrong first line
// gives an empty list.
QList<Passo> leggiIntento() {
    QFile f(intento());
    if (!f.open(QIODevice::ReadOnly))
        throw Errore(NumeroErrore::FileNonTrovato,
                     QStringLiteral("Impossibile leggere il file %1").arg(kIntento));
    const QList<QByteArray> righe = f.readAll().split('\n');
    QList<Passo> passi;
    if (righe.value(0) != kIntestazione) return passi;
    for (qsizetype i = 1; i < righe.size(); ++i) {
        const QList<QByteArray> campi = righe.at(i).split('\t');
        // A removal line is "togli", an empty field and the name, which still splits into three.
        // The newline that ends the note yields a last piece with one field, dropped here.
        if (campi.size() != 3) continue;
        Passo p{campi.at(0) == "togli", QString::fromUtf8(campi.at(1)),
                QString::fromUtf8(campi.at(2))};
        // Only the program's own names, in the program's own folders.
        const Genere g = genere(p.destinazione);
        // True for the kinds that may be put in place; journals, commands and unknown names are
        // excluded even if the note lists them.
        const bool nota = g != Genere::Giornale && g != Genere::Comandi && g != Genere::Sconosciuto;
        // Foto is the one kind that may be taken away, matching the one removal that installa ever
        // plans. Any first word other than "togli" must be exactly "metti".
        const bool valido =
            p.togli ? g == Genere::Foto : campi.at(0) == "metti" && nomeSemplice(p.appoggio);
        if (!nota || !valido || !nomeSemplice(p.destinazione)) continue;
        passi << p;
    }
    return passi;
}

// Writes the note under a temporary name and then swaps it in, so the real name never shows a
// half-written list. A leftover temporary file means the restore had not begun, and
// completaInterrotto discards it.
void scriviIntento(const QList<Passo>& passi) {
    QByteArray testo = kIntestazione + '\n';
    for (const Passo& p : passi)
        testo += (p.togli ? "togli" : "metti") + QByteArray("\t") + p.appoggio.toUtf8() + '\t' +
                 p.destinazione.toUtf8() + '\n';
    const QString nuovo = intento() + QStringLiteral(".nuovo");
    QFile f(nuovo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(testo) != testo.size() ||
        !f.flush())
        throw Errore(NumeroErrore::ErroreIO,
                     QStringLiteral("Impossibile scrivere il file %1").arg(kIntento));
    f.close();
    FileArchivio::sostituisci(nuovo, intento());
}

// Called once every step is done. Synchronising the folder keeps the deleted note from coming back
// after a power cut, which would make the next start repeat the steps.
void togliIntento() {
    QFile::remove(intento());
    FileArchivio::sincronizza(cartellaProgramma(), true);
}

// Held for the restore alone. A file the engine cannot open at all (empty, not a database:
// often why the shop restores) is in nobody's use and needs no holding.
std::unique_ptr<FileArchivio::UsoEsclusivo> riserva(const QString& percorso) {
    // Null means there is nothing to hold, and the restore goes on. A file that is open in this
    // program, busy elsewhere or read-only stops it with an exception instead.
    if (!QFileInfo::exists(percorso)) return nullptr;
    if (Connessione::aperteSu(percorso) > 0)
        throw Errore(NumeroErrore::FileGiaAperto,
                     QStringLiteral("Prima di eseguire il ripristino chiudere tutte le finestre "
                                    "gestione dati."));
    try {
        return std::make_unique<FileArchivio::UsoEsclusivo>(percorso, true);
    } catch (const Errore& e) {
        // Engine errors are numbered 3000 plus the SQLite code, so these are 3005 for a busy file
        // and 3008 for a read-only one.
        if (e.numero() == 3000 + SQLITE_BUSY || e.numero() == 3000 + SQLITE_READONLY) throw;
        return nullptr;
    }
}

bool immagine(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // The logo's name has no extension to go by, so its first bytes decide. Eight are enough for
    // the longest signature tested, the PNG one; a shorter or empty file matches only if it holds
    // a whole signature.
    const QByteArray inizio = f.read(8);
    return inizio.startsWith("\x89PNG\r\n\x1a\n") || inizio.startsWith("\xff\xd8\xff") ||
           inizio.startsWith("GIF87a") || inizio.startsWith("GIF89a") || inizio.startsWith("BM");
}

// Looks for the "#!" that opens a Unix script, which catches scripts whose extension says nothing.
// It affects the wording of the reason, not whether the file is left out.
bool eseguibile(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) && f.read(2) == "#!";
}

QString motivoIgnorato(Genere g, const QFileInfo& f) {
    if (g == Genere::Giornale) return QStringLiteral("giornale di un archivio");
    // Tested before eseguibile opens the file, so that a link is not followed just to word a
    // message.
    if (f.isSymLink() || !f.isFile()) return QStringLiteral("non è un file");
    if (g == Genere::Comandi || eseguibile(f.absoluteFilePath()))
        return QStringLiteral("programma di comandi, mai eseguito");
    return QStringLiteral("file che il programma non conosce");
}

QString nuovaCartellaConservati() {
    // Gives a name such as "Prima del ripristino 2026-03-05 18.40.12". The time uses dots because
    // Windows does not allow colons in file names.
    const QString nome = kConservati + Orologio::adesso().toString(kFormato);
    QString percorso = fileProgramma(nome);
    // exists follows links and is false for one that points nowhere, so links are tested
    // separately. A second folder in the same second gets " (2)", the next " (3)".
    for (int n = 2; QFileInfo::exists(percorso) || QFileInfo(percorso).isSymLink(); ++n)
        percorso = fileProgramma(nome + QStringLiteral(" (%1)").arg(n));
    const auto fallito = [&] {
        return Errore(NumeroErrore::AutorizzazioneNegata,
                      QStringLiteral("Impossibile creare la cartella '%1' per conservare gli "
                                     "archivi correnti")
                          .arg(QFileInfo(percorso).fileName()));
    };
    if (!QDir().mkdir(percorso)) throw fallito();
    // This marker is what later allows rimuoviConservati to delete the folder; one that merely has
    // a similar name is left alone.
    QFile segno(QDir(percorso).filePath(kSegnoConservati));
    const QByteArray testo =
        "Archivi di Calzoria sostituiti da un ripristino: tolti alla prossima copia di "
        "sicurezza.\n";
    if (!segno.open(QIODevice::WriteOnly) || segno.write(testo) != testo.size() || !segno.flush())
        throw fallito();
    return percorso;
}

}  // namespace

// Compares in lower case, so "ARCHIVIO.MDB" and "Archivio.mdb" are the same kind. The program's
// own names are tested first, then journal endings, then command extensions; whatever is left is
// unknown and so never put in place.
Genere genere(const QString& nome) {
    const QString n = nome.toLower();
    if (n == Archivio().toLower()) return Genere::Archivio;
    if (n == FotoArchivio().toLower()) return Genere::Foto;
    if (n == QStringLiteral("lista.dat")) return Genere::Lista;
    if (n == QStringLiteral("logo")) return Genere::Logo;
    for (const QString& m : Report::modelliForniti())
        if (n == m.toLower()) return Genere::Modello;
    if (n.endsWith(QStringLiteral("-journal")) || n.endsWith(QStringLiteral("-wal")) ||
        n.endsWith(QStringLiteral("-shm")))
        return Genere::Giornale;
    static const QStringList kComandi = {
        QStringLiteral("bat"),    QStringLiteral("cmd"), QStringLiteral("com"),
        QStringLiteral("exe"),    QStringLiteral("pif"), QStringLiteral("sh"),
        QStringLiteral("bash"),   QStringLiteral("ps1"), QStringLiteral("vbs"),
        QStringLiteral("js"),     QStringLiteral("py"),  QStringLiteral("pl"),
        QStringLiteral("desktop")};
    if (kComandi.contains(QFileInfo(n).suffix())) return Genere::Comandi;
    return Genere::Sconosciuto;
}

QString cartellaAppoggio() {
    return fileProgramma(kAppoggio);
}

void preparaAppoggio() {
    // Must come first: the gathering folder may still hold the files of a restore whose note is
    // written, and emptying it earlier would lose them.
    completaInterrotto();
    rimuoviCartella(cartellaAppoggio());
    if (!QDir().mkdir(cartellaAppoggio()))
        throw Errore(NumeroErrore::AutorizzazioneNegata,
                     QStringLiteral("Impossibile creare la cartella %1 nella cartella del "
                                    "programma")
                         .arg(kAppoggio));
}

void abbandona() {
    // While the note exists the gathered files may be the only ones able to finish the restore, so
    // they stay.
    if (QFileInfo::exists(intento())) return;
    rimuoviCartella(cartellaAppoggio());
}

Esito installa(const QString& provenienza) {
    const QString appoggio = cartellaAppoggio();
    const QString da = QStringLiteral(" (da %1)").arg(QDir::toNativeSeparators(provenienza));
    QString cartellaConservati;
    // Cleans up and builds the error, leaving the throw to the caller. It removes the kept copies
    // too, so it is right only while no file has been replaced.
    const auto rifiuto = [&](int numero, const QString& perche) {
        abbandona();
        if (!cartellaConservati.isEmpty()) rimuoviCartella(cartellaConservati);
        return Errore(numero, perche + kNonEseguito);
    };

    Esito esito;
    // The program's files that came, by kind; templates by name.
    QHash<QString, QString> arrivati;  // the program's name, lower case -> the name as it came
    // Hidden and special entries are listed too, so they are reported or refused rather than
    // passed over. Sorting by name keeps messages the same from one run to the next.
    const QFileInfoList voci = QDir(appoggio).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& f : voci) {
        const QString nome = f.fileName();
        const Genere g = genere(nome);
        // Decided before the link test below: a link with an unknown name is just left out, while
        // one bearing a name the program uses refuses the whole copy.
        if (g == Genere::Giornale || g == Genere::Sconosciuto || g == Genere::Comandi) {
            esito.ignorati << QStringLiteral("%1 (%2)").arg(nome, motivoIgnorato(g, f));
            continue;
        }
        if (f.isSymLink() || !f.isFile())
            throw rifiuto(kNonArchivioDelProgramma,
                          QStringLiteral("Il file %1%2 non può essere usato: non è un file ma un "
                                         "collegamento o una cartella")
                              .arg(nome, da));
        const QString chiave = nome.toLower();
        // On a disk that tells upper from lower case a copy can hold both "Foto.mdb" and
        // "foto.mdb"; both would go to one destination.
        if (arrivati.contains(chiave))
            throw rifiuto(
                kNonArchivioDelProgramma,
                QStringLiteral("La copia %1 contiene due volte lo stesso file (%2 e "
                               "%3): non si sa quale ripristinare")
                    .arg(QDir::toNativeSeparators(provenienza), arrivati.value(chiave), nome));
        arrivati.insert(chiave, nome);
    }
    const QString archivio = arrivati.value(Archivio().toLower());
    if (archivio.isEmpty())
        throw rifiuto(kNonArchivioDelProgramma,
                      QStringLiteral("Nella copia %1 manca il file %2: non è una copia di "
                                     "questo programma")
                          .arg(QDir::toNativeSeparators(provenienza), Archivio()));

    // Every file checked before anything is replaced.
    for (auto it = arrivati.cbegin(); it != arrivati.cend(); ++it) {
        const QString percorso = QDir(appoggio).filePath(it.value());
        const QString mostrato = it.value() + da;
        const qint64 byte = QFileInfo(percorso).size();
        switch (genere(it.value())) {
            case Genere::Archivio:
            case Genere::Foto:
                // The check gets the program's own spelling of the name, not the one that arrived,
                // and its error is passed through rifiuto so that the cleaning up still happens.
                try {
                    FileArchivio::verificaSostituto(
                        percorso,
                        genere(it.value()) == Genere::Archivio ? Archivio() : FotoArchivio(),
                        mostrato);
                } catch (const Errore& e) {
                    throw rifiuto(e.numero(), e.descrizione());
                }
                break;
            case Genere::Modello:
                try {
                    Report::caricaModello(percorso);
                } catch (const Errore& e) {
                    throw rifiuto(kNonArchivioDelProgramma, e.descrizione() + da);
                }
                break;
            case Genere::Lista:
                if (byte > kMassimoLista)
                    throw rifiuto(kNonArchivioDelProgramma,
                                  QStringLiteral("Il file %1 non può essere usato: è troppo "
                                                 "grande per essere la lista di un salvataggio")
                                      .arg(mostrato));
                break;
            case Genere::Logo:
                if (byte > kMassimoLogo || !immagine(percorso))
                    throw rifiuto(kNonArchivioDelProgramma,
                                  QStringLiteral("Il file %1 non può essere usato: non è "
                                                 "un'immagine che il programma sappia mostrare")
                                      .arg(mostrato));
                break;
            default:
                break;
        }
    }

    // Where each one goes, in this order: the pair first.
    QList<Passo> passi;
    try {
        const auto metti = [&](const QString& nomeProgramma) {
            // A file the copy lacks adds no step, so the one in the program folder, if any, stays
            // as it is. The photo file is the exception, handled below.
            const QString arrivato = arrivati.value(nomeProgramma.toLower());
            if (arrivato.isEmpty()) return;
            passi << Passo{false, arrivato,
                           QFileInfo(trovaFileProgramma(nomeProgramma)).fileName()};
        };
        metti(Archivio());
        if (arrivati.contains(FotoArchivio().toLower())) {
            metti(FotoArchivio());
        } else if (QFileInfo::exists(trovaFileProgramma(FotoArchivio()))) {
            passi << Passo{true, {}, QFileInfo(trovaFileProgramma(FotoArchivio())).fileName()};
        }
        metti(QStringLiteral("LISTA.DAT"));
        for (const QString& m : Report::modelliForniti()) metti(m);
        metti(QStringLiteral("logo"));
    } catch (const Errore& e) {
        throw rifiuto(e.numero(), e.descrizione());
    }

    // Both databases are held before anything is written and until the steps are done, so no other
    // program can change them between the kept copy and the replacement.
    std::unique_ptr<FileArchivio::UsoEsclusivo> riservati[2];
    try {
        riservati[0] = riserva(trovaFileProgramma(Archivio()));
        riservati[1] = riserva(trovaFileProgramma(FotoArchivio()));
        // Whole on the disk before the note that they are to go in.
        for (const Passo& p : std::as_const(passi))
            if (!p.togli) FileArchivio::sincronizza(QDir(appoggio).filePath(p.appoggio));
        FileArchivio::sincronizza(appoggio, true);
        // The files replaced stay, under a second name, until the next good copy.
        for (const QString& nome : {Archivio(), FotoArchivio()}) {
            const QString corrente = trovaFileProgramma(nome);
            if (!QFileInfo::exists(corrente)) continue;
            // Created at the first database found, so a program folder with none gets no empty
            // folder and esito.conservati stays empty.
            if (cartellaConservati.isEmpty()) cartellaConservati = nuovaCartellaConservati();
            FileArchivio::conservaCopia(corrente, QDir(cartellaConservati).filePath(nome));
        }
        if (!cartellaConservati.isEmpty()) FileArchivio::sincronizza(cartellaProgramma(), true);
        // These three calls must keep this order. Steps run before the note could not be resumed,
        // and a note removed before the last step would leave a mix of old and new files.
        scriviIntento(passi);
        esegui(passi);
        togliIntento();
    } catch (const Errore& e) {
        // Once the note is written the restore goes forward, now or at the next start.
        if (!QFileInfo::exists(intento())) throw rifiuto(e.numero(), e.descrizione());
        throw Errore(e.numero(),
                     e.descrizione() +
                         QStringLiteral(". Il ripristino è stato interrotto e sarà completato al "
                                        "prossimo avvio del programma"));
    }
    for (auto& r : riservati) r.reset();
    // The engine's own leftovers of the old files, if any, after their last connection went.
    for (const Passo& p : std::as_const(passi))
        QFile::remove(fileProgramma(p.destinazione) + QStringLiteral("-journal"));
    // Safe to empty here because the note is already gone and nothing will ask for these files
    // again.
    rimuoviCartella(appoggio);
    // A copy without photos leaves an empty photo file, as a start-up would make it, so that
    // the windows go on working until then.
    try {
        if (!QFileInfo::exists(trovaFileProgramma(FotoArchivio())))
            Schema::CreaFile(FotoArchivio(), fileProgramma(FotoArchivio()), false);
    } catch (const Errore&) {
        // The start-up makes it, and says why if it cannot.
    }

    for (const Passo& p : std::as_const(passi))
        if (!p.togli) esito.ripristinati << p.destinazione;
    esito.conservati = cartellaConservati;
    return esito;
}

bool interrotto() {
    return QFileInfo::exists(intento());
}

// Does nothing harmful when no restore is pending: it then just clears leftovers. If a step
// throws, the note and the gathered files stay for another try.
void completaInterrotto() {
    if (QFileInfo::exists(intento())) {
        esegui(leggiIntento());
        togliIntento();
    }
    QFile::remove(intento() + QStringLiteral(".nuovo"));
    rimuoviCartella(cartellaAppoggio());
}

void rimuoviConservati() {
    const QFileInfoList voci =
        QDir(cartellaProgramma()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& v : voci) {
        // A folder is deleted only if it has the prefix, is not a link and contains the marker
        // file, so one the user happened to name alike survives.
        if (!v.fileName().startsWith(kConservati) || v.isSymLink()) continue;
        if (!QFileInfo::exists(QDir(v.absoluteFilePath()).filePath(kSegnoConservati))) continue;
        QDir(v.absoluteFilePath()).removeRecursively();
    }
}

}  // namespace Ripristino
