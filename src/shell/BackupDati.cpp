/*
 * Drives backup and restore from a modal dialog with four buttons. Esegui is the common entry: it
 * blocks the dialog, checks that the archiver can run and that no job is active, then calls
 * Salvataggio or Ripristino. A backup writes a fresh list file and starts the script with the
 * databases held still. A restore first extracts the list from the archive, asks for confirmation
 * by its date, checks it and reserves the databases. Both return once the script has started; the
 * job owns the held objects until it ends.
 */
#include "shell/BackupDati.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Impostazioni.h"
#include "core/Interaction.h"
#include "data/Backup.h"
#include "data/Connessione.h"
#include "data/FileArchivio.h"
#include "shell/Archiviatore.h"

namespace {

// Error number vociLista throws when the list holds fewer than three items.
constexpr int kInputOltreFine = 62;

const QString kLista = QStringLiteral("LISTA.DAT");

// Removes one separator at most: "/media/disco/" becomes "/media/disco". Ripristino appends
// "/BACKUP.ARJ" to the result, so a separator left here would be doubled.
QString senzaSeparatoreFinale(QString percorso) {
    if (percorso.endsWith(QLatin1Char('/')) || percorso.endsWith(QLatin1Char('\\')))
        percorso.chop(1);
    return percorso;
}

// A missing file is fine; one that exists and cannot be removed throws, so after a normal return
// the path is free.
void elimina(const QString& percorso) {
    if (QFileInfo::exists(percorso) && !QFile::remove(percorso))
        throw Errore(NumeroErrore::AutorizzazioneNegata,
                     QStringLiteral("Impossibile eliminare il file '%1'")
                         .arg(QFileInfo(percorso).fileName()));
}

// The database files of the program folder that exist, by full path.
QStringList archivi() {
    QStringList percorsi;
    // A missing database is skipped, so the callers take hold only of files that are there.
    for (const QString& nome : {Archivio(), FotoArchivio()})
        if (QFileInfo::exists(fileProgramma(nome))) percorsi << fileProgramma(nome);
    return percorsi;
}

// Waits for the archiver to extract the list file. Checked every five seconds, and at once
// when the archiver ends: if it ended without the file, waiting longer would be for ever.
void attendiLista(const QString& lista, const QPointer<Archiviatore::Lavoro>& lavoro,
                  const QString& archivio) {
    while (!QFileInfo::exists(lista)) {
        QCoreApplication::processEvents();
        // The job deletes itself after ending, which turns the QPointer null; a null pointer
        // therefore means ended, just as terminato does.
        if (!lavoro || lavoro->terminato()) {
            // The file may have appeared after the loop's test and before the job ended, so it is
            // looked for once more before this counts as a failure.
            if (QFileInfo::exists(lista)) break;
            throw Errore(NumeroErrore::FileNonTrovato,
                         QStringLiteral("Impossibile leggere il file LISTA.DAT dall'archivio '%1': "
                                        "il ripristino non è stato eseguito. I dettagli sono nel "
                                        "file '%2'")
                             .arg(archivio, QFileInfo(Archiviatore::fileRegistro()).fileName()));
        }
        QEventLoop ciclo;
        QObject::connect(lavoro, &Archiviatore::Lavoro::finito, &ciclo, &QEventLoop::quit);
        QTimer::singleShot(5000, &ciclo, &QEventLoop::quit);
        ciclo.exec();
    }
}

QString primaRiga(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        throw Errore(
            NumeroErrore::FileNonTrovato,
            QStringLiteral("Impossibile leggere il file '%1'").arg(QFileInfo(percorso).fileName()));
    // readLine keeps the line ending, so "05/03/2024\r\n" has to be cut to the bare date before it
    // goes into the question in Ripristino. An empty file gives an empty text.
    QString riga = QString::fromUtf8(f.readLine());
    while (riga.endsWith(QLatin1Char('\n')) || riga.endsWith(QLatin1Char('\r'))) riga.chop(1);
    return riga;
}

}  // namespace

BackupDati::BackupDati(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("BackupDati"));
    setWindowTitle(QStringLiteral("Salvataggio dei dati in archivio..."));
    setModal(true);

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
        // v refers to a table local to the constructor, gone by the time of a click, so the lambda
        // keeps its own copy of the mode.
        const Modo modo = v.modo;
        connect(b, &QToolButton::clicked, this, [this, modo] { Esegui(modo); });
        riga->addWidget(b);
    }

    Uscita_ = new QPushButton(QStringLiteral("Uscita"), this);
    Uscita_->setObjectName(QStringLiteral("cmdUscita"));
    Uscita_->setAccessibleName(QStringLiteral("Uscita"));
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
    // The first pass takes the largest width and the largest height separately: hints of 90x52 and
    // 110x48 give 110x52.
    for (QToolButton* b : std::as_const(pulsanti_)) lato = lato.expandedTo(b->sizeHint());
    for (QToolButton* b : std::as_const(pulsanti_)) b->setFixedSize(lato);
    setFixedSize(sizeHint().expandedTo(QSize(twip(6600), 0)));
    // Subtracting half the dialog's size from the screen's middle gives the top left corner, so
    // the fixed size has to be set before this.
    if (QScreen* schermo = QGuiApplication::primaryScreen())
        move(schermo->geometry().center() - rect().center());
}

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
    // Being in this list is what lets the constructor's sizing loops and abilita reach the button.
    pulsanti_ << b;
    return b;
}

