// The program's own start routine, ended as soon as its main event loop runs with the main
// window shown. Start-up lets events run on its own (splash, deadlines), so a single zero timer
// would fire there, before the main loop, and the program would never end: the check waits for
// the outermost loop and a visible main window. The splash's five seconds are a pause the
// program makes on purpose, not work: the splash closes as soon as it shows, as in the tests.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "shell/Avvio.h"

namespace {
class SenzaSplash : public QObject {
protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override {
        if (evento->type() == QEvent::Show && oggetto->objectName() == QStringLiteral("Splash")) {
            QPointer<QWidget> splash = qobject_cast<QWidget*>(oggetto);
            QTimer::singleShot(0, splash, [splash] {
                if (splash) splash->close();
            });
        }
        return QObject::eventFilter(oggetto, evento);
    }
};
}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    PreparaApplicazione(app);
    SenzaSplash senzaSplash;
    app.installEventFilter(&senzaSplash);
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
