/*
 * Looks up a window's controls by object name or caption, measures whether its texts can be read
 * on their grounds, and drives modal windows. The short finders go through the trova template,
 * which casts what cercaPerNome returns, so the type check made there is what makes the cast
 * valid. The modal helpers only queue a zero timer and return; their work runs once an event loop
 * turns, normally the one the modal window starts.
 */
#include "support/Controlli.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <cmath>

namespace Controlli {

namespace {

QString senzaAcceleratori(QString testo) {
    // A doubled mark stands for a real ampersand, so it is parked as a control character while the
    // single ones go: "&Salva && chiudi" becomes "Salva & chiudi".
    testo.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    testo.remove(QLatin1Char('&'));
    testo.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return testo;
}

QString caption(const QObject* o) {
    if (const auto* w = qobject_cast<const QWidget*>(o); w && !w->accessibleName().isEmpty())
        return w->accessibleName();
    // An object without a text property gives an invalid variant and so an empty string, which
    // matches only an empty caption.
    return o->property("text").toString();
}

}  // namespace

QObject* cercaPerNome(const QObject* dove, const QString& nome, const QMetaObject& tipo) {
    // The search goes down through the descendants at every depth; an object with the right name
    // but another type is passed over.
    const QList<QObject*> figli = dove->findChildren<QObject*>(nome);
    for (QObject* o : figli)
        if (o->metaObject()->inherits(&tipo)) return o;
    qFatal("manca il controllo %s (%s) in %s", qPrintable(nome), tipo.className(),
           qPrintable(dove->objectName()));
}

QObject* cercaPerCaption(const QObject* dove, const QString& testo, const QMetaObject& tipo) {
    // Both sides lose their marks, so a test may write the caption with or without them.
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

namespace {
// The relative luminance of a colour, and the contrast of two (1 to 21).
double luminanza(const QColor& c) {
    const auto lineare = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lineare(c.redF()) + 0.7152 * lineare(c.greenF()) + 0.0722 * lineare(c.blueF());
}
double contrasto(const QColor& a, const QColor& b) {
    const double la = luminanza(a), lb = luminanza(b);
    // The lighter colour goes on top, so the order of the two does not matter: black and white
    // give 1.05 / 0.05 = 21, two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
}  // namespace

QStringList testiIlleggibili(const QWidget* radice) {
    QStringList illeggibili;
    for (const QWidget* w : radice->findChildren<QWidget*>()) {
        // A disabled box is meant to look faint; one hidden on purpose is not seen. Those on
        // a page not shown yet (another tab) count.
        if (!w->isEnabled() || (w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->isHidden()))
            continue;
        QPalette::ColorRole fondo = QPalette::NoRole, testo = QPalette::NoRole;
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
            qobject_cast<const QTextEdit*>(w)) {
            fondo = QPalette::Base;
            testo = QPalette::Text;
        } else if (qobject_cast<const QLabel*>(w) && w->autoFillBackground()) {
            fondo = QPalette::Window;
            testo = QPalette::WindowText;
        }
        // What was given no roles, such as a label that lets its parent's ground show through, is
        // not judged.
        if (fondo == QPalette::NoRole) continue;
        const_cast<QWidget*>(w)->ensurePolished();  // a style sheet's colours are in its palette
        // The Active group is read whatever the window's state, so having the focus or not does
        // not change the result.
        const QColor f = w->palette().color(QPalette::Active, fondo);
        const QColor t = w->palette().color(QPalette::Active, testo);
        // Below 3, the level the guidelines ask of large text, a text is hard to read.
        if (contrasto(f, t) < 3.0)
            illeggibili << QStringLiteral("%1: %2 on %3").arg(w->objectName(), t.name(), f.name());
    }
    return illeggibili;
}

void suModale(std::function<void(QWidget*)> passi) {
    QTimer::singleShot(0, qApp, [passi = std::move(passi)] {
        QPointer<QWidget> modale;
        // qWaitFor keeps events flowing while it polls, so a window that opens after this timer
        // has fired is still found.
        const bool aperta = QTest::qWaitFor(
            [&] { return (modale = QApplication::activeModalWidget()) != nullptr; }, 5000);
        if (!aperta) {
            QTest::qFail("nessuna finestra modale si è aperta", __FILE__, __LINE__);
            return;
        }
        passi(modale);
        // The steps may have closed the window or even deleted it; in the second case the QPointer
        // has become null.
        if (modale && modale->isVisible()) modale->close();
    });
}

void chiudiModaleSeAperta() {
    // A dialog is ended rather than closed, as some offer no other way out than their own
    // command.
    QTimer::singleShot(0, qApp, [] {
        // The look is taken once, without waiting: when no modal window is open at that moment,
        // neither branch runs.
        QWidget* m = QApplication::activeModalWidget();
        if (auto* d = qobject_cast<QDialog*>(m))
            d->done(QDialog::Rejected);
        else if (m)
            m->close();
    });
}

}  // namespace Controlli
