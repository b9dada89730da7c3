// The scrolling body of a window: it takes the whole area while the area holds its minimum
// size, a wrapping label included, and scrolls only below it, the way a frame smaller than the
// window (a small screen, large text) needs.

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "support/Fixture.h"
#include "widgets/AreaScorrevole.h"

class TestAreaScorrevole : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { VERIFICA_DIALOGHI(); }

    void misure_data() {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<bool>("orizzontale");
        QTest::addColumn<bool>("verticale");
        QTest::newRow("grande") << QSize(900, 700) << false << false;
        QTest::newRow("giusta") << QSize(420, 260) << false << false;
        QTest::newRow("bassa") << QSize(900, 120) << false << true;
        QTest::newRow("stretta") << QSize(200, 700) << true << false;
        QTest::newRow("piccola") << QSize(150, 100) << true << true;
    }
    void misure() {
        QFETCH(QSize, area);
        QFETCH(bool, orizzontale);
        QFETCH(bool, verticale);
        AreaScorrevole a;
        auto* corpo = new QWidget;
        auto* v = new QVBoxLayout(corpo);
        auto* testo = new QLabel(QStringLiteral("Un testo lungo che va a capo su più righe quando "
                                                "lo spazio non basta a tenerlo su una sola."),
                                 corpo);
        testo->setWordWrap(true);
        v->addWidget(testo);
        auto* casella = new QLineEdit(corpo);
        casella->setMinimumSize(380, 200);
        v->addWidget(casella);
        a.impostaContenuto(corpo);
        a.resize(area);
        a.show();
        QVERIFY(QTest::qWaitForWindowExposed(&a));
        const QSize minimo = corpo->minimumSizeHint();
        QVERIFY2(minimo.width() <= 420 && minimo.height() <= 260,
                 qPrintable(QStringLiteral("%1x%2").arg(minimo.width()).arg(minimo.height())));
        QTRY_COMPARE(a.horizontalScrollBar()->isVisible(), orizzontale);
        QTRY_COMPARE(a.verticalScrollBar()->isVisible(), verticale);
        // The body fills what the area shows, and never goes below its minimum.
        const QSize vista = a.viewport()->size();
        QCOMPARE(corpo->width(), std::max(vista.width(), minimo.width()));
        QCOMPARE(corpo->height(), std::max(vista.height(), minimo.height()));
        // Every part of it can be brought into sight.
        a.ensureWidgetVisible(casella);
        const QRect r(casella->mapTo(a.viewport(), QPoint(0, 0)), casella->size());
        QVERIFY(r.intersects(a.viewport()->rect()));
    }
};

CALZORIA_TEST_MAIN(TestAreaScorrevole)
#include "tst_areascorrevole.moc"
