// The grids' quick text delegate draws every cell as the standard delegate does: pixel for
// pixel, in every alignment, with the texts it keeps and after a change of font; whatever it
// does not draw itself (selection, a text too wide, a background) comes out the standard way.

#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

#include "support/Fixture.h"
#include "widgets/Allineamento.h"
#include "widgets/DelegatoTesto.h"

namespace {

struct Griglia {
    QStandardItemModel modello{0, 3};
    QTableView vista;
    Griglia() {
        const QList<QStringList> righe = {
            {QStringLiteral("15/12/2026"), QStringLiteral("1.234,50"), QStringLiteral("00042")},
            {QStringLiteral("01/01/2019"), QStringLiteral("0,00"), QStringLiteral("")},
            {QStringLiteral("Scarpa 👟 estiva"), QStringLiteral("-12,00"), QStringLiteral("l'orso")},
            {QStringLiteral("una descrizione troppo lunga per la sua colonna, da accorciare"),
             QStringLiteral("99.999.999,99"), QStringLiteral("حذاء")},
            {QStringLiteral("riga scelta"), QStringLiteral("7,00"), QStringLiteral("x")},
            {QStringLiteral("sfondo"), QStringLiteral("8,00"), QStringLiteral("y")},
        };
        for (const QStringList& r : righe) {
            QList<QStandardItem*> celle;
            for (const QString& t : r) celle << new QStandardItem(t);
            modello.appendRow(celle);
        }
        modello.item(0, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        modello.item(2, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        modello.item(0, 2)->setTextAlignment(Qt::AlignCenter);
        modello.item(5, 0)->setBackground(Qt::yellow);
        modello.item(5, 1)->setForeground(Qt::red);
        vista.setModel(&modello);
        vista.resize(420, 260);
        vista.setColumnWidth(0, 150);
        vista.selectRow(4);
        vista.show();
    }
    QImage disegno(QAbstractItemDelegate* delegato) {
        vista.setItemDelegate(delegato);
        return vista.viewport()->grab().toImage();
    }
};

}  // namespace

class TestDelegatoTesto : public QObject {
    Q_OBJECT

private slots:
    void comeIlDelegatoNormale() {
        Griglia g;
        QVERIFY(QTest::qWaitForWindowExposed(&g.vista));
        QStyledItemDelegate normale;
        DelegatoTesto veloce;
        const QImage atteso = g.disegno(&normale);
        QCOMPARE(g.disegno(&veloce), atteso);
        QCOMPARE(g.disegno(&veloce), atteso);  // from the texts it kept

        QFont grande = g.vista.font();
        grande.setPointSize(grande.pointSize() + 5);
        g.vista.setFont(grande);
        const QImage atteso2 = g.disegno(&normale);
        QVERIFY(atteso2 != atteso);
        for (int volta = 0; volta < 4; ++volta) QCOMPARE(g.disegno(&veloce), atteso2);

        g.vista.setAlternatingRowColors(true);  // drawn by the grid, under the text
        QCOMPARE(g.disegno(&veloce), g.disegno(&normale));

        g.vista.setAlternatingRowColors(false);
        g.vista.setEnabled(false);  // greyed text
        const QImage spenta = g.disegno(&normale);
        for (int volta = 0; volta < 4; ++volta) QCOMPARE(g.disegno(&veloce), spenta);

        // Another background under the cells.
        g.vista.setEnabled(true);
        QPalette tavolozza = g.vista.palette();
        tavolozza.setColor(QPalette::Base, QColor(0xff, 0xf4, 0xd0));
        g.vista.setPalette(tavolozza);
        const QImage crema = g.disegno(&normale);
        for (int volta = 0; volta < 4; ++volta) QCOMPARE(g.disegno(&veloce), crema);
    }

    void allineamentoFisso() {
        Griglia g;
        QVERIFY(QTest::qWaitForWindowExposed(&g.vista));
        // What the delegate that only sets an alignment drew before it drew text itself.
        class AllineamentoNormale : public QStyledItemDelegate {
        protected:
            void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
                QStyledItemDelegate::initStyleOption(o, i);
                o->displayAlignment = Qt::AlignCenter;
            }
        } normale;
        Allineamento centrato(Qt::AlignCenter);
        QCOMPARE(g.disegno(&centrato), g.disegno(&normale));
    }
};

CALZORIA_TEST_MAIN(TestDelegatoTesto)
#include "tst_delegatotesto.moc"
