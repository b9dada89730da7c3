/*
 * Drives the InventarioMOD window through its named controls and compares the texts it shows with
 * stock and sales written straight to the database just before. The rows come from the DatiProva
 * builders over one connection, which opens before a test and closes after it, so data is written
 * first, the window is created next, and choosing a supplier then fills the grids and totals.
 * Background rows for another year and another supplier are present in every test, so a filter
 * that lets them through changes the expected numbers. The last test runs the same window inside
 * MDIForm1, where activation and closing matter.
 */
#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "core/Formato.h"
#include "data/Connessione.h"
#include "data/Schema.h"
#include "shell/MDIForm1.h"
#include "stock/InventarioMOD.h"
#include "support/Controlli.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"

namespace {
using Controlli::trova;

// Returns the text as displayed, so the comparisons cover the currency format, the decimal comma
// and blank fields as well as the number. The name is the control's object name.
QString testo(QWidget* w, const char* nome) {
    return trova<QLineEdit>(w, nome)->text();
}
}  // namespace

// Qt Test runs every argumentless private slot as a test, with init and cleanup around each data
// row too. Helpers therefore stay in the plain private section above the slots, and a slot ending
// in _data only supplies rows to its namesake.
class TestInventarioMOD : public QObject {
    Q_OBJECT

    std::unique_ptr<Connessione> c;
    // Supplier keys are assigned again in init, because the rows they pointed to are deleted
    // before each test.
    qint64 rossi = 0;
    qint64 bianchi = 0;

