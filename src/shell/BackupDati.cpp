/*
 * Lets the user save the shop's data files into a BACKUP.ARJ archive and bring them back from one.
 * Each picture button calls Esegui, which takes the busy flag, makes the checks common to both
 * jobs and goes on to Salvataggio or Ripristina; an Errore thrown at any depth below is shown
 * there. The two read-only boxes, refilled from the settings, supply the folder both jobs work on.
 * A save holds the databases still, packs them into a second archive, compares that with the
 * folder and then swaps it in. A restore reads the list file first, asks for consent, unpacks and
 * leaves the replacement to Ripristino::installa.
 */
#include "shell/BackupDati.h"

#include <sqlite3.h>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Formato.h"
#include "core/Impostazioni.h"
#include "core/Interaction.h"
#include "data/Backup.h"
#include "data/Connessione.h"
#include "data/FileArchivio.h"
#include "data/Ripristino.h"
#include "shell/Archiviatore.h"

namespace {

// Thrown by vociLista when the list holds fewer than three items.
constexpr int kInputOltreFine = 62;

// Names both the file in the program folder and the entry looked for in an archive, where letter
// case does not count.
const QString kLista = QStringLiteral("LISTA.DAT");

// Drops one separator at most: "/mnt/disco/" becomes "/mnt/disco". A lone "/" becomes empty, which
// both Salvataggio and Ripristina refuse as a path not indicated.
QString senzaSeparatoreFinale(QString percorso) {
    if (percorso.endsWith(QLatin1Char('/')) || percorso.endsWith(QLatin1Char('\\')))
        percorso.chop(1);
    return percorso;
}

// A file that is not there counts as deleted; one that is there and cannot be removed throws, so
// callers may rely on the name being free afterwards.
void elimina(const QString& percorso) {
    if (QFileInfo::exists(percorso) && !QFile::remove(percorso))
        throw Errore(NumeroErrore::AutorizzazioneNegata,
                     QStringLiteral("Impossibile eliminare il file '%1'")
                         .arg(QFileInfo(percorso).fileName()));
}

// A database file of the program folder whatever the case of its name ("ARCHIVIO.MDB"); the
// name as given when it is there in two spellings, which no window opens.
QString percorsoArchivio(const QString& nome) {
    try {
        return trovaFileProgramma(nome);
    } catch (const Errore&) {
        return fileProgramma(nome);
    }
}

// The database files of the program folder that exist, by full path.
QStringList archivi() {
    // Leaves out a file that does not exist, so that Salvataggio holds still just what is there.
    QStringList percorsi;
    for (const QString& nome : {Archivio(), FotoArchivio()})
        if (QFileInfo::exists(percorsoArchivio(nome))) percorsi << percorsoArchivio(nome);
    return percorsi;
}

// The name under which the archive holds one of the program's files, whatever the case of
// its letters; empty when it does not hold it. Only a whole-name match: a stored name is
// handed back to the archiver, which must never read it as anything but a file name.
QString membro(const QList<Archiviatore::Membro>& membri, const QString& nome) {
    // Links and folders are passed over, so a link named LISTA.DAT counts as missing. The name
    // comes back with the archive's own letter case, as the archiver has to be given it.
    for (const Archiviatore::Membro& m : membri)
        if (m.file && m.nome.compare(nome, Qt::CaseInsensitive) == 0) return m.nome;
    return {};
}

// For paths shown in messages; file operations and the archiver get the path unconverted.
QString nativo(const QString& percorso) {
    return QDir::toNativeSeparators(percorso);
}

// Gives the date that PreparaLista wrote: "05/03/2024\r\n" comes back as "05/03/2024". The loop
// takes off both end characters, and an empty file gives an empty string.
QString primaRiga(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        throw Errore(
            NumeroErrore::FileNonTrovato,
            QStringLiteral("Impossibile leggere il file '%1'").arg(QFileInfo(percorso).fileName()));
    QString riga = QString::fromUtf8(f.readLine());
    while (riga.endsWith(QLatin1Char('\n')) || riga.endsWith(QLatin1Char('\r'))) riga.chop(1);
    return riga;
}

}  // namespace

