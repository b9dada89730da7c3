/*
 * Gives a test process its own throwaway environment and brings it back to a known state on
 * request. preparaProcesso() must run before QApplication is built, since it sets the variables
 * read at start-up; preparaApplicazione() follows, and dialoghi() may be used only after it.
 */
#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "core/Applicazione.h"
#include "core/Impostazioni.h"
#include "widgets/QtInteraction.h"

namespace Fixture {

namespace {
// Created at the first call and deleted with its contents when the process ends normally.
QTemporaryDir& radice() {
    static QTemporaryDir dir;
    return dir;
}
ScriptedInteraction* gDialoghi = nullptr;
}  // namespace

QDateTime adesso() {
    return QDateTime(QDate(2026, 12, 15), QTime(10, 30, 0));
}

void preparaProcesso() {
    // Settings paths are fixed by Qt at first use, so they are set before anything else.
    const QString root = radice().path();
    QDir().mkpath(root + QStringLiteral("/config"));
    QDir().mkpath(root + QStringLiteral("/programma"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root));
    qputenv("CALZORIA_DIR", QFile::encodeName(root + QStringLiteral("/programma")));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

void preparaApplicazione() {
    QApplication::setOrganizationName(QStringLiteral("Quintavo"));
    QApplication::setApplicationName(titoloApplicazione());
    caricaRisorse();
    auto seam = std::make_unique<ScriptedInteraction>();
    // The pointer is taken before the move, which leaves seam empty; ownership passes to
    // installInteraction() and gDialoghi just observes.
    gDialoghi = seam.get();
    installInteraction(std::move(seam));
    segnalaErroriDati();
    Orologio::fissa(adesso());
    QDir::setCurrent(cartella());
}

ScriptedInteraction& dialoghi() {
    return *gDialoghi;
}

QString cartella() {
    return cartellaProgramma();
}

void azzera() {
    QDir dir(cartella());
    dir.removeRecursively();
    QDir().mkpath(cartella());
    // The old working directory was deleted with the folder, so the process must enter the new one
    // for relative paths to work.
    QDir::setCurrent(cartella());
    QFile::remove(fileImpostazioni());
    Orologio::fissa(adesso());
    GiaAttivato = false;
}

void copiaInCartella(const QString& origine, const QString& nome) {
    // QFile::copy() refuses to overwrite, so an earlier copy is removed first.
    QFile::remove(cartella() + QLatin1Char('/') + nome);
    QFile::copy(origine, cartella() + QLatin1Char('/') + nome);
}

}  // namespace Fixture
