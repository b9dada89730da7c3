// The program's own start routine, ended once its main event loop runs with the main window
// shown and painted (misura::fineAvvio). The splash's five seconds are a pause the program
// makes on purpose, not work: the splash closes as soon as it shows, as in the tests.
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include "Misura.h"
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
    misura::fineAvvio();
    return Avvio(app, {});
}
