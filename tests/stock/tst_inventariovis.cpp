/*
 * Drives the log window of stock movements against a real archive: opened from the main window,
 * empty, edited cell by cell, and with rows deleted by keyboard. Before each test both tables are
 * emptied and one product with four pieces is written, so the movements a test adds are the only
 * rows in the grid. Edits go in through the cell editor as keystrokes and are then read back from
 * the table with SQL, not from the model, so what is checked is what was stored. Answers to
 * message boxes have to be queued before the action that opens the box. Product stock is compared
 * with the starting four pieces, because neither editing nor deleting a movement may change it.
 */
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>

#include "core/Applicazione.h"
#include "data/Connessione.h"
#include "data/ModelloFinestra.h"
#include "data/Schema.h"
#include "shell/MDIForm1.h"
#include "stock/InventarioVIS.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"

class TestInventarioVIS : public QObject {
    Q_OBJECT

    std::unique_ptr<Connessione> c;
    // Code of the product that init() writes anew for each test; movimento() puts it in the rows
    // it adds and pezzi() reads its stock.
    qint64 prodotto = 0;

    // Takes the day in ISO form and the amount in raw money units, ten thousand to the euro:
    // 899000 is shown in the grid as 89,90. The value returned is the row's ID, which campo()
    // takes.
    qint64 movimento(const QString& data, const QString& tipo, qint64 importo,
                     const QString& modello) {
        return DatiProva::Movimento(prodotto, tipo)
            .data(QDate::fromString(data, Qt::ISODate))
            .importo(Denaro::daGrezzo(importo))
            .modello(modello)
            .scrivi(*c);
    }
    // A column name cannot be a bound parameter, so it is put into the SQL text, while the ID is
    // bound. When no row has that ID the result is an invalid QVariant, which eliminaConCanc uses
    // to see that a movement is gone.
    QVariant campo(qint64 id, const QString& nome) {
        return c->valore(QStringLiteral("SELECT \"%1\" FROM Operazioni WHERE ID = ?").arg(nome),
                         {id});
    }
    qint64 pezzi() {
        return c->valore(QStringLiteral("SELECT pezzi FROM Prodotti WHERE codice = ?"), {prodotto})
            .toLongLong();
    }
    // The log's model under the model tester for the life of the window.
    static void inEsame(InventarioVIS& w) {
        // The window is the tester's parent and deletes it, so nothing has to hold the pointer. In
        // QtTest mode a broken model rule, such as a wrong row removal signal, becomes a failure
        // of the running test.
        new QAbstractItemModelTester(w.griglia()->model(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest, &w);
    }
    // Types into a cell as a user does: the editor opened on the cell, the text, Enter.
    static void scrivi(QTableView* g, int riga, int colonna, const QString& testo) {
        const QModelIndex i = g->model()->index(riga, colonna);
        g->setCurrentIndex(i);
        g->edit(i);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // focusWidget() is null when the application has no focused widget, as can happen without
        // an active window; the editor is then looked up among the children of the viewport, where
        // item views create their editors.
        if (!editor) editor = g->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        // With the old content selected, the first key typed replaces it instead of adding to it.
        editor->selectAll();
        QTest::keyClicks(editor, testo);
        // An empty text sends no keys at all, so the selected content has to be removed
        // explicitly; the "vuota" and "vuoto" rows depend on this.
        if (testo.isEmpty()) QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits on its next turn of the event loop.
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase() {
        Fixture::azzera();
        Schema::CreaArchivi();
    }
    void init() {
        c = std::make_unique<Connessione>(Archivio());
        c->esegui(QStringLiteral("DELETE FROM Operazioni"));
        c->esegui(QStringLiteral("DELETE FROM Prodotti"));
        // The four pieces are the baseline that modifiche and eliminaConCanc compare with at their
        // end.
        prodotto = DatiProva::Prodotto(QStringLiteral("Mocassino")).pezzi(4).scrivi(*c);
    }
    void cleanup() {
        c.reset();
        VERIFICA_DIALOGHI();
    }

    // From the main window, behind its warning: maximised, commands off, every movement with
    // the newest day first, all six fields; "Uscita" switches the commands back on.
    void dalMenu() {
        // The days are written in the order 1, 15, 10, so the expected order 15, 10, 1 matches
        // neither the order of insertion nor its reverse; only sorting by day gives it.
        movimento(QStringLiteral("2026-12-01"), QStringLiteral("Carico"), 0,
                  QStringLiteral("primo"));
        movimento(QStringLiteral("2026-12-15"), QStringLiteral("Scarico"), 899000,
                  QStringLiteral("ultimo"));
        movimento(QStringLiteral("2026-12-10"), QStringLiteral("Scarico"), 500000,
                  QStringLiteral("medio"));
        MDIForm1 m;
        m.show();
        // Queued first because the warning opens inside Esegui(), which needs its answer before it
        // can go on to show the window.
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        m.Esegui(QStringLiteral("ID_Visualizza"));
        QCOMPARE(m.area()->subWindowList().size(), 1);
        QMdiSubWindow* sub = m.area()->subWindowList().first();
        auto* w = qobject_cast<InventarioVIS*>(sub->widget());
        QVERIFY(w);
        QCOMPARE(w->objectName(), QStringLiteral("InventarioVIS"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Operazioni di Carico/Scarico"));
        QVERIFY(sub->isMaximized());
        QVERIFY(!(sub->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!m.comando(QStringLiteral("ID_Scarico"))->isEnabled());
        QVERIFY(m.comando(QStringLiteral("ID_Visualizza"))->isEnabled());
        // Without a control box it closes by "Uscita" only: Esc leaves it open.
        QTest::keyClick(w->griglia(), Qt::Key_Escape);
        QTest::keyClick(sub, Qt::Key_Escape);
        // A window closed by Esc might still be waiting for its deferred deletion; running those
        // deletions now keeps the count below from passing merely because the removal is pending.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m.area()->subWindowList().size(), 1);

        QTableView* g = w->griglia();
        QCOMPARE(g->model()->columnCount(), 7);
        QCOMPARE(g->model()->rowCount(), 3);
        const QStringList intestazioni = {QStringLiteral("ID"),     QStringLiteral("Data"),
                                          QStringLiteral("Tipo"),   QStringLiteral("Importo"),
                                          QStringLiteral("Codice"), QStringLiteral("Modello"),
                                          QStringLiteral("Costo")};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(g->model()->headerData(i, Qt::Horizontal).toString(), intestazioni.at(i));
        // Row 0 is the movement of 2026-12-15: the stored ISO date is shown day first, and the raw
        // amount 899000 as 89,90.
        QCOMPARE(g->model()->index(0, 1).data().toString(), QStringLiteral("15/12/2026"));
        QCOMPARE(g->model()->index(0, 2).data().toString(), QStringLiteral("Scarico"));
        QCOMPARE(g->model()->index(0, 3).data().toString(), QStringLiteral("89,90"));
        // The code is shown padded with zeros to five digits, so 42 would read 00042.
        QCOMPARE(g->model()->index(0, 4).data().toString(),
                 QStringLiteral("%1").arg(prodotto, 5, 10, QLatin1Char('0')));
        QCOMPARE(g->model()->index(0, 5).data().toString(), QStringLiteral("ultimo"));
        QCOMPARE(g->model()->index(1, 5).data().toString(), QStringLiteral("medio"));
        QCOMPARE(g->model()->index(2, 5).data().toString(), QStringLiteral("primo"));
        QCOMPARE(g->columnWidth(1), twip(2500));
        QCOMPARE(g->columnWidth(3), twip(2500));
        QCOMPARE(g->columnWidth(5), twip(6500));
        // The ID identifies the row and must stay read-only, while the date next to it can be
        // edited.
        QVERIFY(!(g->model()->flags(g->model()->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(g->model()->flags(g->model()->index(0, 1)) & Qt::ItemIsEditable);

        w->findChild<QAction*>(QStringLiteral("ID_Uscita"))->trigger();
        // Retried while events run, since the subwindow may leave the area only after the action
        // has returned.
        QTRY_VERIFY(m.area()->subWindowList().isEmpty());
        QVERIFY(m.comando(QStringLiteral("ID_Scarico"))->isEnabled());
    }

    void tabellaVuota() {
        InventarioVIS w;
        inEsame(w);
        w.show();
        // With no movements the model must still report its columns, otherwise the header would
        // have nothing to show.
        QCOMPARE(w.griglia()->model()->rowCount(), 0);
        QCOMPARE(w.griglia()->model()->columnCount(), 7);
        QVERIFY(w.griglia()->horizontalHeader()->isVisible());
    }

    void modifiche_data() {
        // The column number serves twice: as the grid column to type into and as the index of the
        // field in the schema.
        QTest::addColumn<int>("colonna");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QVariant>("memorizzato");  // invalid: refused, unchanged
        QTest::addColumn<QString>("messaggio");     // start of the refusal
        const QVariant rifiutato;
        QTest::newRow("data") << 1 << "01/02/2026" << QVariant(QStringLiteral("2026-02-01")) << "";
        // Well formed, but February has no 31st: the date must be refused, not moved on into
        // March.
        QTest::newRow("data impossibile")
            << 1 << "31/02/2026" << rifiutato
            << "Il valore \"31/02/2026\" non è valido per il campo Data";
        QTest::newRow("data non data") << 1 << "ieri" << rifiutato << "Il valore \"ieri\"";
        QTest::newRow("data vuota")
            << 1 << "" << rifiutato << "La data del movimento è obbligatoria";
        QTest::newRow("tipo carico") << 2 << "Carico" << QVariant(QStringLiteral("Carico")) << "";
        QTest::newRow("tipo altro")
            << 2 << "Vendita" << rifiutato
            << "Il tipo del movimento può essere soltanto \"Carico\" oppure \"Scarico\".";
        // The two allowed words are compared with their capitals, so the lower case form is
        // refused as well.
        QTest::newRow("tipo minuscolo") << 2 << "scarico" << rifiutato << "Il tipo del movimento";
        // 12,50 typed with a decimal comma becomes 12.5 × 10000 = 125000 raw units.
        QTest::newRow("importo") << 3 << "12,50" << QVariant(qint64(125000)) << "";
        QTest::newRow("importo testo") << 3 << "dodici" << rifiutato
                                       << "Il valore \"dodici\" non è valido per il campo Importo";
        QTest::newRow("importo vuoto")
            << 3 << "" << rifiutato << "L'importo del movimento è obbligatorio";
        QTest::newRow("codice") << 4 << "42" << QVariant(qint64(42)) << "";
        // The whole text has to be a number; a leading digit is not enough.
        QTest::newRow("codice testo") << 4 << "4x" << rifiutato << "Il valore \"4x\"";
        QTest::newRow("modello") << 5 << "Mocassino blu"
                                 << QVariant(QStringLiteral("Mocassino blu")) << "";
    }
    void modifiche() {
        QFETCH(int, colonna);
        QFETCH(QString, testo);
        QFETCH(QVariant, memorizzato);
        QFETCH(QString, messaggio);
        const qint64 id = movimento(QStringLiteral("2026-12-15"), QStringLiteral("Scarico"), 899000,
                                    QStringLiteral("Mocassino"));
        // Relies on the grid showing the fields in schema order: column 3, for instance, is
        // Importo in both.
        const QString nome = Schema::tabella(QStringLiteral("Operazioni"))->campi.at(colonna).nome;
        // Read before the edit, so that a refused value can be shown to have left the field as it
        // was.
        const QVariant prima = campo(id, nome);
        InventarioVIS w;
        inEsame(w);
        w.show();
        // Only refused rows queue an answer, because an accepted edit opens no message.
        if (!messaggio.isEmpty()) Fixture::dialoghi().answerMessage(MsgResult::Ok);
        scrivi(w.griglia(), 0, colonna, testo);
        if (messaggio.isEmpty()) {
            QCOMPARE(campo(id, nome), memorizzato);
        } else {
            QCOMPARE(campo(id, nome), prima);
            QVERIFY2(Fixture::dialoghi().lastText().startsWith(messaggio),
                     qPrintable(Fixture::dialoghi().lastText()));
            QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Exclamation);
        }
        // No edit here reaches the product's stock.
        QCOMPARE(pezzi(), 4);
    }

    void eliminaConCanc() {
        const qint64 vecchio = movimento(QStringLiteral("2026-12-01"), QStringLiteral("Carico"), 0,
                                         QStringLiteral("Mocassino"));
        const qint64 nuovo = movimento(QStringLiteral("2026-12-15"), QStringLiteral("Scarico"),
                                       899000, QStringLiteral("Mocassino"));
        InventarioVIS w;
        inEsame(w);
        w.show();
        QTableView* g = w.griglia();
        // The row of the current cell decides which movement is deleted. Row 0 is nuovo, as the
        // newest day comes first.
        g->setCurrentIndex(g->model()->index(0, 2));

        Fixture::dialoghi().answerMessage(MsgResult::No);
        QTest::keyClick(g, Qt::Key_Delete);
        const auto& q = Fixture::dialoghi().asked().last();
        QCOMPARE(q.icon, MsgIcon::Question);
        QCOMPARE(q.buttons, MsgButtons::YesNo);
        QVERIFY2(
            q.text.startsWith(
                QStringLiteral("Eliminare il movimento \"Scarico\" del 15/12/2026, prodotto %1?")
                    .arg(prodotto, 5, 10, QLatin1Char('0'))),
            qPrintable(q.text));
        // Answering No must leave both rows, so the same key can be pressed again on the same
        // movement.
        QCOMPARE(g->model()->rowCount(), 2);

        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        QTest::keyClick(g, Qt::Key_Delete);
        QCOMPARE(g->model()->rowCount(), 1);
        // The deleted ID no longer finds a row, while the older movement is still stored and moves
        // up to row 0.
        QVERIFY(!campo(nuovo, QStringLiteral("ID")).isValid());
        QCOMPARE(campo(vecchio, QStringLiteral("ID")).toLongLong(), vecchio);
        QCOMPARE(g->model()->index(0, 1).data().toString(), QStringLiteral("01/12/2026"));
        // Deleting an unloading movement does not give its piece back to the product.
        QCOMPARE(pezzi(), 4);
    }
};

CALZORIA_TEST_MAIN(TestInventarioVIS)
#include "tst_inventariovis.moc"