// Builds the window with empty path boxes; showEvent fills them. The sizes are settled last and in
// order: the buttons first, then the dialog around them, then its position, which depends on its
// size.
BackupDati::BackupDati(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("BackupDati"));
    setWindowTitle(QStringLiteral("Salvataggio dei dati in archivio..."));
    setModal(true);

    // Read-only, because the paths are changed in the program's configuration and not here.
    const auto percorso = [this](const char* nome, const QString& titolo) {
        auto* c = new QLineEdit(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setAccessibleName(titolo);
        c->setReadOnly(true);
        return c;
    };
    const auto titolo = [this](const char* nome, const QString& testo) {
        auto* l = new QLabel(testo, this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setAccessibleName(testo);
        return l;
    };
    const QString esterna = QStringLiteral("Percorso di copia esterna");
    const QString interna = QStringLiteral("Percorso di copia interna");
    txtEsterno_ = percorso("txtEsterno", esterna);
    txtInterno_ = percorso("txtInterno", interna);

    auto* riga = new QHBoxLayout;
    // One row per button, in the order shown from left to right; modo is what the button hands to
    // Esegui.
    const struct {
        const char* nome;
        const char* caption;
        const char* suggerimento;
        QStyle::StandardPixmap icona;
        Modo modo;
    } voci[] = {
        {"cmdCopieEsterne", "Copie esterne", "Copie esterne...", QStyle::SP_DriveFDIcon,
         CopieEsterne},
        {"cmdCopieInterne", "Copie interne", "Copie interne...", QStyle::SP_DriveHDIcon,
         CopieInterne},
        {"cmdRipristinoEsterne", "Ripristino copie est.", "Ripristino copie esterne...",
         QStyle::SP_DialogOpenButton, RipristinoEsterne},
        {"cmdRipristinoInterne", "Ripristino copie int.", "Ripristino copie interne...",
         QStyle::SP_BrowserReload, RipristinoInterne},
    };
    for (const auto& v : voci) {
        QToolButton* b = pulsante(v.nome, QString::fromUtf8(v.caption),
                                  QString::fromUtf8(v.suggerimento), v.icona);
        // The table is local to the constructor, so the click handler must hold its own copy of
        // the mode and not a reference into the row.
        const Modo modo = v.modo;
        connect(b, &QToolButton::clicked, this, [this, modo] { Esegui(modo); });
        riga->addWidget(b);
    }

    Uscita_ = new QPushButton(QStringLiteral("Uscita"), this);
    Uscita_->setObjectName(QStringLiteral("cmdUscita"));
    Uscita_->setAccessibleName(QStringLiteral("Uscita"));
    // Ends in accept, which has no busy check of its own as reject has; disabling this button in
    // abilita is what stops it from closing the dialog during a run.
    connect(Uscita_, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titolo("lblEsterna", esterna));
    layout->addWidget(txtEsterno_);
    layout->addWidget(titolo("lblInterna", interna));
    layout->addWidget(txtInterno_);
    layout->addSpacing(8);
    layout->addLayout(riga);
    layout->addSpacing(8);
    layout->addWidget(Uscita_, 0, Qt::AlignRight);
    // The four picture buttons side by side, all of one size.
    QSize lato;
    // Width and height grow separately: hints of 90x60 and 110x55 give 110x60, so no caption is
    // cut.
    for (QToolButton* b : std::as_const(pulsanti_)) lato = lato.expandedTo(b->sizeHint());
    for (QToolButton* b : std::as_const(pulsanti_)) b->setFixedSize(lato);
    // Must follow the sizing of the buttons, which the hint takes into account. The width is at
    // least twip(6600); the 0 leaves the height to the layout.
    setFixedSize(sizeHint().expandedTo(QSize(twip(6600), 0)));
    // Centres the dialog by its fixed size: on a 1920x1080 screen a 500x300 dialog goes to
    // 710,390. Without a screen it is left where it is.
    if (QScreen* schermo = QGuiApplication::primaryScreen())
        move(schermo->geometry().center() - rect().center());
}

// Makes a button and adds it to pulsanti_, the list that the common sizing and abilita go through;
// a button left out of it would stay clickable during a run. icona is a QStyle::StandardPixmap
// passed as an int.
QToolButton* BackupDati::pulsante(const char* nome, const QString& caption,
                                  const QString& suggerimento, int icona) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(caption);
    b->setAccessibleName(caption);
    b->setToolTip(suggerimento);
    b->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icona)));
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    pulsanti_ << b;
    return b;
}

