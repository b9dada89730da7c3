// The column whose new lines come on top: after every insertion what the window shows in the
// table's place, read back from the window's surface, is what a fresh drawing of the table shows,
// and the lines already on screen are moved rather than drawn again.

#include <QHeaderView>
#include <QPaintEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "support/Fixture.h"
#include "support/Schermo.h"
#include "widgets/ColonnaInCima.h"
#include "widgets/DelegatoTesto.h"

namespace {
// Pixels of the viewport painted, summed over the paint events.
class ContaPixel : public QObject {
public:
    qint64 pixel = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
                pixel += qint64(r.width()) * r.height();
        return QObject::eventFilter(o, e);
    }
};
}  // namespace

class TestColonnaInCima : public QObject {
    Q_OBJECT

private slots:
    void schermoSempreGiusto_data() {
        QTest::addColumn<bool>("delegato");
        QTest::newRow("disegno di Qt") << false;
        QTest::newRow("delegato del programma") << true;
    }
    void schermoSempreGiusto() {
        QFETCH(bool, delegato);
        QWidget finestra;
        auto* fila = new QVBoxLayout(&finestra);
        auto* colonna = new ColonnaInCima;
        colonna->horizontalHeader()->hide();
        colonna->horizontalHeader()->setStretchLastSection(true);
        colonna->verticalHeader()->hide();
        colonna->setShowGrid(false);
        colonna->setSelectionBehavior(QAbstractItemView::SelectRows);
        if (delegato) colonna->setItemDelegate(new DelegatoTesto(colonna));
        fila->addWidget(colonna);
        finestra.resize(220, 260);
        finestra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&finestra));
        QWidget* vista = colonna->viewport();
        ContaPixel conta;
        vista->installEventFilter(&conta);

        const auto schermoGiusto = [&]() {
            // A table lays out its lines on a zero timer and paints them a pass later.
            for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
            const QImage schermo = schermoDi(vista);
            const qint64 prima = conta.pixel;  // the fresh drawing is not counted
            const QImage fresca = vista->grab().toImage().convertToFormat(QImage::Format_RGB32);
            conta.pixel = prima;
            return !schermo.isNull() && schermo == fresca;
        };
        int n = 0;
        const auto aggiungi = [&]() {
            ++n;
            colonna->aggiungiInCima(new QTableWidgetItem(QStringLiteral("Riga numero %1").arg(n)));
        };

        aggiungi();
        const int altezza = static_cast<QAbstractItemView*>(colonna)->sizeHintForRow(0);
        colonna->verticalHeader()->setDefaultSectionSize(altezza);
        colonna->verticalHeader()->resizeSection(0, altezza);
        QVERIFY(schermoGiusto());

        // From one line to well past a page: the scroll bar comes in on the way.
        const qint64 primaDellaPagina = conta.pixel;
        for (int i = 0; i < 60; ++i) {
            aggiungi();
            QVERIFY2(schermoGiusto(), qPrintable(QStringLiteral("righe %1").arg(n)));
        }
        QVERIFY(colonna->verticalScrollBar()->isVisible());
        // Redrawn whole at every line that would be 60 viewports; moved, a few (the scroll
        // bar coming in resizes it) and 60 strips.
        const qint64 viewport = qint64(vista->width()) * vista->height();
        QVERIFY2(conta.pixel - primaDellaPagina < 8 * viewport,
                 qPrintable(QStringLiteral("%1 viewport ridisegnati")
                                .arg(double(conta.pixel - primaDellaPagina) / viewport)));

        // Two lines in one pass of the event loop, and a line changed in the same pass.
        aggiungi();
        aggiungi();
        QVERIFY2(schermoGiusto(), "due righe");
        colonna->item(2, 0)->setText(QStringLiteral("Riga cambiata"));
        aggiungi();
        QVERIFY2(schermoGiusto(), "riga cambiata");

        // Scrolled down: the lines in view move down as well.
        colonna->verticalScrollBar()->setValue(10);
        QVERIFY2(schermoGiusto(), "scorsa");
        for (int i = 0; i < 3; ++i) {
            aggiungi();
            QVERIFY2(schermoGiusto(), "scorsa, nuova riga");
        }

        // A selected line goes down with the rest, in view and out of it.
        colonna->setCurrentCell(12, 0);
        for (int i = 0; i < 3; ++i) {
            aggiungi();
            aggiungi();
            QVERIFY2(schermoGiusto(), "selezione");
        }
        QCOMPARE(colonna->currentRow(), 18);
        colonna->verticalScrollBar()->setValue(0);
        aggiungi();
        QVERIFY2(schermoGiusto(), "selezione, in cima");

        // Emptied and filled again.
        colonna->setRowCount(0);
        for (int i = 0; i < 3; ++i) aggiungi();
        QVERIFY2(schermoGiusto(), "di nuovo");
        QCOMPARE(colonna->item(0, 0)->text(), QStringLiteral("Riga numero %1").arg(n));
        QCOMPARE(colonna->rowCount(), 3);
    }
};

CALZORIA_TEST_MAIN(TestColonnaInCima)
#include "tst_colonnaincima.moc"
