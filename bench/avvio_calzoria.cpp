// The program's own start routine, ended as soon as the event loop runs, that is once the
// main window has been shown.
#include <QApplication>
#include <QTimer>

#include "shell/Avvio.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    PreparaApplicazione(app);
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return Avvio(app, {});
}
