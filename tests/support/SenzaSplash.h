#pragma once

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// While it exists, the splash window closes as soon as it shows, so that a test that starts
// the main window does not wait the splash's five seconds every time.
class SenzaSplash : public QObject {
public:
    SenzaSplash() { qApp->installEventFilter(this); }
    ~SenzaSplash() override { qApp->removeEventFilter(this); }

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
