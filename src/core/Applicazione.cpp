#include "core/Applicazione.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

bool GiaAttivato = false;

// The resources live in a static library, so they are registered by hand.
static void registraRisorse() {
    Q_INIT_RESOURCE(resources);
}

void caricaRisorse() {
    static const bool fatto = (registraRisorse(), true);
    Q_UNUSED(fatto);
}

QString titoloApplicazione() {
    return QStringLiteral("Calzoria");
}

QString cartellaProgramma() {
    QString folder = qEnvironmentVariable("CALZORIA_DIR");
    if (folder.isEmpty()) {
        const QString exeDir = QCoreApplication::applicationDirPath();
        if (!exeDir.isEmpty() && QFileInfo::exists(exeDir + QStringLiteral("/Archivio.mdb")))
            folder = exeDir;
    }
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir::cleanPath(QDir(folder).absolutePath());
}

QString fileProgramma(const QString& name) {
    return cartellaProgramma() + QLatin1Char('/') + name;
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
