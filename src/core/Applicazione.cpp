/*
 * Settles where the program's files are, registers the built-in resources and supplies the clock.
 * cartellaProgramma works the folder out anew at each call, and the functions that look for or
 * create files build on it, so a change of CALZORIA_DIR counts from the next call. A moment set
 * with fissa is what adesso and oggi return until libera drops it.
 */
#include "core/Applicazione.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/Errori.h"

bool GiaAttivato = false;

// The resources live in a static library, so they are registered by hand.
static void registraRisorse() {
    // Q_INIT_RESOURCE must not be used inside a namespace, so this function is static and stays
    // out of the unnamed one.
    Q_INIT_RESOURCE(resources);
}

void caricaRisorse() {
    // The initialiser of a local static runs once, so later calls cost nothing; the comma
    // expression only supplies a value to store.
    static const bool fatto = (registraRisorse(), true);
    Q_UNUSED(fatto);
}

QString titoloApplicazione() {
    return QStringLiteral("Calzoria");
}

namespace {

// The names in the folder equal to name but for the case of their letters.
QStringList omonimi(const QString& cartella, const QString& name) {
    QStringList trovati;
    const QStringList tutti =
        QDir(cartella).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& n : tutti)
        if (n.compare(name, Qt::CaseInsensitive) == 0) trovati << n;
    return trovati;
}

}  // namespace

QString cartellaProgramma() {
    QString folder = qEnvironmentVariable("CALZORIA_DIR");
    if (folder.isEmpty()) {
        const QString exeDir = QCoreApplication::applicationDirPath();
        // The case of the letters is ignored here too: an "ARCHIVIO.MDB" beside the executable
        // also makes a portable install.
        if (!exeDir.isEmpty() && !omonimi(exeDir, QStringLiteral("Archivio.mdb")).isEmpty())
            folder = exeDir;
    }
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir::cleanPath(QDir(folder).absolutePath());
}

QString fileProgramma(const QString& name) {
    return cartellaProgramma() + QLatin1Char('/') + name;
}

bool copiaLogoFornito() {
    // Without this the path ":/logo.png" might not exist yet.
    caricaRisorse();
    const QString logo = fileProgramma(QStringLiteral("logo"));
    if (QFileInfo::exists(logo)) return true;
    if (!QFile::copy(QStringLiteral(":/logo.png"), logo)) return false;
    // The resources' copy comes read-only.
    QFile(logo).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return true;
}

QString trovaFileProgramma(const QString& name) {
    const QString cartella = cartellaProgramma();
    QStringList trovati = omonimi(cartella, name);
    if (trovati.size() > 1) {
        trovati.sort();
        throw Errore(
            NumeroErrore::FileEsistente,
            QStringLiteral("Nella cartella del programma ci sono %1 file con il nome %2 "
                           "scritto in modi diversi (%3): il programma non ne usa "
                           "nessuno. Lasciare nella cartella solo quello con i dati del "
                           "negozio, spostando gli altri in un'altra cartella, e "
                           "ripetere l'operazione")
                .arg(QString::number(trovati.size()), name, trovati.join(QStringLiteral(", "))));
    }
    // The spelling found on disk wins, as a case-sensitive file system would not open the file
    // under the other one.
    return cartella + QLatin1Char('/') + (trovati.isEmpty() ? name : trovati.first());
}

namespace {
std::optional<QDateTime>& fixedNow() {
    static std::optional<QDateTime> when;
    return when;
}
}  // namespace

namespace Orologio {
QDateTime adesso() {
    return fixedNow() ? *fixedNow() : QDateTime::currentDateTime();
}
QDate oggi() {
    return adesso().date();
}
void fissa(const QDateTime& when) {
    fixedNow() = when;
}
void libera() {
    fixedNow().reset();
}
}  // namespace Orologio