// Shared by the backup script and by fileDaSalvare, so the check of the new archive expects the
// same files the script was asked to pack. "*.dat" also takes LISTA.DAT, without which Ripristina
// refuses an archive.
QStringList BackupDati::maschere() {
    return {QStringLiteral("*."), QStringLiteral("*.m??"), QStringLiteral("*.dat"),
            QStringLiteral("*.rpt"), QStringLiteral("*.fms")};
}

// Must run before the backup script, since the list file goes into the archive with the data. Both
// old lists are removed first, and a failure to remove either one stops the save.
void BackupDati::PreparaLista() {
    const QString lista = fileProgramma(kLista);
    elimina(lista);
    elimina(fileProgramma(QStringLiteral("Lista.lst")));
    QFile f(lista);
    const QByteArray riga =
        Orologio::oggi().toString(QStringLiteral("dd/MM/yyyy")).toLatin1() + "\r\n";
    // The line is 12 bytes long, ten for the date and two for its end, and a shorter write is a
    // failure. The flush makes a full disk show up here and not unnoticed when the file closes.
    if (!f.open(QIODevice::WriteOnly) || f.write(riga) != riga.size() || !f.flush())
        throw Errore(NumeroErrore::AccessoPercorso,
                     QStringLiteral("Impossibile scrivere il file '%1'").arg(kLista));
}

// Items are parted by commas or line ends. "05/03/2024\r\nx,y\r\n" gives three items, the date,
// "x" and "y", and the result is just "y".
QStringList BackupDati::vociLista(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        throw Errore(
            NumeroErrore::FileNonTrovato,
            QStringLiteral("Impossibile leggere il file '%1'").arg(QFileInfo(percorso).fileName()));
    QString testo = QString::fromUtf8(f.readAll());
    // The pairs go first: turning each "\r" into "\n" beforehand would make two line ends of one
    // and add an empty item.
    testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    testo.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // One final line end closes the last item and does not start another; a second one does count
    // as an empty item.
    if (testo.endsWith(QLatin1Char('\n'))) testo.chop(1);
    QStringList voci;
    // Splitting an empty text would give one empty item; this way it gives none, and the check
    // below refuses it.
    if (!testo.isEmpty())
        for (const QString& voce : testo.split(QRegularExpression(QStringLiteral("[,\n]"))))
            voci << voce.trimmed();
    if (voci.size() < 3) throw Errore(kInputOltreFine);
    // Twenty-two items still pass and give twenty back, as the first two are dropped.
    if (voci.size() > 22) throw Errore(NumeroErrore::IndiceFuoriIntervallo);
    return voci.mid(2);
}

// Salvataggio and Ripristina take their folder from these boxes, so what the user sees is what is
// used.
void BackupDati::leggiPercorsi() {
    txtEsterno_->setText(senzaSeparatoreFinale(LeggiTesto(QStringLiteral("Path Esterno"))));
    txtInterno_->setText(senzaSeparatoreFinale(LeggiTesto(QStringLiteral("Path Interno"))));
}

void BackupDati::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    leggiPercorsi();
}

// Reads the paths again when the dialog becomes the active window, so a change made meanwhile in
// the settings shows up. Losing activation sends the same event and is filtered out.
void BackupDati::changeEvent(QEvent* evento) {
    QDialog::changeEvent(evento);
    if (evento->type() == QEvent::ActivationChange && isActiveWindow()) leggiPercorsi();
}

void BackupDati::abilita(bool si) {
    for (QToolButton* b : std::as_const(pulsanti_)) b->setEnabled(si);
    Uscita_->setEnabled(si);
}

// Escape arrives here, and window events keep running while the archiver works, so the dialog must
// refuse to close until Esegui has finished.
void BackupDati::reject() {
    if (!occupato_) QDialog::reject();
}