QStringList BackupDati::maschere() {
    // QProcess passes arguments without shell expansion, so the script receives these masks as
    // written and not as lists of matching files.
    return {QStringLiteral("*."), QStringLiteral("*.m??"), QStringLiteral("*.dat"),
            QStringLiteral("*.rpt"), QStringLiteral("*.fms")};
}

void BackupDati::PreparaLista() {
    const QString lista = fileProgramma(kLista);
    elimina(lista);
    elimina(fileProgramma(QStringLiteral("Lista.lst")));
    QFile f(lista);
    const QByteArray riga =
        Orologio::oggi().toString(QStringLiteral("dd/MM/yyyy")).toLatin1() + "\r\n";
    // flush belongs to the test because write may only fill a buffer; a full disk could otherwise
    // pass unnoticed here.
    if (!f.open(QIODevice::WriteOnly) || f.write(riga) != riga.size() || !f.flush())
        throw Errore(NumeroErrore::AccessoPercorso,
                     QStringLiteral("Impossibile scrivere il file '%1'").arg(kLista));
}

// Commas and line ends both separate items. "05/03/2024\r\nX\r\nA,B\r\n" splits into 05/03/2024,
// X, A and B; four items pass the check and A and B are returned.
QStringList BackupDati::vociLista(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        throw Errore(
            NumeroErrore::FileNonTrovato,
            QStringLiteral("Impossibile leggere il file '%1'").arg(QFileInfo(percorso).fileName()));
    QString testo = QString::fromUtf8(f.readAll());
    testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    testo.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Without this the closing line end would add an empty item to the count.
    if (testo.endsWith(QLatin1Char('\n'))) testo.chop(1);
    QStringList voci;
    if (!testo.isEmpty())
        for (const QString& voce : testo.split(QRegularExpression(QStringLiteral("[,\n]"))))
            voci << voce.trimmed();
    // The date and the second item count towards both limits: 3 to 22 items pass, so 1 to 20 are
    // returned. An empty item between two commas counts as well, while an empty file has none and
    // fails here.
    if (voci.size() < 3) throw Errore(kInputOltreFine);
    if (voci.size() > 22) throw Errore(NumeroErrore::IndiceFuoriIntervallo);
    return voci.mid(2);
}

void BackupDati::leggiPercorsi() {
    txtEsterno_->setText(senzaSeparatoreFinale(LeggiTesto(QStringLiteral("Path Esterno"))));
    txtInterno_->setText(senzaSeparatoreFinale(LeggiTesto(QStringLiteral("Path Interno"))));
}

void BackupDati::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    leggiPercorsi();
}

void BackupDati::changeEvent(QEvent* evento) {
    QDialog::changeEvent(evento);
    // The paths are read again when the window becomes active, so settings changed in the meantime
    // show without reopening the dialog.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow()) leggiPercorsi();
}

void BackupDati::abilita(bool si) {
    for (QToolButton* b : std::as_const(pulsanti_)) b->setEnabled(si);
    // Uscita has to be disabled too: its click goes to accept, which the occupato_ tests in reject
    // and closeEvent do not cover.
    Uscita_->setEnabled(si);
}

void BackupDati::reject() {
    // Escape ends up here. The dialog must stay open while Esegui is at work, because the nested
    // event loops return into its methods.
    if (!occupato_) QDialog::reject();
}

void BackupDati::closeEvent(QCloseEvent* evento) {
    if (occupato_)
        evento->ignore();
    else
        QDialog::closeEvent(evento);
}

void BackupDati::avviso(const QString& testo) {
    ui().message(this, MsgIcon::Exclamation, titoloApplicazione(), testo, MsgButtons::Ok);
}

