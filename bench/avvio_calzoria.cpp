// The program's own start routine, ended as soon as its main event loop runs with the main
// window shown. Start-up lets events run on its own (splash, deadlines), so a single zero timer
// would fire there, before the main loop, and the program would never end: the check waits for
// the outermost loop and a visible main window.
#include <QApplication>
#include <QMainWindow>
#include <QThread>
#include <QTimer>

#include "shell/Avvio.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    PreparaApplicazione(app);
    QTimer controllo;
    controllo.setInterval(0);
    QObject::connect(&controllo, &QTimer::timeout, &app, [] {
        if (QThread::currentThread()->loopLevel() != 1) return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow*>(w) && w->isVisible()) {
                QCoreApplication::exit(0);
                return;
            }
    });
    controllo.start();
    return Avvio(app, {});
}