// The same refusal for the window's close button: the event is ignored while a run is on.
void BackupDati::closeEvent(QCloseEvent* evento) {
    if (occupato_)
        evento->ignore();
    else
        QDialog::closeEvent(evento);
}

void BackupDati::avviso(const QString& testo) {
    ui().message(this, MsgIcon::Exclamation, titoloApplicazione(), testo, MsgButtons::Ok);
}

void BackupDati::informa(const QString& testo) {
    ui().message(this, MsgIcon::Information, titoloApplicazione(), testo, MsgButtons::Ok);
}

QStringList BackupDati::fileDaSalvare() {
    QList<QRegularExpression> modelli;
    for (const QString& m : maschere()) {
        // "*." is the old way of saying a name without an extension.
        const QString forma = m == QStringLiteral("*.")
                                  ? QStringLiteral("[^.]+")
                                  : QRegularExpression::wildcardToRegularExpression(
                                        m, QRegularExpression::UnanchoredWildcardConversion);
        // The converted mask is not tied to the ends of the name; without the anchoring "*.dat"
        // would also take "prezzi.data". Case is ignored, as the masks are in small letters and
        // the files may not be.
        modelli << QRegularExpression(QRegularExpression::anchoredPattern(forma),
                                      QRegularExpression::CaseInsensitiveOption);
    }
    QStringList nomi;
    for (const QString& nome : QDir(cartellaProgramma()).entryList(QDir::Files, QDir::Name)) {
        for (const QRegularExpression& r : std::as_const(modelli)) {
            if (r.match(nome).hasMatch()) {
                nomi << nome;
                // A name is listed once even if more than one mask fits it.
                break;
            }
        }
    }
    return nomi;
}

