// The table that fills its grid lines: drawn in full, scrolled, with hidden rows and columns,
// a selection, few rows or none, and repainted in part on screen, it shows the same pixels as a
// plain table over the same model.

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include "support/Fixture.h"
#include "support/Schermo.h"
#include "widgets/DelegatoTesto.h"
#include "widgets/TabellaGriglia.h"

namespace {
// Rendering through grab() repaints the whole widget afresh, so stale pixels on screen cannot show
// up here. The common RGB32 format leaves only colours to compare.
QImage immagine(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
}  // namespace

class TestTabellaGriglia : public QObject {
    Q_OBJECT

private slots:
    void comeLaTabellaDiQt_data() {
        QTest::addColumn<int>("righe");
        QTest::addColumn<bool>("delegato");
        QTest::newRow("molte righe") << 60 << false;
        QTest::newRow("molte righe, delegato del programma") << 60 << true;
        QTest::newRow("poche righe") << 3 << false;
        // With no rows, only the first comparison runs.
        QTest::newRow("nessuna riga") << 0 << false;
    }
    void comeLaTabellaDiQt() {
        QFETCH(int, righe);
        QFETCH(bool, delegato);
        QStandardItemModel modello(righe, 4);
        for (int r = 0; r < righe; ++r)
            for (int c = 0; c < 4; ++c)
                modello.setItem(r, c, new QStandardItem(QStringLiteral("r%1 c%2").arg(r).arg(c)));
        QWidget finestra;
        auto* fila = new QHBoxLayout(&finestra);
        auto* nostra = new TabellaGriglia;
        auto* qt = new QTableView;
        // Both views share one model but keep separate selections, scroll positions and hidden
        // sections, so each later step has to be applied to both. The cast gives the list a single
        // element type.
        for (QTableView* t : {static_cast<QTableView*>(nostra), qt}) {
            t->setModel(&modello);
            t->setSelectionBehavior(QAbstractItemView::SelectRows);
            t->setFocusPolicy(Qt::NoFocus);  // the same look: neither has the focus
            if (delegato) t->setItemDelegate(new DelegatoTesto(t));
            // Four columns of 70 make 280 pixels, while each table gets less than half of the
            // 500-pixel window, so there is something to scroll sideways.
            t->horizontalHeader()->setDefaultSectionSize(70);
            fila->addWidget(t);
        }
        finestra.resize(500, 300);
        finestra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&finestra));

        // Returns a bool instead of asserting, because a QVERIFY in here would leave only the
        // lambda and not the test.
        const auto uguali = [&](const char* caso) {
            const QImage a = immagine(nostra->viewport());
            const QImage b = immagine(qt->viewport());
            if (a != b) {
                QWARN(caso);
                return false;
            }
            return true;
        };
        const auto entrambe = [&](auto passo) {
            passo(static_cast<QTableView*>(nostra));
            passo(qt);
            // Several passes, since handling one event can post others, such as a layout followed
            // by a repaint.
            for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        };
        QVERIFY(uguali("intera"));
        // The steps below need rows: item(0, 0) would be null in an empty model.
        if (righe == 0) return;

        entrambe([](QTableView* t) { t->selectRow(1); });
        QVERIFY(uguali("selezione"));
        // Row 2 and column 1 stay hidden for all the steps that follow.
        entrambe([](QTableView* t) {
            t->setColumnHidden(1, true);
            t->setRowHidden(2, true);
        });
        QVERIFY(uguali("nascoste"));
        entrambe([](QTableView* t) {
            t->verticalScrollBar()->setValue(t->verticalScrollBar()->maximum());
            t->horizontalScrollBar()->setValue(t->horizontalScrollBar()->maximum());
        });
        QVERIFY(uguali("in fondo"));
        entrambe([](QTableView* t) { t->setShowGrid(false); });
        QVERIFY(uguali("senza griglia"));
        entrambe([](QTableView* t) {
            t->setShowGrid(true);
            t->verticalHeader()->hide();
            t->horizontalScrollBar()->setValue(0);
        });
        QVERIFY(uguali("senza intestazione"));

        // Repainted in part: what the window shows in the table's place.
        entrambe([&](QTableView* t) {
            t->verticalScrollBar()->setValue(0);
            t->selectRow(0);
        });
        // An empty step that only runs the event loop again, so that pending full repaints are
        // finished before the text changes and cannot merge with the small one.
        entrambe([&](QTableView*) {});
        // The model reports a change to this single cell, so the views need to repaint only its
        // area.
        modello.item(0, 0)->setText(QStringLiteral("cambiata"));
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        QCOMPARE(schermoDi(nostra->viewport()), schermoDi(qt->viewport()));
        // Comparing with a fresh full drawing also catches leftovers that both tables might share.
        QCOMPARE(schermoDi(nostra->viewport()), immagine(nostra->viewport()));

        // A dotted grid is the plain table's.
        entrambe([](QTableView* t) {
            // setGridStyle is not virtual in QTableView, so the call must go through the derived
            // type to reach a version declared there.
            if (auto* g = dynamic_cast<TabellaGriglia*>(t))
                g->setGridStyle(Qt::DotLine);
            else
                t->setGridStyle(Qt::DotLine);
        });
        QVERIFY(uguali("a punti"));
    }
};

CALZORIA_TEST_MAIN(TestTabellaGriglia)
#include "tst_tabellagriglia.moc"
