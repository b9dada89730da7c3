/*
 * Runs outside commands in the background and tracks them until they end. avvia logs the command
 * line, starts the process with its output going to the same log and lists the Lavoro; when the
 * process finishes, fine takes the job off that list and announces it. inCorso and attendiFine
 * only read the list. Endings arrive as Qt signals, so events must be processed for a job to leave
 * it.
 */
#include "shell/Archiviatore.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "core/Applicazione.h"
#include "core/Errori.h"

namespace Archiviatore {

namespace {

// Commands still running. Never emptied at the end of the program: a backup that is being
// written goes on to its end rather than being killed.
QList<Lavoro*>& lavori() {
    static auto* elenco = new QList<Lavoro*>;
    return *elenco;
}

// Serves the log line only; the process gets its arguments unquoted. An empty argument becomes "",
// and a "b" c becomes "a \"b\" c".
QString virgolettato(const QString& argomento) {
    if (!argomento.isEmpty() && !argomento.contains(QLatin1Char(' ')) &&
        !argomento.contains(QLatin1Char('"')))
        return argomento;
    return QLatin1Char('"') + QString(argomento).replace(QLatin1Char('"'), QStringLiteral("\\\"")) +
           QLatin1Char('"');
}

}  // namespace

QString programma() {
    return QStandardPaths::findExecutable(QStringLiteral("arj"));
}

QString interprete() {
    return QStringLiteral("/bin/sh");
}

QString fileRegistro() {
    return fileProgramma(QStringLiteral("Archiviazione.log"));
}

QString fileBatch(const QString& nome) {
    const QString percorso = fileProgramma(nome);
    // A copy already in the folder wins, so changes made to it are kept.
    if (QFileInfo::exists(percorso)) return percorso;
    if (!QFile::copy(QStringLiteral(":/") + nome, percorso))
        throw Errore(NumeroErrore::FileNonTrovato,
                     QStringLiteral("Impossibile trovare il file '%1' nella cartella del programma")
                         .arg(nome));
    // The shipped copy comes read-only from the resources; the shop may edit its own.
    QFile(percorso).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                   QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return percorso;
}

void verificaDisponibile() {
    if (programma().isEmpty())
        throw Errore(NumeroErrore::FileNonTrovato,
                     QStringLiteral("Impossibile trovare il programma di archiviazione ARJ (arj). "
                                    "Installarlo e riprovare"));
    if (!QFileInfo(interprete()).isExecutable())
        throw Errore(
            NumeroErrore::FileNonTrovato,
            QStringLiteral("Impossibile trovare l'interprete dei comandi '%1'").arg(interprete()));
}

void Lavoro::fine(int codice) {
    if (terminato_) return;
    terminato_ = true;
    codice_ = codice;
    // Held objects are released and the job leaves the list before finito goes out, so a slot
    // finds the files free and inCorso no longer counts this job. Deletion is deferred because
    // this runs inside a signal of the child process.
    trattenuti_.clear();
    lavori().removeOne(this);
    emit finito();
    deleteLater();
}

Lavoro* avvia(const QString& programma, const QStringList& argomenti,
              QList<std::shared_ptr<void>> trattenuti) {
    const QString registro = fileRegistro();
    {
        // The log is closed at the end of this block, before the process opens it for appending,
        // so the command line comes ahead of its output.
        QFile log(registro);
        if (log.open(QIODevice::Append | QIODevice::Text)) {
            QStringList riga{virgolettato(programma)};
            for (const QString& a : argomenti) riga << virgolettato(a);
            log.write(QStringLiteral("\n[%1] %2\n")
                          .arg(Orologio::adesso().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                               riga.join(QLatin1Char(' ')))
                          .toUtf8());
        }
    }
    auto* lavoro = new Lavoro;
    lavoro->trattenuti_ = std::move(trattenuti);
    auto* p = new QProcess(lavoro);
    lavoro->processo_ = p;
    p->setProgram(programma);
    p->setArguments(argomenti);
    p->setWorkingDirectory(cartellaProgramma());
    p->setStandardInputFile(QProcess::nullDevice());
    p->setStandardOutputFile(registro, QIODevice::Append);
    p->setStandardErrorFile(registro, QIODevice::Append);
    QObject::connect(p, &QProcess::finished, lavoro,
                     [lavoro](int codice, QProcess::ExitStatus) { lavoro->fine(codice); });
    p->start();
    // On failure the reason is read first, because deleting the job also destroys the process. The
    // held objects go with it, and the list never saw the job.
    if (!p->waitForStarted(10000)) {
        const QString motivo = p->errorString();
        delete lavoro;
        throw Errore(NumeroErrore::FileNonTrovato,
                     QStringLiteral("Impossibile avviare '%1': %2")
                         .arg(QFileInfo(programma).fileName(), motivo));
    }
    lavori().append(lavoro);
    return lavoro;
}

bool inCorso() {
    return !lavori().isEmpty();
}

bool attendiFine(int millisecondi) {
    QDeadlineTimer scadenza(millisecondi);
    while (inCorso() && !scadenza.hasExpired()) {
        QEventLoop ciclo;
        QObject::connect(lavori().first(), &Lavoro::finito, &ciclo, &QEventLoop::quit);
        // Wakes at least every 200 ms to look at the deadline: with 450 ms left the waits are
        // about 200, 200 and 50.
        QTimer::singleShot(std::max<qint64>(1, std::min<qint64>(200, scadenza.remainingTime())),
                           &ciclo, &QEventLoop::quit);
        ciclo.exec();
    }
    return !inCorso();
}

}  // namespace Archiviatore