// The one way into both jobs. A call made while another is running returns at once, without a
// message.
void BackupDati::Esegui(Modo modo) {
    if (occupato_) return;
    occupato_ = true;
    abilita(false);
    // A shared_ptr runs its deleter even for a null pointer, so the flag and the buttons are
    // restored on every way out, the early return and exceptions included. This happens after the
    // error message below, which is therefore shown with the dialog still busy.
    const std::shared_ptr<void> fine(nullptr, [this](void*) {
        occupato_ = false;
        abilita(true);
    });
    try {
        // Nothing starts when the archiver cannot run.
        Archiviatore::verificaDisponibile();
        // occupato_ covers this dialog alone; this asks about any run started through
        // Archiviatore.
        if (Archiviatore::inCorso()) {
            avviso(
                QStringLiteral("È ancora in corso un salvataggio o un ripristino dei dati. "
                               "Attendere che termini e riprovare."));
            return;
        }
        ::Ripristino::completaInterrotto();
        switch (modo) {
            case CopieEsterne:
            case CopieInterne:
                Salvataggio(modo == CopieEsterne);
                break;
            case RipristinoEsterne:
            case RipristinoInterne:
                Ripristina(modo == RipristinoEsterne);
                break;
        }
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
}

// Goes from cheap checks to the slow run, and touches the old archive last. Up to the call of
// sostituisci a failure leaves BACKUP.ARJ alone, and from the script onwards it also removes the
// unfinished new archive.
void BackupDati::Salvataggio(bool esterno) {
    // Taken as a copy before any message box opens, because leggiPercorsi may refill the boxes
    // when the dialog becomes active again.
    const QString destinazione = esterno ? txtEsterno_->text() : txtInterno_->text();
    const QString percorsoCopia = esterno ? QStringLiteral("Percorso di copia esterna")
                                          : QStringLiteral("Percorso di copia interna");
    // Never a guess: an empty box would put the archive at the root of the disk.
    if (destinazione.trimmed().isEmpty())
        throw Errore(NumeroErrore::PercorsoNonTrovato,
                     QStringLiteral("Il \"%1\" non è indicato: indicarlo in \"Configurazione "
                                    "programma...\". Il salvataggio non è stato eseguito")
                         .arg(percorsoCopia));
    PreparaLista();
    // Asked before the folder is looked for, to give the user time to insert the disk.
    if (esterno)
        ui().message(this, MsgIcon::Information, titoloApplicazione(),
                     QStringLiteral("Inserire il disco nel drive \"") + destinazione +
                         QStringLiteral("\" e premere OK per continuare."),
                     MsgButtons::Ok);
    // A folder that is not there is not made: most often it is a disk not inserted, and an
    // archive written in its place would not be where the shop believes it is.
    if (!QFileInfo(destinazione).isDir())
        throw Errore(NumeroErrore::PercorsoNonTrovato,
                     QStringLiteral("La cartella %1 non esiste: il salvataggio non è stato "
                                    "eseguito. Controllare %2il \"%3\" in \"Configurazione "
                                    "programma...\"")
                         .arg(nativo(destinazione),
                              esterno ? QStringLiteral("che il disco sia inserito e ") : QString(),
                              percorsoCopia));
    // Both names lie in the folder handed to the script, whose result is then looked for under the
    // second one.
    const QString archivio = QDir(destinazione).filePath(QStringLiteral("BACKUP.ARJ"));
    const QString nuovo = QDir(destinazione).filePath(QStringLiteral("BACKUP.NUOVO.ARJ"));
    const QString nonToccato = QStringLiteral("L'archivio precedente, se c'era, è rimasto com'era");

    // The files stay as they are until the new archive has been checked, even if a window
    // writes; then a damaged one is not saved, as its copy would take the place of the last
    // good one.
    std::vector<std::unique_ptr<Backup::LetturaFerma>> fermi;
    for (const QString& percorso : archivi())
        fermi.push_back(std::make_unique<Backup::LetturaFerma>(percorso));
    for (const QString& nome : {Archivio(), FotoArchivio()}) {
        const QString percorso = percorsoArchivio(nome);
        // A database that does not exist is no obstacle; the photo file, for instance, may be
        // missing.
        if (!QFileInfo::exists(percorso)) continue;
        const QString perche = FileArchivio::difetto(percorso, nome);
        if (perche.isEmpty()) continue;
        // The number is 3000 plus SQLite's own code: SQLITE_CORRUPT is 11, which makes 3011. The
        // advice differs because only the main archive is sent to the recovery function.
        throw Errore(
            3000 + SQLITE_CORRUPT,
            QStringLiteral("Il file %1 %2: il salvataggio non è stato eseguito, perché la copia "
                           "di un archivio danneggiato prenderebbe il posto dell'ultima copia "
                           "buona. %3. %4")
                .arg(nome, perche,
                     nome == Archivio()
                         ? QStringLiteral("Eseguire \"Recupero Dati in Archivio\" e ripetere il "
                                          "salvataggio")
                         : QStringLiteral("Il file si può ripristinare da una copia di sicurezza"),
                     nonToccato));
    }

    // The destination is the first argument and the masks follow it in the order of maschere.
    const Archiviatore::Esito esito = Archiviatore::eseguiScript(
        QStringLiteral("ARJBACK.BAT"), QStringList{destinazione} + maschere());
    // Removes the new archive and gives the error back, so that a caller can clean up and throw in
    // one expression. Removing a file the script never made does no harm.
    const auto rifiuta = [&](const Errore& e) {
        QFile::remove(nuovo);
        return e;
    };
    if (!esito.riuscito())
        throw rifiuta(Archiviatore::fallimento(
            esito, QStringLiteral("Il salvataggio in %1 non è riuscito").arg(nativo(archivio)),
            nonToccato));
    // Listed and checked before it takes the place of the old one: every file the masks take,
    // whole.
    QList<Archiviatore::Membro> membri;
    try {
        membri = Archiviatore::elenca(nuovo);
    } catch (const Errore& e) {
        throw rifiuta(e);
    }
    QStringList salvati;
    // Each file must be stored under exactly its own name, letter case included, and with its
    // present size. One of 40960 bytes listed with 40448 is refused as incomplete.
    for (const QString& nome : fileDaSalvare()) {
        const qint64 byte = QFileInfo(fileProgramma(nome)).size();
        const QString trovato = membro(membri, nome);
        // No file has this size, so a name that is not found can never pass the comparison.
        qint64 archiviati = -1;
        for (const Archiviatore::Membro& m : std::as_const(membri))
            if (m.nome == trovato) archiviati = m.byte;
        if (trovato != nome || archiviati != byte)
            throw rifiuta(Errore(
                NumeroErrore::ErroreIO,
                QStringLiteral("Il salvataggio in %1 non è riuscito: nel nuovo archivio il file "
                               "%2 %3. %4. I dettagli sono nel file %5 della cartella del "
                               "programma")
                    .arg(nativo(archivio), nome,
                         trovato.isEmpty() ? QStringLiteral("manca")
                                           : QStringLiteral("non è completo"),
                         nonToccato, QFileInfo(Archiviatore::fileRegistro()).fileName())));
        salvati << nome;
    }
    try {
        // The first step that touches the previous archive, reached once every file has passed the
        // comparison.
        FileArchivio::sostituisci(nuovo, archivio);
    } catch (const Errore& e) {
        throw rifiuta(e);
    }
    // Ends the hold on the databases once the new archive is in place. On an earlier throw the
    // vector's own destruction does the same.
    fermi.clear();
    // A good copy of the files as they are now: what an earlier restore kept aside goes.
    ::Ripristino::rimuoviConservati();
    // The count fills %1 by itself; the other three are filled in one call, so a "%" sequence
    // inside a path or a file name is not taken for a placeholder.
    informa(QStringLiteral("Salvataggio completato: %1 file salvati nell'archivio %2 (%3): %4.")
                .arg(salvati.size())
                .arg(nativo(archivio), Formato::dimensione(QFileInfo(archivio).size()),
                     salvati.join(QStringLiteral(", "))));
}

// Unpacks into a holding folder and replaces nothing before installa. Declining the question, open
// data windows and a wrong disk end it with a plain return; other failures throw an Errore that
// Esegui shows.
void BackupDati::Ripristina(bool esterno) {
    // Replacing a database under an open connection would leave that window working on the old
    // file, so open ones must be closed first.
    for (const QString& nome : {Archivio(), FotoArchivio()}) {
        if (Connessione::aperteSu(percorsoArchivio(nome)) > 0) {
            avviso(
                QStringLiteral("Prima di eseguire il ripristino chiudere tutte le finestre "
                               "gestione dati."));
            return;
        }
    }
    const QString sorgente = esterno ? txtEsterno_->text() : txtInterno_->text();
    if (sorgente.trimmed().isEmpty())
        throw Errore(NumeroErrore::PercorsoNonTrovato,
                     QStringLiteral("Il \"%1\" non è indicato: indicarlo in \"Configurazione "
                                    "programma...\". Il ripristino non è stato eseguito")
                         .arg(esterno ? QStringLiteral("Percorso di copia esterna")
                                      : QStringLiteral("Percorso di copia interna")));
    const QString archivio = sorgente + QStringLiteral("/BACKUP.ARJ");
    // With an external copy, a missing archive is put down to the wrong disk and gets a warning.
    // With an internal one the check is left to elenca below.
    if (esterno) {
        ui().message(this, MsgIcon::Information, titoloApplicazione(),
                     QStringLiteral("Inserire il disco nel drive ") + sorgente +
                         QStringLiteral(" e premere OK per continuare."),
                     MsgButtons::Ok);
        if (!QFileInfo::exists(archivio)) {
            avviso(QStringLiteral("Attenzione!! E' stato inserito un disco errato."));
            return;
        }
    }
    // Added to the failures up to the unpacking; it would no longer hold once installa has begun.
    const QString nonEseguito = QStringLiteral(
        "Il ripristino non è stato eseguito e gli archivi correnti non sono stati modificati");
    // Everything from the archive goes into a folder of its own first, and from there only
    // what the program knows, checked.
    ::Ripristino::preparaAppoggio();
    // Clears the holding folder on every way out from here, a "No" and a success included. It is
    // set up after preparaAppoggio, so it does not run if that throws.
    const std::shared_ptr<void> pulizia(nullptr, [](void*) { ::Ripristino::abbandona(); });
    const QString appoggio = ::Ripristino::cartellaAppoggio();
    const QString lista = fileProgramma(kLista);
    // QFile::rename does not overwrite, so the old list must be gone before the one from the
    // archive is moved here.
    elimina(lista);

    const QList<Archiviatore::Membro> membri = Archiviatore::elenca(archivio);
    // The list and the main archive are required; a missing photo file does not stop the restore.
    for (const QString& nome : {kLista, Archivio()})
        if (membro(membri, nome).isEmpty())
            throw Errore(NumeroErrore::FileNonTrovato,
                         QStringLiteral("L'archivio %1 non contiene il file %2: non è un "
                                        "salvataggio di questo programma. %3")
                             .arg(nativo(archivio), nome, nonEseguito));
    const QString nomeLista = membro(membri, kLista);
    // Takes out the list file alone, because the question below needs its date before anything
    // else is unpacked.
    const Archiviatore::Esito estrazione = Archiviatore::esegui(
        Archiviatore::programma(),
        {QStringLiteral("E"), QStringLiteral("-Y"), QStringLiteral("-V"), QStringLiteral("-I"),
         archivio, appoggio + QLatin1Char('/'), nomeLista});
    if (!estrazione.riuscito())
        throw Archiviatore::fallimento(
            estrazione,
            QStringLiteral("Impossibile leggere il file LISTA.DAT dall'archivio %1")
                .arg(nativo(archivio)),
            nonEseguito);
    const QFileInfo estratta(QDir(appoggio).filePath(nomeLista));
    // isFile follows links, so links are refused separately. A list of 65536 bytes still passes
    // and one byte more does not. The rename stands last, so it is tried only on a file that
    // passed the other tests.
    if (estratta.isSymLink() || !estratta.isFile() || estratta.size() > 64 * 1024 ||
        !QFile::rename(estratta.absoluteFilePath(), lista))
        throw Errore(NumeroErrore::FileNonTrovato,
                     QStringLiteral("Il file LISTA.DAT dell'archivio %1 non è valido. %2")
                         .arg(nativo(archivio), nonEseguito));

    const QString giorno = primaRiga(lista);
    if (ui().message(
            this, MsgIcon::Question, titoloApplicazione(),
            QStringLiteral("Attenzione!!! Questa  procedura  effettua  il ripristino degli "
                           "archivi salvati in data ") +
                giorno +
                QStringLiteral(". Gli archivi correnti verranno sovrascritti ed il loro "
                               "contenuto, incluse le modifiche effettuate dopo la copia, "
                               "andrà perso.") +
                QStringLiteral(" Si è sicuri di voler continuare ?"),
            MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // Called for its check alone, the result being unused: a list with too few or too many items
    // ends the restore before the script runs.
    vociLista(lista);
    if (esterno)
        ui().message(this, MsgIcon::Information, titoloApplicazione(),
                     QStringLiteral("Attenzione! Se si utilizzano floppy disk assicurarsi che nel "
                                    "lettore sia presente il primo disco del set di backup."),
                     MsgButtons::Ok);
    const Archiviatore::Esito esito =
        Archiviatore::eseguiScript(QStringLiteral("ARJREST.BAT"), {sorgente});
    if (!esito.riuscito())
        throw Archiviatore::fallimento(
            esito,
            QStringLiteral("Impossibile estrarre i file dall'archivio %1").arg(nativo(archivio)),
            nonEseguito);
    // Reached only after a successful unpacking. The result tells what was restored, where the
    // replaced files are kept and what was left out, and the message below is made from it.
    const ::Ripristino::Esito fatto = ::Ripristino::installa(archivio);

    QString testo =
        QStringLiteral("Ripristino completato dall'archivio %1 del %2: ripristinati %3.")
            .arg(nativo(archivio), giorno, fatto.ripristinati.join(QStringLiteral(", ")));
    if (!fatto.conservati.isEmpty())
        testo += QStringLiteral(
                     "\nGli archivi sostituiti sono conservati nella cartella %1 fino "
                     "alla prossima copia di sicurezza.")
                     .arg(nativo(fatto.conservati));
    if (!fatto.ignorati.isEmpty())
        testo += QStringLiteral("\nNon sono stati ripristinati: %1.")
                     .arg(fatto.ignorati.join(QStringLiteral(", ")));
    informa(testo);
}
