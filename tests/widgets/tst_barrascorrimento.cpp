// The scroll bar that skips repainting an unchanged picture: what stands on screen after every
// change of range, steps or value is what a fresh drawing of the bar shows, and a list growing by
// a line at a time repaints it seldom.

#include <QPixmap>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "support/ContaEventi.h"
#include "support/Fixture.h"
#include "support/Schermo.h"
#include "widgets/BarraScorrimento.h"

class TestBarraScorrimento : public QObject {
    Q_OBJECT

private slots:
    void schermoSempreGiusto() {
        QWidget finestra;
        auto* fila = new QVBoxLayout(&finestra);
        auto* barra = new BarraScorrimento(Qt::Vertical);
        fila->addWidget(barra);
        finestra.resize(40, 300);
        barra->setRange(0, 0);
        barra->setPageStep(20);
        finestra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&finestra));
        ContaEventi conta(QEvent::Paint);
        barra->installEventFilter(&conta);

        // What the window shows in the bar's place, read back from the window's surface, against
        // the bar drawn afresh.
        int disegni = 0;  // repaints the changes asked for, not counting the fresh drawings
        const auto schermoGiusto = [&]() {
            const int prima = conta.volte;
            QCoreApplication::processEvents();
            disegni += conta.volte - prima;
            const QImage schermo = schermoDi(barra);
            const QImage fresca = barra->grab().toImage().convertToFormat(QImage::Format_RGB32);
            return !schermo.isNull() && schermo == fresca;
        };

        // A list growing by one line at a time, from empty to well past a page.
        for (int n = 1; n <= 200; ++n) {
            barra->setMaximum(n);
            QVERIFY2(schermoGiusto(), qPrintable(QStringLiteral("righe %1").arg(n)));
        }
        // A plain scroll bar repaints 200 times here.
        QVERIFY2(disegni < 120, qPrintable(QString::number(disegni)));

        // Value moves, the end of the range reached and left, steps changed.
        barra->setValue(37);
        QVERIFY2(schermoGiusto(), "valore");
        barra->setValue(barra->maximum());
        QVERIFY2(schermoGiusto(), "in fondo");
        barra->setMaximum(barra->maximum() + 1);  // the value no longer at the end
        QVERIFY2(schermoGiusto(), "oltre la fine");
        barra->setPageStep(60);
        QVERIFY2(schermoGiusto(), "pagina");
        barra->setRange(0, 0);
        QVERIFY2(schermoGiusto(), "vuota");
    }
};

CALZORIA_TEST_MAIN(TestBarraScorrimento)
#include "tst_barrascorrimento.moc"