    // This and the two helpers below write through *c, so they may be called only between init and
    // cleanup.
    qint64 fornitore(const QString& cognome) { return DatiProva::Fornitore(cognome).scrivi(*c); }
    // Writes one product row and returns its key, which movimenti needs to attach movements to it.
    // The price is in cents: 1250 is shown as 12,50 in the grid.
    qint64 prodotto(qint64 fornitore, const QString& anno, const QString& stagione, qint64 pezzi,
                    qint64 centesimiAcquisto) {
        return DatiProva::Prodotto(QStringLiteral("Articolo"))
            .testo(QStringLiteral("marca"), QStringLiteral("Marca"))
            .fornitore(fornitore)
            .testo(QStringLiteral("annomagazzino"), anno)
            .testo(QStringLiteral("stagione"), stagione)
            .pezzi(pezzi)
            .prezzoAcquisto(Denaro::daCentesimi(centesimiAcquisto))
            .scrivi(*c);
    }
    // Writes quanti separate movements of the same amount, and none when it is 0. Dates cycle
    // through 1 to 9 November 2026, so i = 0 falls on the 1st, i = 8 on the 9th and i = 9 on the
    // 1st again. This keeps dates valid for long runs, and the first row's date is checked later.
    void movimenti(qint64 codice, const QString& tipo, int quanti, qint64 centesimi) {
        for (int i = 0; i < quanti; ++i)
            DatiProva::Movimento(codice, tipo)
                .importo(Denaro::daCentesimi(centesimi))
                .data(QDate(2026, 11, 1 + i % 9))
                .modello(QStringLiteral("Articolo"))
                .scrivi(*c);
    }
    // The window with both its grids' models under the model tester.
    static void inEsame(InventarioMOD& w) {
        // Called before a supplier is chosen, so the testers are already listening while the
        // models fill. They are children of the window and are destroyed with it.
        for (const char* g : {"GrigliaProdotti", "GrigliaVendite"})
            new QAbstractItemModelTester(trova<QTableView>(&w, g)->model(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest,
                                         &w);
    }
    // Selecting the supplier is enough to load the data; no click on "Visualizza" is needed. A
    // surname not in the list gives index -1, which selects nothing.
    void scegli(InventarioMOD& w, const QString& cognome) {
        auto* lista = trova<QComboBox>(&w, "Fornitore");
        lista->setCurrentIndex(lista->findText(cognome));
    }

private slots:
    // Runs once for the whole class. The fixture is reset before the tables are created; later
    // tests only empty those tables.
    void initTestCase() {
        Fixture::azzera();
        Schema::CreaArchivi();
    }
    void init() {
        c = std::make_unique<Connessione>(Archivio());
        // Rows left by the previous test or data row would add to the totals and to the supplier
        // list, which must hold exactly two names.
        for (const char* t : {"Prodotti", "Operazioni", "Incaricati"})
            c->esegui(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        bianchi = fornitore(QStringLiteral("Bianchi"));
        rossi = fornitore(QStringLiteral("Rossi"));
        // What must never count for Rossi's 2026 collection.
        const qint64 altroAnno =
            prodotto(rossi, QStringLiteral("2025"), QStringLiteral("Primavera/Estate"), 7, 1000);
        movimenti(altroAnno, QStringLiteral("Scarico"), 2, 900);
        // The figures differ from the 2025 ones so that a leak shows its source: ignoring the year
        // adds 7 pieces and 2 sales, ignoring the supplier adds 9 pieces and 3 sales.
        const qint64 altroFornitore =
            prodotto(bianchi, QStringLiteral("2026"), QStringLiteral("Primavera/Estate"), 9, 1000);
        movimenti(altroFornitore, QStringLiteral("Scarico"), 3, 900);
    }
    void cleanup() {
        // Releasing the connection here means the old one is gone before init opens the next;
        // assigning over it there would have both open for a moment.
        c.reset();
        VERIFICA_DIALOGHI();
    }

    void controlli() {
        InventarioMOD w;
        QCOMPARE(w.objectName(), QStringLiteral("InventarioMOD"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Visualizza Acquista Campionario"));
        auto* lista = trova<QComboBox>(&w, "Fornitore");
        QCOMPARE(lista->count(), 2);
        QCOMPARE(lista->itemText(0), QStringLiteral("Bianchi"));
        // No supplier is preselected, which is the state senzaFornitore relies on.
        QCOMPARE(lista->currentIndex(), -1);
        auto* stagioni = trova<QComboBox>(&w, "Stagione");
        QCOMPARE(stagioni->itemText(0), QString());
        QCOMPARE(stagioni->itemText(1), QStringLiteral("Primavera/Estate"));
        // The year starts at 2026, the year used by the test products, so the other tests need not
        // set it. It is read-only and moves only through the year buttons or activation.
        QCOMPARE(trova<QLineEdit>(&w, "AnnoCampionario")->text(), QStringLiteral("2026"));
        QVERIFY(trova<QLineEdit>(&w, "AnnoCampionario")->isReadOnly());
        QCOMPARE(trova<QLineEdit>(&w, "TotPA")->toolTip(),
                 QStringLiteral("totale prezzo acquisto"));
        QCOMPARE(trova<QLineEdit>(&w, "TotPV")->toolTip(), QStringLiteral("totale prezzo vendita"));
        QCOMPARE(trova<QAction>(&w, "ID_Uscita")->text(), QStringLiteral("Uscita"));
        QCOMPARE(trova<QAction>(&w, "ID_Stampa")->text(), QStringLiteral("Stampa"));
        QCOMPARE(trova<QTableView>(&w, "GrigliaProdotti")->accessibleName(),
                 QStringLiteral("PRODOTTI CARICATI GIACENTI IN MAGAZZINO"));
        QCOMPARE(trova<QTableView>(&w, "GrigliaVendite")->accessibleName(),
                 QStringLiteral("PRODOTTI SCARICATI/VENDUTI"));
    }

    void totaliEPercentuale_data() {
        QTest::addColumn<qint64>("rimanenti");
        QTest::addColumn<int>("venduti");
        QTest::addColumn<QString>("totPA");
        QTest::addColumn<QString>("totPV");
        QTest::addColumn<QString>("acquistati");
        QTest::addColumn<QString>("percentuale");
        // 10 pieces at 12,50 make 125,00 and 30 sales at 20,00 make 600,00. Purchased is remaining
        // plus sold, 40, and 30 of 40 is 75 %.
        QTest::newRow("10 e 30") << qint64(10) << 30 << "€ 125,00"
                                 << "€ 600,00"
                                 << "40"
                                 << "75 % venduti";
        // 1 of 3 is 33,3 %, shown as 33.
        QTest::newRow("1 di 3") << qint64(2) << 1 << "€ 25,00"
                                << "€ 20,00"
                                << "3"
                                << "33 % venduti";
        // 2 of 3 is 66,7 %, so the expected 66 pins down that the percentage is cut, not rounded.
        QTest::newRow("2 di 3") << qint64(1) << 2 << "€ 12,50"
                                << "€ 40,00"
                                << "3"
                                << "66 % venduti";
        // With no stock left the purchase total is still written as zero, unlike the sales fields,
        // which go blank when nothing is sold.
        QTest::newRow("tutto venduto") << qint64(0) << 4 << "€ 0,00"
                                       << "€ 80,00"
                                       << "4"
                                       << "100 % venduti";
        // Nothing sold: the sales side stays empty.
        QTest::newRow("nessuna vendita") << qint64(4) << 0 << "€ 50,00"
                                         << ""
                                         << ""
                                         << "";
    }
    void totaliEPercentuale() {
        QFETCH(qint64, rimanenti);
        QFETCH(int, venduti);
        QFETCH(QString, totPA);
        QFETCH(QString, totPV);
        QFETCH(QString, acquistati);
        QFETCH(QString, percentuale);
        const qint64 p = prodotto(rossi, QStringLiteral("2026"), QStringLiteral("Primavera/Estate"),
                                  rimanenti, 1250);
        movimenti(p, QStringLiteral("Scarico"), venduti, 2000);
        // These "Carico" movements must not be taken for sales: counted in, they would add 5 to
        // the sold pieces and to the rows of the sales grid.
        movimenti(p, QStringLiteral("Carico"), 5, 0);
        InventarioMOD w;
        inEsame(w);
        // isVisible is true only when the parent window is shown too, so the grid checks below
        // depend on this call.
        w.show();
        scegli(w, QStringLiteral("Rossi"));
        QCOMPARE(testo(&w, "CodiceFornitore"), QString::number(rossi));
        QCOMPARE(testo(&w, "TotPA"), totPA);
        QCOMPARE(testo(&w, "PezziRimanenti"), QString::number(rimanenti));
        QCOMPARE(testo(&w, "TotPV"), totPV);
        // Zero sales give an empty field, whereas zero remaining pieces are written as "0".
        QCOMPARE(testo(&w, "PezziVenduti"), venduti ? QString::number(venduti) : QString());
        QCOMPARE(testo(&w, "PezziAcquistati"), acquistati);
        QCOMPARE(trova<QLabel>(&w, "Percentuale")->text(), percentuale);
        auto* prodotti = trova<QTableView>(&w, "GrigliaProdotti");
        auto* vendite = trova<QTableView>(&w, "GrigliaVendite");
        QVERIFY(prodotti->isVisible() && vendite->isVisible());
        // A product stays listed even with no pieces left, as in the "tutto venduto" row.
        QCOMPARE(prodotti->model()->rowCount(), 1);
        QCOMPARE(prodotti->model()->index(0, 0).data().toString(), Formato::codice(p));
        QCOMPARE(prodotti->model()->index(0, 3).data().toString(), QStringLiteral("12,50"));
        QCOMPARE(vendite->model()->rowCount(), venduti);
        QCOMPARE(prodotti->columnWidth(0), 120);
        QCOMPARE(prodotti->columnWidth(1), 386);
        // Without sales there is no first row to read. The grid is still visible then, with a row
        // count of 0.
        if (venduti) {
            QCOMPARE(vendite->columnWidth(1), 386);
            QCOMPARE(vendite->columnWidth(4), 120);
            QCOMPARE(vendite->model()->index(0, 3).data().toString(), QStringLiteral("01/11/2026"));
            QCOMPARE(vendite->model()->index(0, 4).data().toString(), QStringLiteral("20,00"));
        }
        // After loading, the focus is back on the supplier list, ready for another choice.
        QCOMPARE(w.focusWidget(), trova<QComboBox>(&w, "Fornitore"));
    }

    void conESenzaStagione_data() {
        QTest::addColumn<QString>("stagione");
        QTest::addColumn<QString>("rimanenti");
        QTest::addColumn<QString>("venduti");
        QTest::addColumn<QString>("totPV");
        QTest::addColumn<QString>("percentuale");
        // Estate: 3 left, 1 sold at 10; inverno: 5 left, 2 sold at 30; a season not in the
        // list: 2 left and 4 sales that never count.
        QTest::newRow("tutte") << ""
                               << "10"
                               << "3"
                               << "€ 70,00"
                               << "23 % venduti";
        // 1 sold out of 3 + 1 purchased is 25 %. In the "tutte" row, 3 sold out of 10 + 3 is 23,07
        // %, cut to 23.
        QTest::newRow("estate") << "Primavera/Estate"
                                << "3"
                                << "1"
                                << "€ 10,00"
                                << "25 % venduti";
        // 2 sold out of 5 + 2 purchased is 28,57 %, cut to 28.
        QTest::newRow("inverno") << "Autunno/Inverno"
                                 << "5"
                                 << "2"
                                 << "€ 60,00"
                                 << "28 % venduti";
    }
    void conESenzaStagione() {
        QFETCH(QString, stagione);
        QFETCH(QString, rimanenti);
        QFETCH(QString, venduti);
        QFETCH(QString, totPV);
        QFETCH(QString, percentuale);
        const qint64 estate =
            prodotto(rossi, QStringLiteral("2026"), QStringLiteral("Primavera/Estate"), 3, 1000);
        movimenti(estate, QStringLiteral("Scarico"), 1, 1000);
        const qint64 inverno =
            prodotto(rossi, QStringLiteral("2026"), QStringLiteral("Autunno/Inverno"), 5, 1000);
        movimenti(inverno, QStringLiteral("Scarico"), 2, 3000);
        // Without a chosen season its 2 pieces count in the stock, 3 + 5 + 2 = 10, but its 4 sales
        // stay out: 1 + 2 = 3 sold for 10 + 60 = 70,00.
        const qint64 fuoriLista =
            prodotto(rossi, QStringLiteral("2026"), QStringLiteral("Saldi"), 2, 1000);
        movimenti(fuoriLista, QStringLiteral("Scarico"), 4, 5000);
        InventarioMOD w;
        inEsame(w);
        w.show();
        auto* stagioni = trova<QComboBox>(&w, "Stagione");
        // The season is set first because choosing the supplier is what triggers the load.
        stagioni->setCurrentIndex(stagioni->findText(stagione));
        scegli(w, QStringLiteral("Rossi"));
        QCOMPARE(testo(&w, "PezziRimanenti"), rimanenti);
        QCOMPARE(testo(&w, "PezziVenduti"), venduti);
        QCOMPARE(testo(&w, "TotPV"), totPV);
        QCOMPARE(trova<QLabel>(&w, "Percentuale")->text(), percentuale);

        // Changing the season and the year counts again on "Visualizza...".
        stagioni->setCurrentIndex(0);
        // One step back from 2026 reaches the 2025 product written by init, with 7 pieces and 2
        // sales. The "inverno" row would find nothing there if its season were still selected.
        QTest::mouseClick(trova<QToolButton>(&w, "AnnoPrecedente"), Qt::LeftButton);
        QCOMPARE(testo(&w, "AnnoCampionario"), QStringLiteral("2025"));
        QTest::mouseClick(trova<QPushButton>(&w, "Visualizza"), Qt::LeftButton);
        QCOMPARE(testo(&w, "PezziRimanenti"), QStringLiteral("7"));
        QCOMPARE(testo(&w, "PezziVenduti"), QStringLiteral("2"));
    }

    void senzaFornitore() {
        InventarioMOD w;
        w.show();
        // The answer is queued before the click, since the message is raised while the click is
        // being handled.
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        QTest::mouseClick(trova<QPushButton>(&w, "Visualizza"), Qt::LeftButton);
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("Il campo FORNITORE è obbligatorio. Impossibile continuare."));
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Exclamation);
        // The window itself is shown, so a false result means that the grids are hidden, not
        // merely their parent.
        QVERIFY(!trova<QTableView>(&w, "GrigliaProdotti")->isVisible());
        QVERIFY(!trova<QTableView>(&w, "GrigliaVendite")->isVisible());
        QVERIFY(testo(&w, "TotPA").isEmpty());
    }

    // Opened from the main window: maximised, commands off; the year goes back to the current
    // one every time it becomes active again; "Uscita" switches the commands back on.
    void nelTelaioEAttivazione() {
        MDIForm1 m;
        m.show();
        m.Esegui(QStringLiteral("ID_VisualizzaCampionario"));
        QCOMPARE(m.area()->subWindowList().size(), 1);
        QMdiSubWindow* sub = m.area()->subWindowList().first();
        auto* w = qobject_cast<InventarioMOD*>(sub->widget());
        // Stops the test here if the subwindow holds another type, before w is used.
        QVERIFY(w);
        QVERIFY(sub->isMaximized());
        QVERIFY(!(sub->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!m.comando(QStringLiteral("ID_Carico"))->isEnabled());
        // The window's own command stays enabled while ID_Carico is off; it is issued again below.
        QVERIFY(m.comando(QStringLiteral("ID_VisualizzaCampionario"))->isEnabled());
        // Without a control box it closes by "Uscita" only: Esc leaves it open.
        QTest::keyClick(w, Qt::Key_Escape);
        QTest::keyClick(sub, Qt::Key_Escape);
        // A closed subwindow may be removed only by a deferred delete. Flushing those events makes
        // a wrongly accepted Esc show up in the count that follows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m.area()->subWindowList().size(), 1);

        // Two steps away from 2026, so that a later return to the current year can be told from a
        // year that never changed.
        QTest::mouseClick(trova<QToolButton>(w, "AnnoSuccessivo"), Qt::LeftButton);
        QTest::mouseClick(trova<QToolButton>(w, "AnnoSuccessivo"), Qt::LeftButton);
        QCOMPARE(testo(w, "AnnoCampionario"), QStringLiteral("2028"));
        // A second command for the open window only brings it forward.
        m.Esegui(QStringLiteral("ID_VisualizzaCampionario"));
        QCOMPARE(m.area()->subWindowList().size(), 1);
        QCOMPARE(m.area()->activeSubWindow(), sub);
        // Another window becomes active, then this one again.
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        m.Esegui(QStringLiteral("ID_Visualizza"));
        QCOMPARE(m.area()->subWindowList().size(), 2);
        QVERIFY(m.area()->activeSubWindow() != sub);
        // Neither the repeated command nor losing activation touches the year; only the activation
        // just below resets it.
        QCOMPARE(testo(w, "AnnoCampionario"), QStringLiteral("2028"));
        m.area()->setActiveSubWindow(sub);
        QCOMPARE(testo(w, "AnnoCampionario"), QStringLiteral("2026"));

        trova<QAction>(w, "ID_Uscita")->trigger();
        // Closing completes through the event loop, so the count is polled. The one left is the
        // window opened by ID_Visualizza, and the commands are enabled again even though it is
        // still open.
        QTRY_COMPARE(m.area()->subWindowList().size(), 1);
        QVERIFY(m.comando(QStringLiteral("ID_Carico"))->isEnabled());
    }
};

// The class declares Q_OBJECT inside a .cpp, so its moc output is included at the end, where the
// full class definition is already known.
CALZORIA_TEST_MAIN(TestInventarioMOD)
#include "tst_inventariomod.moc"
