/*
 * Checks the splash window, the version window and the version texts. The splash's outline is
 * tested first as plain arithmetic from formaSplash, then as the mask of a real window. The
 * program line depends on the "About" setting, which therefore has to be written before a Splash
 * is built. The later tests show real windows and wait on their timers, so they take seconds to
 * run.
 */
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "core/Applicazione.h"
#include "core/Impostazioni.h"
#include "shell/InfoVersione.h"
#include "shell/Splash.h"
#include "shell/Versione.h"
#include "support/Controlli.h"
#include "support/Fixture.h"

class TestSplash : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row as well as each plain test, so every row begins from the first
    // settings again.
    void init() {
        Fixture::azzera();
        PrimaImpostazione();
    }
    void cleanup() { VERIFICA_DIALOGHI(); }

    // The shape follows the screen's twips per pixel; halves go to the even neighbour.
    void forma_data() {
        QTest::addColumn<double>("tpp");
        QTest::addColumn<QPoint>("da");
        QTest::addColumn<QPoint>("a");
        QTest::addColumn<QSize>("angolo");
        // In twips the corners are 30, 15 and 6930, 4515, and the curve is 900 wide: 900 / 15 = 60
        // here and 900 / 12 = 75 in the row below. Rounding halves up would turn that row's 2.5
        // into 3.
        QTest::newRow("15") << 15.0 << QPoint(2, 1) << QPoint(462, 301) << QSize(60, 60);
        // 2.5 -> 2, 1.25 -> 1, 577.5 -> 578, 376.25 -> 376.
        QTest::newRow("12") << 12.0 << QPoint(2, 1) << QPoint(578, 376) << QSize(75, 75);
    }
    void forma() {
        QFETCH(double, tpp);
        QFETCH(QPoint, da);
        QFETCH(QPoint, a);
        QFETCH(QSize, angolo);
        const FormaSplash f = formaSplash(tpp, tpp);
        QCOMPARE(f.da, da);
        QCOMPARE(f.a, a);
        QCOMPARE(f.angolo, angolo);
        const QRegion r = f.regione();
        // The corner "a" lies just outside the shape, while QRect includes its bottom right point,
        // hence the 1 taken off. At 15 twips the box runs from (2, 1) to (461, 300).
        QCOMPARE(r.boundingRect(), QRect(da, a - QPoint(1, 1)));
        // Inside the middle, outside the corners' curves, inside along the straight edges.
        QVERIFY(r.contains((da + a) / 2));
        QVERIFY(!r.contains(da));
        QVERIFY(!r.contains(QPoint(a.x() - 1, a.y() - 1)));
        // Integer division: 60 / 8 puts the point 7 pixels in from both edges, still cut off by
        // the curve. A plain rectangle, or corners that are too small, would contain it.
        QVERIFY(!r.contains(da + QPoint(angolo.width() / 8, angolo.height() / 8)));
        QVERIFY(r.contains(QPoint((da.x() + a.x()) / 2, da.y())));
        QVERIFY(r.contains(QPoint(da.x(), (da.y() + a.y()) / 2)));
        QVERIFY(r.contains(da + QPoint(angolo.width() / 2, angolo.height() / 2)));
    }

    void rigaProgramma_data() {
        QTest::addColumn<QString>("about");
        QTest::addColumn<bool>("avvio");
        QTest::addColumn<QString>("riga");
        // The year shows only when the window opens at startup and the setting is "1". A null text
        // stands for the missing setting and must give the same line as "0".
        QTest::newRow("avvio con about")
            << QStringLiteral("1") << true << QStringLiteral("Calzoria 2022");
        QTest::newRow("avvio senza about")
            << QStringLiteral("0") << true << QStringLiteral("Calzoria");
        QTest::newRow("avvio about mancante") << QString() << true << QStringLiteral("Calzoria");
        QTest::newRow("dal menu") << QStringLiteral("1") << false << QStringLiteral("Calzoria");
    }
    void rigaProgramma() {
        QFETCH(QString, about);
        QFETCH(bool, avvio);
        QFETCH(QString, riga);
        ScriviTesto(QStringLiteral("About"), about);
        Splash s(nullptr, avvio);
        QCOMPARE(s.windowTitle(), QStringLiteral("Informazioni su Calzoria"));
        QCOMPARE(Controlli::etichetta(&s, "lblProductName"), riga);
        QCOMPARE(Controlli::etichetta(&s, "lblPlatform"),
                 QStringLiteral("Per sistemi operativi ") + Splash::sistemaOperativo());
        QVERIFY(s.windowFlags() & Qt::FramelessWindowHint);
        // The window is never shown here, so isVisible would be false for any child. isVisibleTo
        // tells whether the button itself has been hidden.
        QVERIFY(!s.findChild<QPushButton*>(QStringLiteral("OK"))->isVisibleTo(&s));
        // One pixel more each way than the shape's far corner (462, 301). An inch is 1440 twips,
        // so 96 dpi gives 1440 / 96 = 15, the value used for the mask below.
        QCOMPARE(s.size(), QSize(463, 302));  // the offscreen screen has 96 dpi
        QCOMPARE(s.mask(), formaSplash(15, 15).regione());
    }

    // Closes itself five seconds after it opens, and follows a drag meanwhile.
    void chiusuraETrascinamento() {
        Splash s(nullptr, true);
        QElapsedTimer tempo;
        // Started before show, so the time measured covers the whole life of the window on screen.
        tempo.start();
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        const QPoint prima = s.pos();
        const QPointF presa(100, 100);
        // The drag uses the right button. The window must follow the global position, since the
        // local one shifts as the window moves.
        QMouseEvent premi(QEvent::MouseButtonPress, presa, s.mapToGlobal(presa), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(&s, &premi);
        // A move event names no button of its own; the one held down goes in the second argument,
        // the set of pressed buttons.
        QMouseEvent muovi(QEvent::MouseMove, presa + QPointF(30, 20),
                          s.mapToGlobal(presa) + QPointF(30, 20), Qt::NoButton, Qt::RightButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&s, &muovi);
        QTRY_COMPARE(s.pos(), prima + QPoint(30, 20));
        // Two seconds beyond the expected five for a slow machine. The check after it catches a
        // window that closes too soon, with 100 ms allowed for a timer firing slightly early.
        QTRY_VERIFY_WITH_TIMEOUT(!s.isVisible(), 7000);
        QVERIFY2(tempo.elapsed() >= 4900, qPrintable(QString::number(tempo.elapsed())));
    }

    void versione() {
        const Versione v = versioneProgramma();
        QCOMPARE(v.maggiore, 2);
        QCOMPARE(v.minore, 5);
        QCOMPARE(v.revisione, 2022);
        QCOMPARE(lineaVersione(v), QStringLiteral("Versione: 2.05.2022"));
        QCOMPARE(testoVersione(v), QStringLiteral("2.05"));
        QCOMPARE(testoRevisione(v), QStringLiteral("2022"));
        // The minor number is padded to two digits and the revision to four. The program's own
        // revision already has four, so only this case shows the second padding: 7 becomes 0007.
        QCOMPARE(lineaVersione({3, 12, 7}), QStringLiteral("Versione: 3.12.0007"));
    }

    void informazioni() {
        InfoVersione w;
        // Building the window must not set the flag; it changes only after the window is shown,
        // and possibly a little later, hence the wait.
        QVERIFY(!GiaAttivato);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(GiaAttivato);
        QCOMPARE(w.windowTitle(), QStringLiteral("Informazioni su Calzoria"));
        QCOMPARE(Controlli::etichetta(&w, "lblTitle"), QStringLiteral("Calzoria"));
        QCOMPARE(Controlli::etichetta(&w, "lblVersion"), QStringLiteral("Versione: 2.05.2022"));
        QCOMPARE(Controlli::etichetta(&w, "lblProgramma"), QStringLiteral(" Programma"));
        QCOMPARE(Controlli::etichetta(&w, "lblVersioneColonna"), QStringLiteral(" Versione"));
        QCOMPARE(Controlli::etichetta(&w, "lblRevisione"), QStringLiteral(" Revisione"));
        // Both names are this test program's own in capitals, so renaming it means changing these
        // two strings.
        QCOMPARE(Controlli::etichetta(&w, "lblEseguibile"), QStringLiteral("TST_SPLASH"));
        QCOMPARE(Controlli::etichetta(&w, "lblGuida"), QStringLiteral("TST_SPLASH.HLP"));
        for (const char* n : {"lblVersioneEseguibile", "lblVersioneGuida"})
            QCOMPARE(Controlli::etichetta(&w, n), QStringLiteral("2.05"));
        for (const char* n : {"lblRevisioneEseguibile", "lblRevisioneGuida"})
            QCOMPARE(Controlli::etichetta(&w, n), QStringLiteral("2022"));
        QCOMPARE(Controlli::etichetta(&w, "lblMotore"), QStringLiteral("SQLite"));
        // Asks the library in use at run time, so a newer SQLite needs no change here.
        QCOMPARE(Controlli::etichetta(&w, "lblVersioneMotore"),
                 QString::fromLatin1(sqlite3_libversion()));
        // The icon blinks once a second.
        QVERIFY(!w.iconaAccesa());
        // Each wait allows half a second more than one blink, enough for one change of state.
        // Seeing it go on and then off again proves the timer repeats.
        QTRY_VERIFY_WITH_TIMEOUT(w.iconaAccesa(), 1500);
        QTRY_VERIFY_WITH_TIMEOUT(!w.iconaAccesa(), 1500);
        // click() runs the connected slots before it returns, so the window can be checked at
        // once.
        w.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QVERIFY(!w.isVisible());
    }
};

// The class with Q_OBJECT lives in a .cpp, so its moc code has to be included after it, as below.
CALZORIA_TEST_MAIN(TestSplash)
#include "tst_splash.moc"
