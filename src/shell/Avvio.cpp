#include "shell/Avvio.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTranslator>

#include "core/Applicazione.h"
#include "core/Interaction.h"
#include "shell/Icone.h"
#include "shell/MDIForm1.h"
#include "widgets/QtInteraction.h"
#include "widgets/Stile.h"

void PreparaApplicazione(QApplication& app) {
    QApplication::setOrganizationName(QStringLiteral("Quintavo"));
    QApplication::setApplicationName(titoloApplicazione());
    // The desktop entry's name: the desktop finds the program's icon and menu entry by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("it.quintavo.Calzoria"));
    caricaRisorse();
    installInteraction(std::make_unique<QtInteraction>());
    segnalaErroriDati();
    QApplication::setStyle(new Stile);
    QApplication::setWindowIcon(iconaProgramma());
    // Standard buttons read "Sì", "No", "Annulla" like every other text of the program.
    auto* qt = new QTranslator(&app);
    if (qt->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qt);
}

QString fileIstanza() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The fallback folder may be shared between users, so the user name in the file name keeps
    // their locks apart.
    if (dir.isEmpty()) dir = QDir::tempPath();
    const QString utente = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
    return dir + QStringLiteral("/") + titoloApplicazione() + QLatin1Char('-') + utente +
           QStringLiteral(".lock");
}

int Avvio(QApplication& app, const QStringList& argomenti) {
    QLockFile istanza(fileIstanza());
    istanza.setStaleLockTime(0);  // only a live process holds the program
    // A zero timeout makes tryLock answer at once instead of waiting for the other instance.
    if (!istanza.tryLock(0)) {
        messaggio(QStringLiteral("Una istanza di ") + titoloApplicazione() +
                      QStringLiteral(" è già in esecuzione."),
                  MsgIcon::Error);
        return 1;
    }
    try {
        MDIForm1 principale;
        // False is an ordinary end: the window is not shown and the exit code is 0.
        if (!principale.avvia(argomenti)) return 0;
        principale.show();
        return app.exec();
    } catch (...) {
        return 1;  // any error inside the start routine ends the program
    }
}
