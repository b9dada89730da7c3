/*
 * Drives the earnings-summary window the way a user would and compares its totals, grids, chart
 * and printed PDF with amounts worked out by hand or by separate SQL. The tests share one archive
 * connection and one set of movements recorded at the start, so a test that adds rows takes them
 * out again and the later totals still hold. A typical test opens the window, sets the period
 * panel, clicks the compute button or triggers the print action, then reads the widgets or the
 * text of the PDF. Dialog answers are queued before the action that raises the dialog, because the
 * action returns only after the dialog has been answered. The clock is fixed, which makes "today"
 * 15 December 2026 unless a test moves it.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "core/Applicazione.h"
#include "data/Connessione.h"
#include "data/ReportFormula.h"
#include "data/ReportModello.h"
#include "data/Schema.h"
#include "reports/GraficoBarre.h"
#include "reports/MotoreReport.h"
#include "reports/Riepilogo.h"
#include "reports/StampaRiepilogo.h"
#include "shell/MDIForm1.h"
#include "support/Anteprima.h"
#include "support/Fixture.h"
#include "tools/VBCal.h"

using Scelta = PannelloPeriodo::Scelta;

// The earnings summaries: periods at their edges, exact totals, and their printing.
class TestRiepilogo : public QObject {
    Q_OBJECT

    std::unique_ptr<Connessione> c;
    // Receives the PDFs the tests print; the directory and its files go when the test object is
    // destroyed.
    QTemporaryDir uscita;

    // Without a cost, as the movements recorded before costs were kept.
    void movimento(const QString& data, const QString& tipo, qint64 centesimi,
                   const QString& modello = QStringLiteral("Mocassino"),
                   const QVariant& costoCentesimi = QVariant()) {
        // Amounts are stored in ten-thousandths, so cents are multiplied by 100: 750 cents become
        // 75000, shown as 7,50. An invalid costoCentesimi is bound as NULL, which is kept apart
        // from a cost of 0. The code is 7 in each row, so tests tell movements apart by date, type
        // and model.
        c->esegui(
            QStringLiteral("INSERT INTO Operazioni (Data, Tipo, Importo, Codice, Modello, "
                           "Costo) VALUES (?, ?, ?, 7, ?, ?)"),
            {data, tipo, centesimi * 100, modello,
             costoCentesimi.isValid() ? QVariant(costoCentesimi.toLongLong() * 100) : QVariant()});
    }

    // The sales of August 2026: takings, cost and margin by the window and by SQL of its own.
    void agosto() {
        // A loading that carries a cost too: it must stay out of the cost of the pieces sold,
        // which would otherwise read 52,50 in place of 32,50.
        movimento(QStringLiteral("2026-08-01"), QStringLiteral("Carico"), 2000,
                  QStringLiteral("Stivale"), 2000);
        // Two sales on the same day check that the chart adds them in one bar: takings 50,00 +
        // 30,00 = 80,00, and margin 80,00 - 20,00 - 12,50 = 47,50.
        movimento(QStringLiteral("2026-08-03"), QStringLiteral("Scarico"), 5000,
                  QStringLiteral("Stivale"), 2000);
        movimento(QStringLiteral("2026-08-03"), QStringLiteral("Scarico"), 3000,
                  QStringLiteral("Sandalo"), 1250);
        // No cost is passed, so this sale is the one piece of unknown cost, with takings of 10,00.
        movimento(QStringLiteral("2026-08-10"), QStringLiteral("Scarico"), 1000);
        // A piece that cost nothing is not a piece of unknown cost.
        movimento(QStringLiteral("2026-08-31"), QStringLiteral("Scarico"), 500,
                  QStringLiteral("Omaggio"), 0);
    }
    // The pattern removes whatever lies in August 2026, a month in which initTestCase records
    // nothing, so the shared rows are untouched.
    void togliAgosto() {
        c->esegui(QStringLiteral("DELETE FROM Operazioni WHERE Data LIKE '2026-08-%'"));
    }

    // Opened and activated as the main window would.
    static std::unique_ptr<Riepilogo> apri() {
        // The window must become active before a test touches the panel, since the first
        // activation writes the preset month and year; a later activation would overwrite what the
        // test had chosen.
        auto w = std::make_unique<Riepilogo>();
        w->show();
        w->activateWindow();
        // Only a warning, because QVERIFY returns without a value and so cannot be used in a
        // function that returns a pointer. The checks of the calling test then show what the
        // missing activation changed.
        if (!QTest::qWaitForWindowActive(w.get())) qWarning("summary window not active");
        return w;
    }

    // Reads the entries of the list and not the edit text, so a year that is only preset in the
    // box does not appear here.
    static QStringList anni(const PannelloPeriodo& p) {
        QStringList a;
        for (int i = 0; i < p.anno()->count(); ++i) a << p.anno()->itemText(i);
        return a;
    }

    // The meaning of a and b depends on the choice: month number and year for Mese, first and last
    // date for Intervallo. For DataOdierna both are ignored. It only fills the panel; the totals
    // change when the caller clicks the compute button or prints.
    static void scegliPeriodo(Riepilogo& w, Scelta scelta, const QString& a, const QString& b) {
        PannelloPeriodo* p = w.periodo();
        p->scegli(scelta);
        if (scelta == Scelta::Mese) {
            // Months are counted from 1 and list entries from 0, so "12" selects entry 11.
            p->mese()->setCurrentIndex(a.toInt() - 1);
            p->anno()->setEditText(b);  // as the first activation's preset writes it
        } else if (scelta == Scelta::Intervallo) {
            // The text goes in as given, even empty or not a date, which lets tests reach the
            // incomplete and the wrong ranges.
            p->dal()->setText(a);
            p->al()->setText(b);
        }
    }

private slots:
    // The order matters: the archive is emptied and its tables created before the connection is
    // opened and the rows inserted, and the report templates are copied because the print tests
    // read "01.rpt". The movements sit on the edges of months and years, so that a bound wrong by
    // one day changes a total.
    void initTestCase() {
        Fixture::azzera();
        Schema::CreaArchivi();
        Report::copiaModelliMancanti();
        c = std::make_unique<Connessione>(Archivio());
        c->esegui(QStringLiteral("UPDATE Societa SET Nome = 'Calzature Rossi di Prova'"));
        // The last day of the year before: it must count for December 2025 and stay out of
        // December 2026.
        movimento(QStringLiteral("2025-12-31"), QStringLiteral("Scarico"), 100);
        movimento(QStringLiteral("2026-10-10"), QStringLiteral("Carico"), 5000);
        // The last day of November and the first of December stand side by side, to catch a month
        // that takes in a day of its neighbour.
        movimento(QStringLiteral("2026-11-30"), QStringLiteral("Scarico"), 1000);
        movimento(QStringLiteral("2026-12-01"), QStringLiteral("Scarico"), 2000);
        movimento(QStringLiteral("2026-12-01"), QStringLiteral("Carico"), 500);
        // Two identical sales on the fixed today. They must count as two rows and 15,00, so a
        // query that merged equal rows would fail.
        movimento(QStringLiteral("2026-12-15"), QStringLiteral("Scarico"), 750,
                  QStringLiteral("Sandalo"));
        movimento(QStringLiteral("2026-12-15"), QStringLiteral("Scarico"), 750,
                  QStringLiteral("Sandalo"));
        // A loading of amount 0 still counts as a row: it is why today has two loadings although
        // their total is 12,00.
        movimento(QStringLiteral("2026-12-15"), QStringLiteral("Carico"), 0);  // from the scanner
        movimento(QStringLiteral("2026-12-15"), QStringLiteral("Carico"), 1200);
        movimento(QStringLiteral("2026-12-31"), QStringLiteral("Scarico"), 10000);
        // The large amount makes a leak of 1 January into December plain, and it also exercises
        // the thousands separator: 1.000,00.
        movimento(QStringLiteral("2027-01-01"), QStringLiteral("Scarico"), 100000);
        movimento(QStringLiteral("2027-01-01"), QStringLiteral("Carico"), 300);
    }
    // Closes the connection at a known point instead of leaving it to the destruction of the test
    // object.
    void cleanupTestCase() { c.reset(); }
    // Runs after each test function and each data row, even when the test failed, so a clock moved
    // by one test cannot shift "today" for the next.
    void cleanup() {
        Orologio::fissa(Fixture::adesso());
        VERIFICA_DIALOGHI();
    }

    // Each row gives a choice, its two texts, the three totals as the window writes them and the
    // number of rows in the two grids. Checking the rows as well as the sums catches movements of
    // amount 0 and movements that cancel out.
    void periodi_data() {
        QTest::addColumn<int>("scelta");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("scarico");
        QTest::addColumn<QString>("carico");
        QTest::addColumn<QString>("guadagno");
        QTest::addColumn<int>("righeScarico");
        QTest::addColumn<int>("righeCarico");
        const int oggi = int(Scelta::DataOdierna), mese = int(Scelta::Mese),
                  dal = int(Scelta::Intervallo);
        // Sales 7,50 + 7,50 = 15,00 and loadings 0,00 + 12,00 = 12,00, which leaves 3,00.
        QTest::newRow("oggi") << oggi << ""
                              << ""
                              << "15,00"
                              << "12,00"
                              << "3,00" << 2 << 2;
        // December: from the 1st to the 31st, 1 January of the next year left out.
        QTest::newRow("dicembre") << mese << "12"
                                  << "2026"
                                  << "135,00"
                                  << "17,00"
                                  << "118,00" << 4 << 3;
        // The single sale of 30 November counts; the movements of 1 December do not.
        QTest::newRow("novembre") << mese << "11"
                                  << "2026"
                                  << "10,00"
                                  << "0,00"
                                  << "10,00" << 1 << 0;
        QTest::newRow("gennaio") << mese << "1"
                                 << "2027"
                                 << "1.000,00"
                                 << "3,00"
                                 << "997,00" << 1 << 1;
        // The same month of another year: the year box has to take part in the filter, or the
        // 135,00 of 2026 would show up here.
        QTest::newRow("dicembre prima") << mese << "12"
                                        << "2025"
                                        << "1,00"
                                        << "0,00"
                                        << "1,00" << 1 << 0;
        // Only loadings: the earnings are their total with a minus sign.
        QTest::newRow("solo carichi") << mese << "10"
                                      << "2026"
                                      << "0,00"
                                      << "50,00"
                                      << "-50,00" << 0 << 1;
        // A month without movements gives totals of 0,00, not empty boxes; the boxes are empty
        // only before the first computation.
        QTest::newRow("vuoto") << mese << "3"
                               << "2026"
                               << "0,00"
                               << "0,00"
                               << "0,00" << 0 << 0;
        // With equal ends the range is one whole day, so both ends are included.
        QTest::newRow("stesso giorno") << dal << "31/12/2026"
                                       << "31/12/2026"
                                       << "100,00"
                                       << "0,00"
                                       << "100,00" << 1 << 0;
        // Sales of 10,00 on the first day and 20,00 on the last, with a loading of 5,00 on the
        // last: losing either end would change the totals.
        QTest::newRow("estremi inclusi") << dal << "30/11/2026"
                                         << "01/12/2026"
                                         << "30,00"
                                         << "5,00"
                                         << "25,00" << 2 << 1;
        // Reversed dates are not swapped and raise no error: the range simply matches nothing.
        QTest::newRow("dal dopo al") << dal << "31/12/2026"
                                     << "01/12/2026"
                                     << "0,00"
                                     << "0,00"
                                     << "0,00" << 0 << 0;
    }
    void periodi() {
        QFETCH(int, scelta);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, scarico);
        QFETCH(QString, carico);
        QFETCH(QString, guadagno);
        QFETCH(int, righeScarico);
        QFETCH(int, righeCarico);
        auto w = apri();
        scegliPeriodo(*w, Scelta(scelta), a, b);
        // A real click on the button, so the test passes through the same path as the user and not
        // through a call of its own.
        QTest::mouseClick(w->periodo()->calcola(), Qt::LeftButton);
        QCOMPARE(w->totaleScarico()->text(), scarico);
        QCOMPARE(w->totaleCarico()->text(), carico);
        QCOMPARE(w->guadagno()->text(), guadagno);
        QCOMPARE(w->grigliaScarico()->model()->rowCount(), righeScarico);
        QCOMPARE(w->grigliaCarico()->model()->rowCount(), righeCarico);
    }

    // The grids show the six movement fields laid out by position, amounts as money.
    void griglie() {
        auto w = apri();
        QCOMPARE(w->windowTitle(), QStringLiteral("Visualizzazione guadagni..."));
        // Before "Calcola": columns and no rows, totals empty.
        // The six fields of the summary's grids: the cost is in the margin's boxes.
        QCOMPARE(w->grigliaCarico()->model()->columnCount(), 7);
        // The model has seven columns because the cost is read with the movement, but column 6
        // stays hidden in both grids.
        for (QTableView* g : {w->grigliaCarico(), w->grigliaScarico()})
            QVERIFY(g->isColumnHidden(6));
        // The columns must exist before the first computation too, otherwise the widths and the
        // hidden column would have nothing to apply to.
        QCOMPARE(w->grigliaCarico()->model()->rowCount(), 0);
        QVERIFY(w->totaleScarico()->text().isEmpty());
        QVERIFY(!w->guadagno()->isVisible());
        // No period has been chosen, so this computes today, the panel's starting choice.
        QTest::mouseClick(w->periodo()->calcola(), Qt::LeftButton);
        QTableView* g = w->grigliaScarico();
        QVERIFY(g->isColumnHidden(6));
        // Cells are read by position: 1 is the date, 2 the type, 3 the amount and 5 the model. A
        // change in the order of the query's fields would fail here.
        QCOMPARE(g->model()->index(0, 1).data().toString(), QStringLiteral("15/12/2026"));
        QCOMPARE(g->model()->index(0, 2).data().toString(), QStringLiteral("Scarico"));
        QCOMPARE(g->model()->index(0, 3).data().toString(), QStringLiteral("7,50"));
        QCOMPARE(g->model()->index(0, 5).data().toString(), QStringLiteral("Sandalo"));
        // Widths are given in twips and converted by the same function the test uses, so the
        // comparison does not depend on the screen's resolution.
        QCOMPARE(g->columnWidth(1), twip(2000));
        QCOMPARE(g->columnWidth(3), twip(1500));
        QCOMPARE(g->columnWidth(4), twip(1500));
        QCOMPARE(g->columnWidth(5), twip(7000));
        QCOMPARE(w->grigliaCarico()->columnWidth(5), twip(7000));
    }

    // Thousands of cent amounts add up to the cent: the money type, not floating point.
    void totaliEsatti() {
        {
            // One transaction for the 10003 inserts avoids a commit for each row, which would make
            // the test slow.
            Transazione t(*c);
            for (int i = 0; i < 10000; ++i)
                movimento(QStringLiteral("2026-02-14"), QStringLiteral("Scarico"), 1);
            // Three times 0,10 is the classic case that binary floating point cannot hold exactly:
            // it gives 0.30000000000000004.
            for (int i = 0; i < 3; ++i)
                movimento(QStringLiteral("2026-02-14"), QStringLiteral("Carico"), 10);
            t.conferma();
        }
        auto w = apri();
        scegliPeriodo(*w, Scelta::Intervallo, QStringLiteral("14/02/2026"),
                      QStringLiteral("14/02/2026"));
        QTest::mouseClick(w->periodo()->calcola(), Qt::LeftButton);
        QCOMPARE(w->totaleScarico()->text(), QStringLiteral("100,00"));
        QCOMPARE(w->totaleCarico()->text(), QStringLiteral("0,30"));
        const DatiStampaRiepilogo d = w->datiStampa();
        // The raw value shows what rounding to two decimals could hide: 10000 sales of 100 units
        // make 1000000, and less 3000 for the loadings 997000 is left.
        QCOMPARE(d.scarico.grezzo(), qint64(1000000));
        QCOMPARE(d.guadagno.grezzo(), qint64(997000));
        // The later tests rely on the shared movements only, so the added day is removed.
        c->esegui(QStringLiteral("DELETE FROM Operazioni WHERE Data = '2026-02-14'"));
    }

    // What the month's sales earned: takings less the cost the sales recorded, as an SQL of
    // the test's own adds them up; a piece without a cost is told and adds nothing; the chart
    // has every day of the month; a period of more than 62 days is charted by month.
    void margine() {
        agosto();
        // The guard also runs when a failed check returns early, so the August sales cannot leak
        // into the tests that follow.
        const auto guard = qScopeGuard([this] { togliAgosto(); });
        auto w = apri();
        scegliPeriodo(*w, Scelta::Mese, QStringLiteral("8"), QStringLiteral("2026"));
        QTest::mouseClick(w->periodo()->calcola(), Qt::LeftButton);
        // Computed apart from the window: sum() skips NULL costs, while sum(Costo IS NULL) counts
        // them, since the condition is worth 1 or 0. The upper bound is the first day of
        // September, excluded.
        QSqlQuery q = c->esegui(QStringLiteral(
            "SELECT sum(Importo), sum(Costo), sum(Costo IS NULL) FROM Operazioni WHERE Tipo = "
            "'Scarico' AND Data >= '2026-08-01' AND Data < '2026-09-01'"));
        QVERIFY(q.next());
        const qint64 incasso = q.value(0).toLongLong(), costo = q.value(1).toLongLong();
        // Sales of 50,00 + 30,00 + 10,00 + 5,00 make 95,00, which is 950000 in ten-thousandths.
        // This fixed number keeps the comparison from passing if both sides were 0.
        QCOMPARE(incasso, qint64(950000));
        const DatiStampaRiepilogo d = w->datiStampa();
        QCOMPARE(d.scarico.grezzo(), incasso);
        QCOMPARE(d.costo.grezzo(), costo);
        QCOMPARE(d.margine.grezzo(), incasso - costo);
        QCOMPARE(d.senzaCosto, q.value(2).toLongLong());
        QCOMPARE(w->incasso()->text(), QStringLiteral("95,00"));
        QCOMPARE(w->costoVenduto()->text(), QStringLiteral("32,50"));
        // 95,00 - 32,50 = 62,50. The 10,00 of the piece without a cost stays in the takings and so
        // in the margin, which is why the note has to tell how much it is.
        QCOMPARE(w->margine()->text(), QStringLiteral("62,50"));
        // The Part's own figures as they were: loadings count in the earnings, not here.
        QCOMPARE(w->totaleScarico()->text(), QStringLiteral("95,00"));
        QCOMPARE(w->totaleCarico()->text(), QStringLiteral("20,00"));
        // The earnings follow another rule than the margin: 95,00 sold less the 20,00 loaded in
        // the month, whatever the pieces sold had cost.
        QCOMPARE(w->guadagno()->text(), QStringLiteral("75,00"));
        QVERIFY(w->notaCosto()->isVisible());
        // One piece, although two sales add nothing to the cost: the gift has a recorded cost of 0
        // and is not counted as unknown.
        QVERIFY2(w->notaCosto()->text().contains(QStringLiteral("1 pezzo venduto senza il costo "
                                                                "registrato (incasso € 10,00)")),
                 qPrintable(w->notaCosto()->text()));

        const GraficoBarre* g = w->grafico();
        QCOMPARE(g->categorie().size(), 31);
        QCOMPARE(g->categorie().first(), QStringLiteral("1"));
        QCOMPARE(g->serie().size(), 2);
        // The expected bars come from a grouping by day. A missing cost is taken as 0 here, as in
        // the window's margin, because subtracting NULL would drop the whole amount from the sum.
        QSqlQuery giorni = c->esegui(QStringLiteral(
            "SELECT CAST(substr(Data, 9, 2) AS INTEGER), sum(Importo), sum(Importo - "
            "coalesce(Costo, 0)) FROM Operazioni WHERE Tipo = 'Scarico' AND Data LIKE "
            "'2026-08-%' GROUP BY Data"));
        // Days without sales yield no row in the query, so the lists start at 0 for the 31 days
        // and only the days found are filled in, day 3 at index 2.
        QList<double> incassi(31, 0), margini(31, 0);
        while (giorni.next()) {
            incassi[giorni.value(0).toInt() - 1] = giorni.value(1).toLongLong() / 10000.0;
            margini[giorni.value(0).toInt() - 1] = giorni.value(2).toLongLong() / 10000.0;
        }
        QCOMPARE(g->serie().at(0).valori, incassi);
        QCOMPARE(g->serie().at(1).valori, margini);
        // The first argument picks the series and the second the category counted from 0, so 2 is
        // day 3.
        QCOMPARE(g->suggerimento(0, 2), QStringLiteral("3 - Incasso: € 80,00"));
        QCOMPARE(g->suggerimento(1, 2), QStringLiteral("3 - Margine: € 47,50"));

        // Every costs known: no note. August to December: five months.
        scegliPeriodo(*w, Scelta::Intervallo, QStringLiteral("01/12/2026"),
                      QStringLiteral("14/12/2026"));
        // Fills in the cost of the movements of 1 December, so that the period from 1 to 14
        // December has no sale of unknown cost and the note must disappear.
        c->esegui(QStringLiteral("UPDATE Operazioni SET Costo = 1000 WHERE Data = '2026-12-01'"));
        QTest::mouseClick(w->periodo()->calcola(), Qt::LeftButton);
        QVERIFY(!w->notaCosto()->isVisible());
        // The range stays inside one month, so the labels are bare day numbers; days without
        // movements still get their place.
        QCOMPARE(g->categorie().size(), 14);
        QCOMPARE(g->categorie().first(), QStringLiteral("1"));
        // Puts the cost back to NULL, as initTestCase recorded it, because these rows are shared
        // with the other tests.
        c->esegui(QStringLiteral("UPDATE Operazioni SET Costo = NULL WHERE Data = '2026-12-01'"));
        scegliPeriodo(*w, Scelta::Intervallo, QStringLiteral("20/08/2026"),
                      QStringLiteral("15/12/2026"));
        QTest::mouseClick(w->periodo()->calcola(), Qt::LeftButton);
        QCOMPARE(g->categorie(),
                 (QStringList{QStringLiteral("ago 2026"), QStringLiteral("set 2026"),
                              QStringLiteral("ott 2026"), QStringLiteral("nov 2026"),
                              QStringLiteral("dic 2026")}));
        // From 20 August to 15 December there are 118 days, so the bars are months: 5,00 on 31
        // August, nothing sold in September and October, 10,00 in November, and 20,00 + 7,50 +
        // 7,50 = 35,00 in December. The loading of October is not a taking and the sale of 31
        // December is past the end.
        QCOMPARE(g->serie().at(0).valori, (QList<double>{5, 0, 0, 10, 35}));
        // A range whose ends cross two months shows its days with their months.
        scegliPeriodo(*w, Scelta::Intervallo, QStringLiteral("30/11/2026"),
                      QStringLiteral("01/12/2026"));
        QTest::mouseClick(w->periodo()->calcola(), Qt::LeftButton);
        QCOMPARE(g->categorie(), (QStringList{QStringLiteral("30/11"), QStringLiteral("01/12")}));
    }

    // First activation: the month of today with the system's abbreviation, the year of today
    // though not in the list, and they compute as the list's own entry.
    void primaAttivazione() {
        // Leaves traces of an earlier report in both engines. Opening the window has to wipe them,
        // or its first print could carry a formula or a filter that belongs to another report.
        motorePrincipale().impostaFormula(3, QStringLiteral("Carico= $5"));
        motorePrincipale().impostaSelezione(QStringLiteral("{prodotti.pezzi} = 0"));
        motoreElenchi().impostaFileReport(QStringLiteral("x.rpt"));
        auto w = apri();
        PannelloPeriodo* p = w->periodo();
        // The preset is written in small letters while the list has "12 (Dic)", so this text is
        // not the list's own entry; the month must be found all the same.
        QCOMPARE(p->mese()->currentText(), QStringLiteral("12 (dic)"));
        QCOMPARE(p->anno()->currentText(), QStringLiteral("2026"));
        QCOMPARE(anni(*p), QStringList({QStringLiteral("2025"), QStringLiteral("2026"),
                                        QStringLiteral("2027")}));
        QCOMPARE(p->mese()->count(), 12);
        QCOMPARE(p->mese()->itemText(4), QStringLiteral("5 (Mag)"));
        for (int i = 0; i < MotoreReport::kFormule; ++i)
            QVERIFY(motorePrincipale().formula(i).isEmpty());
        QVERIFY(motorePrincipale().selezione().isEmpty());
        QVERIFY(motoreElenchi().fileReport().isEmpty());

        p->scegli(Scelta::Mese);
        // Computing with the preset untouched must give December's 135,00, which proves that the
        // written text is understood as month 12 of 2026.
        QTest::mouseClick(p->calcola(), Qt::LeftButton);
        QCOMPARE(w->totaleScarico()->text(), QStringLiteral("135,00"));
        // Typed characters are discarded; the list still answers its keys.
        QTest::keyClicks(p->mese()->lineEdit(), QStringLiteral("3x"));
        QTest::keyClick(p->anno()->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(p->anno()->lineEdit(), QStringLiteral("1999"));
        QCOMPARE(p->mese()->currentText(), QStringLiteral("12 (dic)"));
        QCOMPARE(p->anno()->currentText(), QStringLiteral("2026"));
        // The keys move on from the preset month and year, not from the top of the lists.
        QTest::keyClick(p->anno(), Qt::Key_Up);
        QCOMPARE(p->anno()->currentText(), QStringLiteral("2025"));
        QTest::keyClick(p->mese(), Qt::Key_Up);
        QCOMPARE(p->mese()->currentText(), QStringLiteral("11 (Nov)"));
        // Only the boxes of the current choice are enabled: the dates are off with the month
        // chosen, and the month is off with the range chosen.
        QVERIFY(!p->dal()->isEnabled());
        p->scegli(Scelta::Intervallo);
        QVERIFY(p->dal()->isEnabled() && !p->mese()->isEnabled());
    }

    // The year list: every year with movements, however far apart, and the current year
    // even without any; dates not written as dates are stepped over.
    void anniDellArchivio() {
        // A year far from the others checks that the list holds the years found and does not fill
        // the gap from 2019 to 2025.
        movimento(QStringLiteral("2019-03-02"), QStringLiteral("Scarico"), 100);
        // These two texts contain a year but do not begin with one: neither 2020 nor 2021 may
        // appear in the list.
        movimento(QStringLiteral("x2020"), QStringLiteral("Scarico"), 100);
        movimento(QStringLiteral(" 2021-01-01"), QStringLiteral("Scarico"), 100);
        // Set before the window opens, because the presets and the extra year are taken from the
        // clock on opening.
        Orologio::fissa(QDateTime(QDate(2031, 6, 1), QTime(9, 0)));
        auto w = apri();
        // Dates are compared as text: the leading space sorts before "2025" and the "x" after
        // "2028", so the two bounds remove the three added rows and the shared ones stay. It can
        // be done now because the list was filled when the window opened.
        c->esegui(QStringLiteral("DELETE FROM Operazioni WHERE Data < '2025' OR Data > '2028'"));
        PannelloPeriodo* p = w->periodo();
        QCOMPARE(anni(*p), QStringList({QStringLiteral("2019"), QStringLiteral("2025"),
                                        QStringLiteral("2026"), QStringLiteral("2027"),
                                        QStringLiteral("2031")}));
        QCOMPARE(p->anno()->currentText(), QStringLiteral("2031"));
        QCOMPARE(p->mese()->currentText(), QStringLiteral("6 (giu)"));
        p->scegli(Scelta::Mese);
        // 2031 is the last entry, so Down has nowhere to go and the year stays.
        QTest::keyClick(p->anno(), Qt::Key_Down);
        QCOMPARE(p->anno()->currentText(), QStringLiteral("2031"));
        QTest::keyClick(p->mese(), Qt::Key_Down);
        QCOMPARE(p->mese()->currentText(), QStringLiteral("7 (Lug)"));
    }

    // With the range chosen and a date box empty, "Calcola" changes nothing at all.
    void intervalloIncompleto() {
        auto w = apri();
        // Fills the window with today's figures first; the checks below need something that could
        // be changed by mistake.
        QTest::mouseClick(w->periodo()->calcola(), Qt::LeftButton);
        QCOMPARE(w->totaleScarico()->text(), QStringLiteral("15,00"));
        // Only the second date is missing. No message is queued, since an incomplete range is
        // passed over in silence.
        scegliPeriodo(*w, Scelta::Intervallo, QStringLiteral("01/12/2026"), QString());
        QTest::mouseClick(w->periodo()->calcola(), Qt::LeftButton);
        QCOMPARE(w->totaleScarico()->text(), QStringLiteral("15,00"));
        QCOMPARE(w->grigliaScarico()->model()->rowCount(), 2);
        // A date box that holds no date is an error; the totals are back to 0.
        w->periodo()->al()->setText(QStringLiteral("31/02/2026"));
        // The text has the form of a date but February has no 31st day, so this time an error is
        // raised, unlike the empty box.
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        QTest::mouseClick(w->periodo()->calcola(), Qt::LeftButton);
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
        QVERIFY(Fixture::dialoghi().lastText().contains(QStringLiteral("31/02/2026")));
        QCOMPARE(w->totaleScarico()->text(), QStringLiteral("0,00"));
        // No rows of the last period are left under those totals.
        QCOMPARE(w->grigliaScarico()->model()->rowCount(), 0);
        QCOMPARE(w->grigliaCarico()->model()->rowCount(), 0);
    }

    // The calendar buttons write the picked date into their box.
    void calendario() {
        auto w = apri();
        w->periodo()->scegli(Scelta::Intervallo);
        // Moved after the window is open, so the date that reaches the box can only come from the
        // calendar and not from the presets.
        Orologio::fissa(QDateTime(QDate(2026, 3, 9), QTime(9, 0)));
        // Armed before the click, because click() returns only once the calendar has closed; the
        // timer fires while the calendar is waiting for input. Escape closes it with the date it
        // was showing.
        QTimer::singleShot(0, [] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* cal = qobject_cast<VBCal*>(t); cal && cal->isVisible())
                    QTest::keyClick(cal, Qt::Key_Escape);
        });
        w->periodo()->findChild<QToolButton*>(QStringLiteral("CalendarioAl"))->click();
        QCOMPARE(w->periodo()->al()->text(), QStringLiteral("09/03/2026"));
        // The other box must stay empty: each button writes to its own date.
        QVERIFY(PannelloPeriodo::vuota(w->periodo()->dal()));
    }

    // The raw amounts are in ten-thousandths, so 12345000 is expected as $1234.5: a decimal point,
    // no thousands separator and no zeros at the end.
    void formule_data() {
        QTest::addColumn<int>("scelta");
        QTest::addColumn<QString>("mese");
        QTest::addColumn<QString>("anno");
        QTest::addColumn<QString>("dal");
        QTest::addColumn<QString>("al");
        QTest::addColumn<qint64>("scarico");
        QTest::addColumn<qint64>("carico");
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("selezione");
        QTest::addColumn<QString>("differenza");
        const int oggi = int(Scelta::DataOdierna), mese = int(Scelta::Mese),
                  dal = int(Scelta::Intervallo);
        // December is the case where the excluded upper bound has to move to the next year: from
        // 2010,12,01 to 2011,01,01.
        QTest::newRow("dicembre")
            << mese << "12 (Dic)"
            << "2010"
            << ""
            << "" << qint64(12345000) << qint64(0)
            << "Descrizione= \"Movimentazione del mese 12 (Dic)/2010\""
            << "({Operazioni.Data}>= Date (2010,12,01) AND {Operazioni.Data}< "
               "Date (2011,01,01))"
            << "Differenza= $1234.5";
        // The month's abbreviation in small letters, as the preset writes it, must pass into the
        // description unchanged while the filter uses the month number.
        QTest::newRow("maggio minuscolo")
            << mese << "5 (mag)"
            << "2010"
            << ""
            << "" << qint64(0) << qint64(0)
            << "Descrizione= \"Movimentazione del mese 5 (mag)/2010\""
            << "({Operazioni.Data}>= Date (2010,05,01) AND {Operazioni.Data}< Date (2010,06,01))"
            << "Differenza= $0";
        // 100000 - 600000 = -500000, written as $-50 with the minus sign after the currency sign.
        QTest::newRow("carichi oltre gli scarichi")
            << oggi << ""
            << ""
            << ""
            << "" << qint64(100000) << qint64(600000)
            << "Descrizione= \"Movimentazione del 15/12/2026\""
            << "{Operazioni.Data}= Date (2026,12,15)"
            << "Differenza= $-50";
        // Both ends are included, so the second bound uses "<=" where a month uses "<". The amount
        // is the smallest the money type can hold: 5 units are $0.0005 and must not be rounded
        // away.
        QTest::newRow("intervallo")
            << dal << ""
            << ""
            << "01/12/2026"
            << "01/12/2026" << qint64(5) << qint64(0)
            << "Descrizione= \"Movimentazione dal 01/12/2026 al 01/12/2026\""
            << "({Operazioni.Data}>= Date (2026,12,01) AND {Operazioni.Data}<= "
               "Date (2026,12,01))"
            << "Differenza= $0.0005";
    }
    // Builds the print data by hand, with no window and no archive, and passes the day as an
    // argument, so only the text of the formulas is under test.
    void formule() {
        QFETCH(int, scelta);
        QFETCH(QString, mese);
        QFETCH(QString, anno);
        QFETCH(QString, dal);
        QFETCH(QString, al);
        QFETCH(qint64, scarico);
        QFETCH(qint64, carico);
        QFETCH(QString, descrizione);
        QFETCH(QString, selezione);
        QFETCH(QString, differenza);
        DatiStampaRiepilogo d;
        d.scelta = Scelta(scelta);
        d.testoMese = mese;
        // The first two characters hold the number: "12 (Dic)" gives 12, and "5 (mag)" gives "5 ",
        // which trimmed is 5.
        d.numeroMese = mese.left(2).trimmed().toInt();
        d.testoAnno = anno;
        d.dal = dal;
        d.al = al;
        d.scarico = Denaro::daGrezzo(scarico);
        d.carico = Denaro::daGrezzo(carico);
        d.guadagno = d.scarico - d.carico;
        const auto f = formuleRiepilogo(d, QDate(2026, 12, 15));
        QVERIFY(f);
        QCOMPARE(f->descrizione, descrizione);
        QCOMPARE(f->selezione, selezione);
        QCOMPARE(f->scarico, QStringLiteral("Scarico= ") + Report::importoLetterale(d.scarico));
        QCOMPARE(f->carico, QStringLiteral("Carico= ") + Report::importoLetterale(d.carico));
        QCOMPARE(f->differenza, differenza);
        // What the engine is given, it reads.
        for (const QString& t : {f->descrizione, f->scarico, f->carico, f->differenza})
            Report::leggiFormula(t);
        // The texts go back through the report's own parser, so a formula that merely looks right
        // but cannot be read by the engine fails too.
        QVERIFY(Report::leggiSelezione(f->selezione));

        // An empty end date yields no formulas at all; this is what makes the print stop without a
        // message.
        d.scelta = Scelta::Intervallo;
        d.alVuota = true;
        QVERIFY(!formuleRiepilogo(d, QDate(2026, 12, 15)));
    }

    // The printed summary: the month's movements, the totals of "Calcola" and the earnings.
    void stampaMese() {
        auto w = apri();
        scegliPeriodo(*w, Scelta::Mese, QStringLiteral("12"), QStringLiteral("2026"));
        QTest::mouseClick(w->periodo()->calcola(), Qt::LeftButton);
        const QString pdf = uscita.filePath(QStringLiteral("mese.pdf"));
        // The first print loads the product-list window's start-up, which clears "*.tmp".
        QFile vecchio(fileProgramma(QStringLiteral("~temp05.tmp")));
        // An empty file is enough: the test only looks at whether it is still there after the
        // print.
        QVERIFY(vecchio.open(QIODevice::WriteOnly));
        vecchio.close();
        Fixture::dialoghi().answerPrinter(true);
        // The capture has to be in place before the action is triggered, because the preview runs
        // inside trigger(). Once that returns, smetti ends the capture, and vista tells whether a
        // preview was seen.
        const auto vista = catturaAnteprima(pdf);
        w->findChild<QAction*>(QStringLiteral("ID_Stampa"))->trigger();
        vista->smetti = true;
        QVERIFY(vista->vista);
        QVERIFY(!vecchio.exists());
        QCOMPARE(vista->titolo, QStringLiteral("Calzoria - Anteprima di Stampa..."));
        QCOMPARE(vista->geometria.size(), QGuiApplication::primaryScreen()->geometry().size());
        const QString testo = testoPdf(pdf);
        // The month was picked from the list, so the title carries the list's capital letter, "12
        // (Dic)", and not the preset's "12 (dic)".
        QVERIFY2(testo.contains(QStringLiteral("Movimentazione del mese 12 (Dic)/2026\n")),
                 qPrintable(testo));
        // Between a label and its amount the PDF text may hold any run of spaces or line breaks,
        // hence the \\s+ in the patterns.
        QVERIFY(QRegularExpression(QStringLiteral("Totale Operazioni di Scarico\\s+€ 135,00"))
                    .match(testo)
                    .hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("Totale Operazioni di Carico\\s+€ 17,00"))
                    .match(testo)
                    .hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("Scarico-Carico=Guadagno\\s+€ 118,00"))
                    .match(testo)
                    .hasMatch());
        // The rows: December only, loadings and unloadings with their own subtotals.
        QVERIFY(QRegularExpression(QStringLiteral("Movimenti: 4\\s+Totale: 135,00"))
                    .match(testo)
                    .hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("Movimenti: 3\\s+Totale: 17,00"))
                    .match(testo)
                    .hasMatch());
        QVERIFY(testo.contains(QStringLiteral("31/12/2026")));
        // The neighbouring days have movements of their own, so their absence shows that the
        // filter reached the report and not only the window.
        QVERIFY(!testo.contains(QStringLiteral("01/01/2027")));
        QVERIFY(!testo.contains(QStringLiteral("30/11/2026")));

        // Another period chosen after "Calcola": printed with its own totals, which the
        // window shows too.
        scegliPeriodo(*w, Scelta::Intervallo, QStringLiteral("01/01/2027"),
                      QStringLiteral("01/01/2027"));
        Fixture::dialoghi().answerPrinter(true);
        const auto altra = catturaAnteprima(pdf);
        // No click on the compute button comes before this: the print itself has to recompute, or
        // the new rows would be printed above December's totals.
        w->findChild<QAction*>(QStringLiteral("ID_Stampa"))->trigger();
        altra->smetti = true;
        QVERIFY(altra->vista);
        const QString secondo = testoPdf(pdf);
        QVERIFY(secondo.contains(QStringLiteral("Movimentazione dal 01/01/2027 al 01/01/2027")));
        QVERIFY(QRegularExpression(QStringLiteral("Movimenti: 1\\s+Totale: 1.000,00"))
                    .match(secondo)
                    .hasMatch());
        QVERIFY2(QRegularExpression(QStringLiteral("Totale Operazioni di Scarico\\s+€ 1.000,00"))
                     .match(secondo)
                     .hasMatch(),
                 qPrintable(secondo));
        QVERIFY(QRegularExpression(QStringLiteral("Scarico-Carico=Guadagno\\s+€ 997,00"))
                    .match(secondo)
                    .hasMatch());
        QCOMPARE(w->totaleScarico()->text(), QStringLiteral("1.000,00"));
        QCOMPARE(w->grigliaCarico()->model()->rowCount(), 1);

        // A period that does not make a date prints nothing: the error, and not even the
        // printer dialog.
        w->periodo()->al()->setText(QStringLiteral("32/01/2027"));
        // Only the message is given an answer. The printer dialog gets none, since the error has
        // to come before it.
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w->findChild<QAction*>(QStringLiteral("ID_Stampa"))->trigger();
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
        QCOMPARE(w->grigliaScarico()->model()->rowCount(), 0);
    }

    // The printed summary shows the cost of each movement and, at its foot, the cost, the
    // margin and the pieces without a cost. A template the shop made from the one shipped
    // before prints its four totals without them.
    void stampaMargine() {
        agosto();
        const auto guard = qScopeGuard([this] { togliAgosto(); });
        auto w = apri();
        scegliPeriodo(*w, Scelta::Mese, QStringLiteral("8"), QStringLiteral("2026"));
        const QString pdf = uscita.filePath(QStringLiteral("margine.pdf"));
        // Without the preview the report goes straight to the printer, which the answer turns into
        // a PDF file by setting its output name.
        w->periodo()->findChild<QCheckBox*>(QStringLiteral("Anteprima"))->setChecked(false);
        Fixture::dialoghi().answerPrinter(true, [pdf](QPrinter& p) { p.setOutputFileName(pdf); });
        w->findChild<QAction*>(QStringLiteral("ID_Stampa"))->trigger();
        const QString testo = testoPdf(pdf);
        // The last pattern follows one row across its columns: code 7 is printed as 00007, and the
        // cost 20,00 comes after the amount 50,00.
        for (const char* atteso :
             {"Costo dei pezzi venduti\\s+€ 32,50",
              "Margine \\(incasso meno costo dei pezzi "
              "venduti\\)\\s+€ 62,50",
              "Pezzi venduti senza costo registrato\\s+1: il costo e il margine non ne tengono "
              "conto",
              "Totale Operazioni di Scarico\\s+€ 95,00",
              "03/08/2026\\s+Scarico\\s+00007\\s+"
              "Stivale\\s+50,00\\s+20,00"})
            QVERIFY2(QRegularExpression(QString::fromUtf8(atteso)).match(testo).hasMatch(),
                     qPrintable(QString::fromUtf8(atteso) + QStringLiteral("\n") + testo));

        const QString modello = fileProgramma(QStringLiteral("01.rpt"));
        // The shipped template is set aside, not deleted, and the guard puts it back even if a
        // check fails; the later print tests need it.
        QFile::rename(modello, modello + QStringLiteral(".nuovo"));
        const auto rimetti = qScopeGuard([modello] {
            QFile::remove(modello);
            QFile::rename(modello + QStringLiteral(".nuovo"), modello);
        });
        QVERIFY(QFile::copy(QStringLiteral(CALZORIA_01_PRIMA), modello));
        // A copied file takes the permissions of its source. If that is read-only, the copy could
        // not be removed everywhere when the guard restores the template.
        QFile::setPermissions(modello, QFile::ReadOwner | QFile::WriteOwner);
        Fixture::dialoghi().answerPrinter(true, [pdf](QPrinter& p) { p.setOutputFileName(pdf); });
        w->findChild<QAction*>(QStringLiteral("ID_Stampa"))->trigger();
        const QString vecchio = testoPdf(pdf);
        // The older template still prints its own total, 95,00 - 20,00 = 75,00, although it has no
        // place for the cost and the margin.
        QVERIFY(QRegularExpression(QStringLiteral("Scarico-Carico=Guadagno\\s+€ 75,00"))
                    .match(vecchio)
                    .hasMatch());
        QVERIFY(!vecchio.contains(QStringLiteral("Margine")));
    }

    // Without the preview: straight to the chosen printer, with its copies. Printed before any
    // "Calcola", the totals are those of the day printed.
    void stampaDiretta() {
        auto w = apri();
        w->periodo()->findChild<QCheckBox*>(QStringLiteral("Anteprima"))->setChecked(false);
        const QString pdf = uscita.filePath(QStringLiteral("diretta.pdf"));
        Fixture::dialoghi().answerPrinter(true, [pdf](QPrinter& p) {
            p.setOutputFileName(pdf);
            p.setCopyCount(2);
        });
        w->findChild<QAction*>(QStringLiteral("ID_Stampa"))->trigger();
        // The report of the day fits on one page, so two copies make two pages in the PDF.
        QCOMPARE(paginePdf(pdf), 2);
        const QString testo = testoPdf(pdf);
        QVERIFY2(testo.contains(QStringLiteral("Movimentazione del 15/12/2026")),
                 qPrintable(testo));
        // Nothing was computed beforehand, so the totals can only come from the print: they match
        // those of the "oggi" row.
        QVERIFY(QRegularExpression(QStringLiteral("Totale Operazioni di Scarico\\s+€ 15,00"))
                    .match(testo)
                    .hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("Scarico-Carico=Guadagno\\s+€ 3,00"))
                    .match(testo)
                    .hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("Movimenti: 2\\s+Totale: 15,00"))
                    .match(testo)
                    .hasMatch());
    }

    // An empty date box: the printer dialog, then nothing.
    void intervalloVuotoNonStampa() {
        auto w = apri();
        w->periodo()->scegli(Scelta::Intervallo);
        Fixture::dialoghi().answerPrinter(true);
        auto vista = catturaAnteprima(uscita.filePath(QStringLiteral("no.pdf")));
        w->findChild<QAction*>(QStringLiteral("ID_Stampa"))->trigger();
        vista->smetti = true;
        // The printer dialog was accepted and still no preview appeared. The single question asked
        // shows that no error message followed either.
        QVERIFY(!vista->vista);
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
    }

    // A template that cannot be read: the recovery run and a new try, three tries in all,
    // then the error with its number.
    void erroreDiAccesso() {
        const QString modello = fileProgramma(QStringLiteral("01.rpt"));
        QFile::rename(modello, modello + QStringLiteral(".buono"));
        // A directory takes the template's name: it exists, but it cannot be opened and read as a
        // file.
        QDir().mkpath(modello);
        auto w = apri();
        // The engine's count of runs before the print; only the difference matters, since earlier
        // tests may have used the same engine.
        const int recuperi = motorePrincipale().esecuzioni();
        Fixture::dialoghi().answerPrinter(true);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w->findChild<QAction*>(QStringLiteral("ID_Stampa"))->trigger();
        // The template is put back before the checks, because a failing check leaves the function
        // at once and would spoil the later prints.
        QDir(modello).removeRecursively();
        QFile::rename(modello + QStringLiteral(".buono"), modello);
        // Three tries have two recovery runs between them; after the third the error is shown
        // without a further recovery.
        QCOMPARE(motorePrincipale().esecuzioni() - recuperi, 2);
        // The recovery runs used this file, and it is the last one the engine was given.
        QCOMPARE(motorePrincipale().fileReport(), fileProgramma(QStringLiteral("vuoto.fms")));
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
        QVERIFY2(Fixture::dialoghi().lastText().startsWith(
                     QStringLiteral("Si è verificato l'errore n. 75")),
                 qPrintable(Fixture::dialoghi().lastText()));
    }

    // From the main window: maximised, commands off while it is open, once only.
    void dalMenu() {
        MDIForm1 m;
        m.show();
        m.Esegui(QStringLiteral("ID_VisualGuadagni"));
        QCOMPARE(m.area()->subWindowList().size(), 1);
        QMdiSubWindow* sub = m.area()->subWindowList().first();
        auto* w = qobject_cast<Riepilogo*>(sub->widget());
        QVERIFY(w);
        QVERIFY(sub->isMaximized());
        // While the window is open the unloading command is off, but its own command stays on, so
        // the second call below really tests that no second window is made.
        QVERIFY(!m.comando(QStringLiteral("ID_Scarico"))->isEnabled());
        QVERIFY(m.comando(QStringLiteral("ID_VisualGuadagni"))->isEnabled());
        m.Esegui(QStringLiteral("ID_VisualGuadagni"));
        QCOMPARE(m.area()->subWindowList().size(), 1);
        w->findChild<QAction*>(QStringLiteral("ID_Uscita"))->trigger();
        // The sub-window may be removed only when the event loop runs again, so the check is
        // repeated until the area is empty or the time is up.
        QTRY_VERIFY(m.area()->subWindowList().isEmpty());
        QVERIFY(m.comando(QStringLiteral("ID_Scarico"))->isEnabled());
    }

    // A long report shows its progress and can be cancelled; nothing is left of its file.
    void annullaStampaLunga() {
        {
            // 3000 rows keep the report running over several pages, long enough for the cancel to
            // arrive before its end.
            Transazione t(*c);
            for (int i = 0; i < 3000; ++i)
                movimento(QStringLiteral("2026-04-01"), QStringLiteral("Scarico"), 100);
            t.conferma();
        }
        const QString pdf = uscita.filePath(QStringLiteral("lunga.pdf"));
        MotoreReport m;
        m.impostaFileReport(fileProgramma(QStringLiteral("01.rpt")));
        m.impostaSelezione(QStringLiteral("{Operazioni.Data}= Date (2026,04,01)"));
        m.impostaStampante(QStringLiteral("PDF"), QString(), pdf);
        m.impostaDestinazione(MotoreReport::Stampante);
        // The progress window shows at once, whatever the machine's speed, so the user's
        // "Annulla" reaches it in the first pass of events.
        m.impostaAvanzamento(true, 0);
        bool annullata = false;
        // esegui() blocks until the report ends, so the cancel is queued beforehand and delivered
        // when the engine processes events during the run.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<QProgressDialog*>(w)) {
                    p->cancel();
                    annullata = true;
                }
        });
        m.esegui();
        c->esegui(QStringLiteral("DELETE FROM Operazioni WHERE Data = '2026-04-01'"));
        // Checked apart from m.annullata(): if the progress window never appeared, this fails
        // first and tells the two cases apart.
        QVERIFY(annullata);
        QVERIFY(m.annullata());
        QVERIFY(!QFile::exists(pdf));
        // Uncancelled, the same report runs to its end.
        m.impostaSelezione(QStringLiteral("{Operazioni.Data}= Date (2026,12,15)"));
        // The same engine is used again, so the cancelled state of the first run must not remain;
        // the four movements of the day fit on one page.
        m.esegui();
        QVERIFY(!m.annullata());
        QCOMPARE(paginePdf(pdf), 1);
    }

    // "Annulla" while the preview is being drawn: the preview closes by itself with what it
    // had, and the program goes on.
    void annullaAnteprimaLunga() {
        {
            Transazione t(*c);
            for (int i = 0; i < 3000; ++i)
                movimento(QStringLiteral("2026-04-01"), QStringLiteral("Scarico"), 100);
            t.conferma();
        }
        MotoreReport m;
        m.impostaFileReport(fileProgramma(QStringLiteral("01.rpt")));
        m.impostaSelezione(QStringLiteral("{Operazioni.Data}= Date (2026,04,01)"));
        m.impostaDestinazione(MotoreReport::Anteprima);
        m.impostaAvanzamento(true, 0);
        bool annullata = false;
        bool rimasta = false;  // the preview still open long after "Annulla"
        QElapsedTimer dopo;
        QTimer sorveglia;
        // Polls because the progress window and the preview appear at moments the test cannot
        // know. It cancels the first progress window it meets, once, and starts the clock from
        // there.
        QObject::connect(&sorveglia, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* p = qobject_cast<QProgressDialog*>(w); p && !annullata) {
                    p->cancel();
                    annullata = true;
                    dopo.start();
                }
                if (auto* a = qobject_cast<QPrintPreviewDialog*>(w);
                    a && a->isVisible() && annullata && dopo.elapsed() > 3000) {
                    // The preview should have closed by itself. After three seconds the test
                    // closes it, so that a failure is reported by the check on rimasta and the run
                    // does not hang in esegui().
                    rimasta = true;
                    a->reject();
                }
            }
        });
        sorveglia.start(5);
        m.esegui();
        sorveglia.stop();
        c->esegui(QStringLiteral("DELETE FROM Operazioni WHERE Data = '2026-04-01'"));
        QVERIFY(annullata);
        QVERIFY(m.annullata());
        QVERIFY(!rimasta);
    }

    // Closing: the engine is reset and "01.tmp", whatever its case, is deleted.
    void chiusura() {
        // Created with a capital extension, so that on a file system that tells the cases apart a
        // deletion by the exact name "01.tmp" would miss it.
        QFile f(fileProgramma(QStringLiteral("01.TMP")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        auto w = apri();
        // Set after the window is open, because opening resets the engine too; only the closing
        // can clear this name.
        motoreElenchi().impostaFileReport(QStringLiteral("x.rpt"));
        w->findChild<QAction*>(QStringLiteral("ID_Uscita"))->trigger();
        QVERIFY(!QFile::exists(fileProgramma(QStringLiteral("01.TMP"))));
        QVERIFY(motoreElenchi().fileReport().isEmpty());
    }
};

// The include that follows is needed because the class with Q_OBJECT is declared in a .cpp file:
// without the moc output its meta-object would be undefined at link time.
CALZORIA_TEST_MAIN(TestRiepilogo)
#include "tst_riepilogo.moc"