void BackupDati::Esegui(Modo modo) {
    // Message boxes and the wait in attendiLista process events, so a second call could arrive
    // before the first has returned; it is dropped.
    if (occupato_) return;
    occupato_ = true;
    abilita(false);
    // A shared pointer built from null with a deleter still runs that deleter, so the buttons come
    // back on every way out, early return and exception included. It spans this call only: the
    // script may run on afterwards, and the inCorso test below stops the next click in that case.
    const std::shared_ptr<void> fine(nullptr, [this](void*) {
        occupato_ = false;
        abilita(true);
    });
    try {
        // Nothing starts when the archiver cannot run.
        Archiviatore::verificaDisponibile();
        if (Archiviatore::inCorso()) {
            avviso(
                QStringLiteral("È ancora in corso un salvataggio o un ripristino dei dati. "
                               "Attendere che termini e riprovare."));
            return;
        }
        switch (modo) {
            case CopieEsterne:
            case CopieInterne:
                Salvataggio(modo == CopieEsterne);
                break;
            case RipristinoEsterne:
            case RipristinoInterne:
                Ripristino(modo == RipristinoEsterne);
                break;
        }
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
}

void BackupDati::Salvataggio(bool esterno) {
    // Fetched first, so that a missing script throws before the list file is replaced.
    const QString batch = Archiviatore::fileBatch(QStringLiteral("ARJBACK.BAT"));
    const QString destinazione = esterno ? txtEsterno_->text() : txtInterno_->text();
    PreparaLista();
    if (esterno)
        ui().message(this, MsgIcon::Information, titoloApplicazione(),
                     QStringLiteral("Inserire il disco nel drive \"") + destinazione +
                         QStringLiteral("\" e premere OK per continuare."),
                     MsgButtons::Ok);
    // The files stay as they are until the archiver has read them, even if a window writes.
    QList<std::shared_ptr<void>> fermi;
    for (const QString& percorso : archivi())
        fermi << std::make_shared<Backup::LetturaFerma>(percorso);
    // The holds move into the job and outlive this method: Lavoro::fine releases them, or avvia's
    // own clean-up if the script does not start.
    Archiviatore::avvia(Archiviatore::interprete(), QStringList{batch, destinazione} + maschere(),
                        std::move(fermi));
}

void BackupDati::Ripristino(bool esterno) {
    for (const QString& nome : {Archivio(), FotoArchivio()}) {
        // One open connection to either database is enough to refuse, before the disk is asked for
        // or anything is extracted.
        if (Connessione::aperteSu(fileProgramma(nome)) > 0) {
            avviso(
                QStringLiteral("Prima di eseguire il ripristino chiudere tutte le finestre "
                               "gestione dati."));
            return;
        }
    }
    const QString batch = Archiviatore::fileBatch(QStringLiteral("ARJREST.BAT"));
    const QString sorgente = esterno ? txtEsterno_->text() : txtInterno_->text();
    const QString archivio = sorgente + QStringLiteral("/BACKUP.ARJ");
    if (esterno) {
        ui().message(this, MsgIcon::Information, titoloApplicazione(),
                     QStringLiteral("Inserire il disco nel drive ") + sorgente +
                         QStringLiteral(" e premere OK per continuare."),
                     MsgButtons::Ok);
        // An internal copy has no such test: if its archive yields no list, the error comes from
        // attendiLista instead.
        if (!QFileInfo::exists(archivio)) {
            avviso(QStringLiteral("Attenzione!! E' stato inserito un disco errato."));
            return;
        }
    }
    const QString lista = fileProgramma(kLista);
    // Must come before the extraction. attendiLista looks only at whether the file exists, so an
    // old list would satisfy it at once and the question would show the wrong date.
    elimina(lista);
    const QPointer<Archiviatore::Lavoro> estrazione = Archiviatore::avvia(
        Archiviatore::programma(), {QStringLiteral("E"), QStringLiteral("-Y"), QStringLiteral("-V"),
                                    archivio, cartellaProgramma(), kLista});
    attendiLista(lista, estrazione, archivio);
    Attendi(1);

    const QString giorno = primaRiga(lista);
    // The databases are not reserved yet and the script has not started, so any answer but Yes can
    // simply return.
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
    // Called for its checks alone: a list outside 3 to 22 items throws here and the restore script
    // never starts.
    vociLista(lista);
    if (esterno)
        ui().message(this, MsgIcon::Information, titoloApplicazione(),
                     QStringLiteral("Attenzione! Se si utilizzano floppy disk assicurarsi che nel "
                                    "lettore sia presente il primo disco del set di backup."),
                     MsgButtons::Ok);
    // Reserved until the restore ends: no window reads a file half written, and no journal
    // of the old file is left to be applied to the restored one.
    QList<std::shared_ptr<void>> riservati;
    // If a reservation throws, the ones already made are released as the list unwinds, and the
    // script is not started.
    for (const QString& percorso : archivi())
        riservati << std::make_shared<FileArchivio::UsoEsclusivo>(percorso);
    Archiviatore::avvia(Archiviatore::interprete(), {batch, sorgente}, std::move(riservati));
}
