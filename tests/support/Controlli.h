#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QLineEdit;
class QPushButton;
class QWidget;

// Finding a window's controls the way a person does, by the object name every control
// carries or by its caption, and answering a window that runs its own modal loop.
namespace Controlli {

// The object whose name this is, of type T, among the children of dove. A control that is not
// there ends the test program at once with its name: no step after it could mean anything.
QObject* cercaPerNome(const QObject* dove, const QString& nome, const QMetaObject& tipo);
// The same by caption: a control's accessible name, else its text ("&" marks ignored).
QObject* cercaPerCaption(const QObject* dove, const QString& caption, const QMetaObject& tipo);

template <class T = QWidget>
T* trova(const QObject* dove, const QString& nome) {
    return static_cast<T*>(cercaPerNome(dove, nome, T::staticMetaObject));
}
template <class T = QWidget>
T* trova(const QObject* dove, const char* nome) {
    return trova<T>(dove, QString::fromUtf8(nome));
}
template <class T = QWidget>
T* perCaption(const QObject* dove, const QString& caption) {
    return static_cast<T*>(cercaPerCaption(dove, caption, T::staticMetaObject));
}

QLineEdit* casella(const QObject* dove, const char* nome);
QPushButton* pulsante(const QObject* dove, const char* nome);
QAction* azione(const QObject* dove, const char* nome);
// The text of the label with this object name.
QString etichetta(const QObject* dove, const char* nome);

// The enabled text boxes and labels under radice, bar those hidden on purpose, whose text stands on
// a ground of too little contrast with it (a ground the label fills itself, or the box's): "name:
// text on ground" for each. Run under a dark palette too, it finds a ground set without its text
// colour.
QStringList testiIlleggibili(const QWidget* radice);

// Runs the steps on the next window that opens in a modal loop of its own, once it is on
// screen, then closes it if the steps left it open, so that a failing step never leaves the
// test waiting. Call it just before the command that opens the window; the test fails when
// no such window opens within a few seconds.
void suModale(std::function<void(QWidget*)> passi);
// Closes the next modal window, if one opens, as soon as it runs its loop.
void chiudiModaleSeAperta();

}  // namespace Controlli

// Fails with the texts under radice that stand on a ground of too little contrast.
#define VERIFICA_LEGGIBILI(radice)                                                          \
    do {                                                                                    \
        const QStringList illeggibili_ = Controlli::testiIlleggibili(radice);               \
        QVERIFY2(illeggibili_.isEmpty(), qPrintable(illeggibili_.join(QLatin1Char('\n')))); \
    } while (false)
