/*
 * Runs the ARJ archiver and the program's shell scripts as child processes and turns their results
 * into data or Italian error messages. Listing and scripts both pass through esegui, which logs
 * the command, gathers the output and waits in a nested event loop. A failed exit comes back in
 * the Esito, and fallimento makes it an Errore for the caller to throw. A running count lets code
 * called from that event loop find out that a command is still at work.
 */
#include "shell/Archiviatore.h"

#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "core/Applicazione.h"

namespace Archiviatore {

namespace {

// A count and not a flag, since an event handled during the wait may start a second command inside
// the first. It is a plain int, so esegui must stay on one thread.
int attivi = 0;

// For the log line only; the process gets its arguments as a list and needs no quoting. An empty
// argument shows as "" so that it stays visible.
QString virgolettato(const QString& argomento) {
    if (!argomento.isEmpty() && !argomento.contains(QLatin1Char(' ')) &&
        !argomento.contains(QLatin1Char('"')))
        return argomento;
    return QLatin1Char('"') + QString(argomento).replace(QLatin1Char('"'), QStringLiteral("\\\"")) +
           QLatin1Char('"');
}

// The archiver's own exit codes (its manual), the shell's for a command it cannot find or
// run, and the scripts' own.
QString perche(const Esito& e) {
    // The signal is tested before the code because esegui may set both: an exit code of 137 also
    // carries signal 9, and the signal explains more.
    if (e.segnale > 0)
        return QStringLiteral(
                   "il programma di archiviazione si è interrotto improvvisamente "
                   "(segnale %1)")
            .arg(e.segnale);
    if (e.segnale < 0)
        return QStringLiteral("il programma di archiviazione si è interrotto improvvisamente");
    const QByteArray uscita = e.uscita.toLower();
    switch (e.codice) {
        case 1:
            return QStringLiteral("alcuni file non sono stati trovati");
        case 2:
            return QStringLiteral("il programma di archiviazione ha incontrato un errore grave");
        case 3:
            return QStringLiteral(
                "l'archivio è danneggiato (i controlli di integrità non "
                "tornano)");
        case 5:
            // Code 5 stands for write errors in general, so the output, put in lower case above,
            // is searched to tell a full disk apart.
            if (uscita.contains("no space left") || uscita.contains("disk full"))
                return QStringLiteral("il disco è pieno");
            return QStringLiteral("errore di scrittura sul disco");
        case 6:
            return QStringLiteral(
                "l'archivio o uno dei file non si può aprire (manca o non è "
                "leggibile)");
        case 9:
            return QStringLiteral("il file non è un archivio ARJ");
        case 65:
            return QStringLiteral("nella cartella del programma non c'è nessun file da salvare");
        case 126:
            return QStringLiteral("il programma di archiviazione ARJ non può essere eseguito");
        case 127:
            return QStringLiteral("il programma di archiviazione ARJ (arj) non è installato");
        default:
            return QStringLiteral("il programma di archiviazione è terminato con il codice %1")
                .arg(e.codice);
    }
}

}  // namespace

QString programma() {
    // Searched again at each call and empty when arj is not on the path, which is what
    // verificaDisponibile tests.
    return QStandardPaths::findExecutable(QStringLiteral("arj"));
}

QString interprete() {
    return QStringLiteral("/bin/sh");
}

QString fileRegistro() {
    return fileProgramma(QStringLiteral("Archiviazione.log"));
}

// Meant to be called before the work starts: elenca hands programma() to esegui without checking
// it for an empty path.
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

// Returns once the program has ended, with standard output and errors together in the Esito. It
// throws when the program cannot be started; a non-zero exit is left for the caller to judge.
Esito esegui(const QString& programma, const QStringList& argomenti) {
    QFile registro(fileRegistro());
    // Without a log the work is still done; only its details are not kept.
    if (registro.open(QIODevice::Append)) {
        QStringList riga{virgolettato(programma)};
        // An argument with line breaks, such as the whole script text from eseguiScript, is logged
        // as "..." to keep the command on one line.
        for (const QString& a : argomenti)
            riga << (a.contains(QLatin1Char('\n')) ? QStringLiteral("...") : virgolettato(a));
        registro.write(QStringLiteral("\n[%1] %2\n")
                           .arg(Orologio::adesso().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                                riga.join(QLatin1Char(' ')))
                           .toUtf8());
        registro.flush();
    }
    Esito esito;
    QProcess p;
    p.setProgram(programma);
    p.setArguments(argomenti);
    p.setWorkingDirectory(cartellaProgramma());
    // A program that asks a question reads an end of file instead of waiting for an answer nobody
    // can give.
    p.setStandardInputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Each piece goes to the result and to the log, flushed at once so that the log can be
    // followed while the command runs.
    const auto leggi = [&] {
        const QByteArray dati = p.readAllStandardOutput();
        esito.uscita += dati;
        if (registro.isOpen()) {
            registro.write(dati);
            registro.flush();
        }
    };
    QObject::connect(&p, &QProcess::readyReadStandardOutput, leggi);
    p.start();
    if (!p.waitForStarted(10000)) {
        throw Errore(NumeroErrore::FileNonTrovato,
                     QStringLiteral("Impossibile avviare '%1': %2")
                         .arg(QFileInfo(programma).fileName(), p.errorString()));
    }
    // Counted after the start has succeeded, so the throw above cannot leave the count too high.
    ++attivi;
    if (p.state() != QProcess::NotRunning) {
        // Followed to its end: the windows repaint, the user waits.
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
        QEventLoop ciclo;
        QObject::connect(&p, &QProcess::finished, &ciclo, &QEventLoop::quit);
        // If the process has already ended, its finished signal is gone and the loop would have
        // nothing to stop it.
        if (p.state() != QProcess::NotRunning) ciclo.exec();
        QGuiApplication::restoreOverrideCursor();
    }
    p.waitForFinished(-1);
    --attivi;
    // Collects what was still buffered at the end; without it the last lines could be missing from
    // the result.
    leggi();
    if (p.exitStatus() == QProcess::CrashExit) {
        // A crash without a usable number becomes -1, which perche words without naming a signal.
        esito.segnale = p.exitCode() > 0 ? p.exitCode() : -1;
    } else {
        esito.codice = p.exitCode();
        // A shell tells a command killed by a signal as 128 and the signal's number.
        if (esito.codice > 128 && esito.codice < 128 + 65) esito.segnale = esito.codice - 128;
    }
    return esito;
}

QByteArray testoScript(const QString& nome) {
    // The scripts are Qt resources, read from inside the program and not from its folder.
    QFile f(QStringLiteral(":/") + nome);
    if (!f.open(QIODevice::ReadOnly))
        throw Errore(NumeroErrore::FileNonTrovato,
                     QStringLiteral("Impossibile trovare il programma di comandi '%1'").arg(nome));
    return f.readAll();
}

Esito eseguiScript(const QString& nome, const QStringList& argomenti) {
    // "sh -c TEXT NAME ARGS": the text runs with NAME as $0 and ARGS as $1...
    return esegui(
        interprete(),
        QStringList{QStringLiteral("-c"), QString::fromUtf8(testoScript(nome)), nome} + argomenti);
}

// Builds the error without throwing it. cosa and conseguenza are put in without a final full stop,
// since the message adds its own punctuation.
Errore fallimento(const Esito& esito, const QString& cosa, const QString& conseguenza) {
    const bool pieno = !esito.segnale && esito.codice == 5;
    const int numero = pieno                 ? NumeroErrore::DiscoPieno
                       : esito.codice == 127 ? NumeroErrore::FileNonTrovato
                                             : NumeroErrore::ErroreIO;
    return Errore(numero,
                  QStringLiteral("%1: %2. %3. I dettagli sono nel file %4 della cartella "
                                 "del programma")
                      .arg(cosa, perche(esito), conseguenza, QFileInfo(fileRegistro()).fileName()));
}

QList<Membro> elenca(const QString& archivio) {
    const Esito esito = esegui(
        programma(), {QStringLiteral("v"), QStringLiteral("-y"), QStringLiteral("-i"), archivio});
    if (!esito.riuscito())
        throw fallimento(esito,
                         QStringLiteral("Impossibile leggere l'archivio %1")
                             .arg(QDir::toNativeSeparators(archivio)),
                         QStringLiteral("Nessun file è stato modificato"));
    // A name on a line of its own after its number ("001) Archivio.mdb"), then a line with
    // the version, the system, the size ... and the attributes (a link's begin with "u").
    static const QRegularExpression kNome(QStringLiteral("^(\\d{3,})\\) (.+)$"));
    // Group 1 is the original size and group 2 the attributes. In "11 UNIX 12345 6789 0.550
    // 24-01-01 10:00:00 -rw-r--r--" they are 12345 and "-rw-r--r--".
    static const QRegularExpression kDati(
        QStringLiteral("^\\s*\\d+\\s+\\S+\\s+(\\d+)\\s+\\d+\\s+\\S+\\s+\\S+\\s+\\S+\\s+(\\S+)"));
    QList<Membro> membri;
    const QList<QByteArray> righe = esito.uscita.split('\n');
    // Stopping one line early guarantees that the line after a name exists.
    for (qsizetype i = 0; i + 1 < righe.size(); ++i) {
        const QString riga = QString::fromLocal8Bit(righe.at(i)).remove(QLatin1Char('\r'));
        const QRegularExpressionMatch nome = kNome.match(riga);
        if (!nome.hasMatch()) continue;
        const QRegularExpressionMatch dati =
            kDati.match(QString::fromLocal8Bit(righe.at(i + 1)).remove(QLatin1Char('\r')));
        // A line that merely looks like a name is dropped, and the one after it is still tried as
        // a name.
        if (!dati.hasMatch()) continue;
        const QString attributi = dati.captured(2);
        // The last value is false for links and directories, whose attributes begin with "u" and
        // "d".
        membri << Membro{
            nome.captured(2), dati.captured(1).toLongLong(),
            !attributi.startsWith(QLatin1Char('u')) && !attributi.startsWith(QLatin1Char('d'))};
        // Steps over the data line just used.
        ++i;
    }
    return membri;
}

bool inCorso() {
    return attivi > 0;
}

}  // namespace Archiviatore
