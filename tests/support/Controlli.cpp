/*
 * Finds controls in a window's object tree and handles modal windows from timers. Searches cover
 * all descendants and end the process when nothing fits, so callers need no null check. The modal
 * helpers only schedule their work and return; it runs when an event loop next turns, normally
 * that of the window opened by the following command.
 */
#include "support/Controlli.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace Controlli {

namespace {

// A doubled "&" stands for a real one, so it is parked as \x01 while the single marks are removed:
// "Sa&lva && esci" becomes "Salva & esci".
QString senzaAcceleratori(QString testo) {
    testo.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    testo.remove(QLatin1Char('&'));
    testo.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return testo;
}

// Actions are not widgets, so they go straight to their text. An object without that property
// gives an empty caption.
QString caption(const QObject* o) {
    if (const auto* w = qobject_cast<const QWidget*>(o); w && !w->accessibleName().isEmpty())
        return w->accessibleName();
    return o->property("text").toString();
}

}  // namespace

QObject* cercaPerNome(const QObject* dove, const QString& nome, const QMetaObject& tipo) {
    // Names may repeat in the tree, so the first object that also has the wanted type is taken.
    const QList<QObject*> figli = dove->findChildren<QObject*>(nome);
    for (QObject* o : figli)
        if (o->metaObject()->inherits(&tipo)) return o;
    qFatal("manca il controllo %s (%s) in %s", qPrintable(nome), tipo.className(),
           qPrintable(dove->objectName()));
}

QObject* cercaPerCaption(const QObject* dove, const QString& testo, const QMetaObject& tipo) {
    const QString cercato = senzaAcceleratori(testo);
    const QList<QObject*> figli = dove->findChildren<QObject*>();
    for (QObject* o : figli)
        if (o->metaObject()->inherits(&tipo) && senzaAcceleratori(caption(o)) == cercato) return o;
    qFatal("manca il controllo \"%s\" (%s) in %s", qPrintable(testo), tipo.className(),
           qPrintable(dove->objectName()));
}

QLineEdit* casella(const QObject* dove, const char* nome) {
    return trova<QLineEdit>(dove, nome);
}

QPushButton* pulsante(const QObject* dove, const char* nome) {
    return trova<QPushButton>(dove, nome);
}

QAction* azione(const QObject* dove, const char* nome) {
    return trova<QAction>(dove, nome);
}

QString etichetta(const QObject* dove, const char* nome) {
    return trova<QLabel>(dove, nome)->text();
}

void suModale(std::function<void(QWidget*)> passi) {
    QTimer::singleShot(0, qApp, [passi = std::move(passi)] {
        // The steps may close and delete the window; the guarded pointer then becomes null and the
        // final close is skipped.
        QPointer<QWidget> modale;
        // The window may not be up when the timer fires, so events are processed for up to five
        // seconds until it is.
        const bool aperta = QTest::qWaitFor(
            [&] { return (modale = QApplication::activeModalWidget()) != nullptr; }, 5000);
        if (!aperta) {
            QTest::qFail("nessuna finestra modale si è aperta", __FILE__, __LINE__);
            return;
        }
        passi(modale);
        if (modale && modale->isVisible()) modale->close();
    });
}

void chiudiModaleSeAperta() {
    // A dialog is ended rather than closed, as some offer no other way out than their own
    // command.
    QTimer::singleShot(0, qApp, [] {
        // Looks once, without waiting: if no modal window is active at that moment, nothing is
        // done.
        QWidget* m = QApplication::activeModalWidget();
        if (auto* d = qobject_cast<QDialog*>(m))
            d->done(QDialog::Rejected);
        else if (m)
            m->close();
    });
}

}  // namespace Controlli
