#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>

#include "data/Connessione.h"
#include "data/ModelloFinestra.h"
#include "data/Schema.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"

// The movement log's grid: 1,000 movements, five per day, newest first.
class TestModelloFinestra : public QObject {
    Q_OBJECT

    std::unique_ptr<Connessione> c;
    // Also the highest ID: idInRiga counts down from it, so row 0 is movement 1000 and row 999 is
    // movement 1.
    static constexpr int kMovimenti = 1000;

    // Row r of the newest-first order holds the movement with this ID.
    static qint64 idInRiga(int r) { return kMovimenti - r; }

    // Every model here runs under the model tester for its whole life.
    static void inEsame(ModelloFinestra* m) {
        // The model is the tester's parent and deletes it, so nothing has to keep the pointer. In
        // QtTest mode a broken model rule fails the running test.
        new QAbstractItemModelTester(m, QAbstractItemModelTester::FailureReportingMode::QtTest, m);
    }
    // The tester reads rows as it checks the model: where what is held in memory is the
    // point of the test, the model goes without it.
    std::unique_ptr<ModelloFinestra> apriRegistro(bool conTester = true) {
        auto m = std::make_unique<ModelloFinestra>(*c);
        // Five movements share a day, so the date alone would leave their order open; the ID
        // settles it and makes the whole order simply descending by ID.
        m->apri(QStringLiteral("Operazioni"), {}, QStringLiteral("Data DESC, ID DESC"));
        if (conTester) inEsame(m.get());
        return m;
    }
    // Reads the stored value past the model, to tell what was written from what is merely shown. A
    // column name cannot be bound as a parameter, so it is put into the text in quotes, while the
    // ID is bound.
    QVariant nelFile(qint64 id, const char* campo) {
        return c->valore(
            QStringLiteral("SELECT \"%1\" FROM Operazioni WHERE ID = ?").arg(QLatin1String(campo)),
            {id});
    }

    // n loadings more, 900 days from 2020-01-01 round and round, the amount by i (1 to n).
    void riempi(int n, const QString& importo) {
        c->esegui(
            c->suServer()
                ? QStringLiteral("INSERT INTO Operazioni (Data, Tipo, Importo, Codice, Modello) "
                                 "SELECT to_char(date '2020-01-01' + (i % 900), 'YYYY-MM-DD'), "
                                 "'Carico', %1, i % 50, 'x' FROM generate_series(1, %2) AS s(i)")
                      .arg(importo)
                      .arg(n)
                : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                 "WHERE i < %2) INSERT INTO Operazioni (Data, Tipo, Importo, "
                                 "Codice, Modello) SELECT date('2020-01-01', '+' || (i % 900) || "
                                 "' days'), 'Carico', %1, i % 50, 'x' FROM n")
                      .arg(importo)
                      .arg(n));
    }

private slots:
    void initTestCase() {
        Fixture::azzera();
        Schema::CreaArchivi();
    }
    void init() {
        c = std::make_unique<Connessione>(Archivio());
        c->esegui(QStringLiteral("DELETE FROM Operazioni"));
        DatiProva::azzeraContatore(*c, QStringLiteral("Operazioni"));
        Transazione t(*c);
        const QDate primo(2024, 1, 1);
        for (int i = 1; i <= kMovimenti; ++i)
            DatiProva::Movimento(i % 37 + 1,
                                 i % 2 ? QStringLiteral("Carico") : QStringLiteral("Scarico"))
                .data(primo.addDays((i - 1) / 5))
                .importo(Denaro::daGrezzo(qint64(i) * 12345))
                .modello(QStringLiteral("Articolo %1").arg(i))
                .scrivi(*c);
        t.conferma();
    }
    void cleanup() {
        c.reset();
        VERIFICA_DIALOGHI();
    }

    void righeColonneEFormati() {
        auto m = apriRegistro();
        QCOMPARE(m->rowCount(), kMovimenti);
        QCOMPARE(m->columnCount(), 7);
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Data"));
        m->intestazione(3, QStringLiteral("IMPORTO"));
        QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("IMPORTO"));

        // Newest first; movement 1000 is of day 200 (2024-07-18), 1,000 * 1.2345 euro.
        QCOMPARE(m->chiave(0), idInRiga(0));
        QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("1000"));
        QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("18/07/2024"));
        QCOMPARE(m->data(m->index(0, 2)).toString(), QStringLiteral("Scarico"));
        QCOMPARE(m->data(m->index(0, 3)).toString(), QStringLiteral("1.234,50"));
        QCOMPARE(m->valore(0, 3).toLongLong(), qint64(12345000));
        QCOMPARE(m->data(m->index(0, 5)).toString(), QStringLiteral("Articolo 1000"));
        QVERIFY(m->data(m->index(0, 3), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                Qt::AlignRight);
        m->formatoColonna(4, FormatoCampo::Codice);
        QCOMPARE(m->data(m->index(0, 4)).toString(), QStringLiteral("00002"));

        // A fixed filter with a bound value, in stored order.
        ModelloFinestra scarichi(*c);
        inEsame(&scarichi);
        scarichi.apri(QStringLiteral("Operazioni"), QStringLiteral("Tipo = ?"), {},
                      {QStringLiteral("Scarico")});
        QCOMPARE(scarichi.rowCount(), kMovimenti / 2);
        QCOMPARE(scarichi.data(scarichi.index(0, 0)).toString(), QStringLiteral("2"));
    }

    void pagineAiDueCapi() {
        auto m = apriRegistro(false);
        QCOMPARE(m->righeTenute(), 0);  // nothing is read before it is shown
        const int ultima = kMovimenti - 1;
        // Asking for the last row first shows that a page can be read without those before it.
        QCOMPARE(m->valore(ultima, 0).toLongLong(), idInRiga(ultima));
        QCOMPARE(m->data(m->index(ultima, 1)).toString(), QStringLiteral("01/01/2024"));
        // Pages start at multiples of their size, so the last one holds the remainder, or a full
        // page when the size divides 1,000 exactly. Both reads above fall in it, so nothing else
        // is held.
        QCOMPARE(m->righeTenute(), kMovimenti % ModelloFinestra::kRighePagina
                                       ? kMovimenti % ModelloFinestra::kRighePagina
                                       : ModelloFinestra::kRighePagina);
        QCOMPARE(m->valore(0, 0).toLongLong(), idInRiga(0));
        // Every row read once, in order and backwards: right values, few pages held.
        for (int r = 0; r < kMovimenti; ++r) QCOMPARE(m->valore(r, 0).toLongLong(), idInRiga(r));
        // Going back in steps of seven returns to pages that may have been dropped meanwhile,
        // which must then be read again with the same values.
        for (int r = ultima; r >= 0; r -= 7) QCOMPARE(m->valore(r, 0).toLongLong(), idInRiga(r));
        QVERIFY(m->righeTenute() <= ModelloFinestra::kPagineTenute * ModelloFinestra::kRighePagina);

        // A view scrolled to the end reads the last page only.
        auto m2 = apriRegistro(false);
        QTableView view;
        view.resize(600, 300);
        view.setModel(m2.get());
        view.show();
        view.scrollToBottom();
        // Lets the view paint, which is when it asks the model for the visible rows.
        QCoreApplication::processEvents();
        QVERIFY(m2->righeTenute() > 0);
        // Two pages are allowed because the visible rows may lie across a page boundary.
        QVERIFY(m2->righeTenute() <= 2 * ModelloFinestra::kRighePagina);
        QCOMPARE(m2->valore(ultima, 0).toLongLong(), qint64(1));
    }

    void chiaviLetteABlocchi() {
        // More movements than one block of keys: the rest is read as the view reaches it,
        // in the same order, and in full before a change.
        riempi(45000, QStringLiteral("i"));
        const int totale = c->valore(QStringLiteral("SELECT count(*) FROM Operazioni")).toInt();
        QVERIFY(totale > 2 * ModelloFinestra::kChiaviBlocco);
        const auto attesa = [&](int r) {
            return c
                ->valore(QStringLiteral("SELECT ID FROM Operazioni ORDER BY Data DESC, ID DESC "
                                        "LIMIT 1 OFFSET ?"),
                         {r})
                .toLongLong();
        };
        auto m = apriRegistro();
        // Views hear of the first rows at once and of the rest on the next pass of the
        // event loop; the keys behind them are all there from the start.
        QSignalSpy inserite(m.get(), &QAbstractItemModel::rowsInserted);
        QCOMPARE(m->rowCount(), ModelloFinestra::kRigheSubito);
        QCOMPARE(m->totale(), totale);
        QCOMPARE(m->chiave(totale - 1), attesa(totale - 1));
        QVERIFY(!m->removeRows(totale - 2, 2));  // rows the views do not know yet
        QTRY_COMPARE(m->rowCount(), totale);
        QCOMPARE(inserite.count(), 1);
        QCOMPARE(inserite.at(0).at(1).toInt(), ModelloFinestra::kRigheSubito);
        QCOMPARE(inserite.at(0).at(2).toInt(), totale - 1);
        for (int r : {0, ModelloFinestra::kChiaviBlocco - 1, ModelloFinestra::kChiaviBlocco,
                      totale - 1, 30000})
            QCOMPARE(m->chiave(r), attesa(r));
        QCOMPARE(m->data(m->index(totale - 1, 1)).toString(), QStringLiteral("01/01/2020"));
        // Read again, the rows start over from the first ones.
        m->ricarica();
        QCOMPARE(m->rowCount(), ModelloFinestra::kRigheSubito);
        m->esponiTutte();
        QCOMPARE(m->rowCount(), totale);

        auto altro = apriRegistro();
        altro->esponiTutte();
        altro->impostaModificabile(true);
        QVERIFY(altro->setData(altro->index(5, 5), QStringLiteral("cambiato")));
        QCOMPARE(altro->chiave(totale - 1), attesa(totale - 1));
        QVERIFY(altro->removeRows(totale - 2, 2));
        QCOMPARE(altro->rowCount(), totale - 2);
        QCOMPARE(altro->chiave(totale - 3), attesa(totale - 3));
    }

    void modifica_data() {
        QTest::addColumn<int>("colonna");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QVariant>("memorizzato");  // invalid: refused
        QTest::addColumn<QString>("mostrato");
        // 7,25 euro is kept as 72500 ten-thousandths.
        QTest::newRow("importo") << 3 << QStringLiteral("7,25") << QVariant(qint64(72500))
                                 << QStringLiteral("7,25");
        // The dot separates thousands and the comma decimals; the cell then shows the amount in
        // its full form, with two decimals.
        QTest::newRow("importo migliaia")
            << 3 << QStringLiteral("1.234,5") << QVariant(qint64(12345000))
            << QStringLiteral("1.234,50");
        // Typed day first and stored year first, which also lets the text sort by date.
        QTest::newRow("data") << 1 << QStringLiteral("01/02/2026")
                              << QVariant(QStringLiteral("2026-02-01"))
                              << QStringLiteral("01/02/2026");
        // Quotes, a semicolon and a comment mark would break the statement if the text were pasted
        // into it; they must be stored as typed.
        QTest::newRow("modello") << 5 << QStringLiteral("Scarpa \"bella\"'; --")
                                 << QVariant(QStringLiteral("Scarpa \"bella\"'; --"))
                                 << QStringLiteral("Scarpa \"bella\"'; --");
        QTest::newRow("importo non valido")
            << 3 << QStringLiteral("dieci") << QVariant() << QString();
        // The form is right but February has no 31st, so the date must be refused and not moved
        // into March.
        QTest::newRow("data non valida")
            << 1 << QStringLiteral("31/02/2026") << QVariant() << QString();
    }
    void modifica() {
        QFETCH(int, colonna);
        QFETCH(QString, testo);
        QFETCH(QVariant, memorizzato);
        QFETCH(QString, mostrato);
        auto m = apriRegistro();
        const QModelIndex cella = m->index(10, colonna);
        QVERIFY(!(m->flags(cella) & Qt::ItemIsEditable));  // read-only until told
        m->impostaModificabile(true);
        QVERIFY(!(m->flags(m->index(10, 0)) & Qt::ItemIsEditable));  // the counter never
        const QString prima = m->data(cella).toString();
        // In the order of the model's columns, so that the column number of the test row also
        // picks the field to read from the file.
        const char* campi[] = {"ID", "Data", "Tipo", "Importo", "Codice", "Modello"};
        const QVariant primaNelFile = nelFile(idInRiga(10), campi[colonna]);

        QStringList rifiuti;
        connect(m.get(), &ModelloFinestra::valoreRifiutato, this,
                [&](const QString& t) { rifiuti << t; });
        // A test row with no stored value expects a refusal, so the validity of that value is also
        // the expected result.
        QCOMPARE(m->setData(cella, testo), memorizzato.isValid());
        if (memorizzato.isValid()) {
            QCOMPARE(nelFile(idInRiga(10), campi[colonna]), memorizzato);
            QCOMPARE(m->data(cella).toString(), mostrato);
            // Another grid on the file, in stored order, sees the same.
            ModelloFinestra altro(*c);
            inEsame(&altro);
            altro.apri(QStringLiteral("Operazioni"));
            // In stored order movement n is at row n - 1: row 10 here is movement 990, found at
            // row 989 there.
            QCOMPARE(altro.data(altro.index(int(idInRiga(10)) - 1, colonna)).toString(), mostrato);
        } else {
            // A refusal is announced once, quotes the typed text, and leaves both the file and the
            // cell as they were.
            QCOMPARE(rifiuti.size(), 1);
            QVERIFY(rifiuti.first().contains(testo));
            QCOMPARE(nelFile(idInRiga(10), campi[colonna]), primaNelFile);
            QCOMPARE(m->data(cella).toString(), prima);
        }
    }

    void convalidaRifiuta() {
        auto m = apriRegistro();
        m->impostaModificabile(true);
        QVariant visto;
        // Called before anything is written: an empty text accepts the value, any other refuses it
        // and is passed on as the reason.
        m->convalida = [&](int riga, int colonna, const QVariant& v) {
            visto = v;
            if (riga == 3 && colonna == 2 && v != QStringLiteral("Carico") &&
                v != QStringLiteral("Scarico"))
                return QStringLiteral("Il tipo deve essere Carico o Scarico.");
            return QString();
        };
        QStringList rifiuti;
        connect(m.get(), &ModelloFinestra::valoreRifiutato, this,
                [&](const QString& testo) { rifiuti << testo; });
        QVERIFY(!m->setData(m->index(3, 2), QStringLiteral("Reso")));
        QCOMPARE(rifiuti, QStringList{QStringLiteral("Il tipo deve essere Carico o Scarico.")});
        // Row 3 is movement 997, an odd ID and therefore a loading.
        QCOMPARE(nelFile(idInRiga(3), "Tipo").toString(), QStringLiteral("Carico"));
        QVERIFY(m->setData(m->index(3, 2), QStringLiteral("Scarico")));
        QCOMPARE(nelFile(idInRiga(3), "Tipo").toString(), QStringLiteral("Scarico"));
        // The hook sees the value as the file keeps it.
        QVERIFY(m->setData(m->index(3, 3), QStringLiteral("2,5")));
        // The typed "2,5" reaches the hook already converted to 25000, so a check can work on
        // numbers.
        QCOMPARE(visto, QVariant(qint64(25000)));
    }

    // A row near the end is read from the end back, when the order ends on the key: the
    // same keys in the same places, from either end, across the gap between the two and after
    // the two meet; an order that does not end on the key is read from the front alone.
    void chiaviDaiDueCapi_data() {
        QTest::addColumn<QString>("ordine");
        QTest::addColumn<bool>("dallaFine");
        QTest::newRow("data e ID discendenti") << QStringLiteral("Data DESC, ID DESC") << true;
        QTest::newRow("rowid") << QStringLiteral("Data DESC, rowid DESC") << true;
        QTest::newRow("crescente") << QStringLiteral("Data, ID") << true;
        QTest::newRow("espressione") << QStringLiteral("substr(Data, 1, 7) DESC, Id") << true;
        QTest::newRow("senza chiave") << QStringLiteral("Data DESC, Importo") << false;
    }
    void chiaviDaiDueCapi() {
        QFETCH(QString, ordine);
        QFETCH(bool, dallaFine);
        constexpr int kBlocco = ModelloFinestra::kChiaviBlocco;
        // Two blocks and half a page: the ends leave a gap inside one page.
        const int totale = 2 * kBlocco + ModelloFinestra::kRighePagina / 2;
        riempi(totale - kMovimenti, QStringLiteral("i % 7"));
        // The server's ties are settled by the key, which then ends the order.
        const bool perChiave = c->suServer() && !dallaFine;
        if (perChiave) dallaFine = true;
        QVector<qint64> attese;
        QSqlQuery q = c->esegui(QStringLiteral("SELECT ID FROM Operazioni ORDER BY ") + ordine +
                                (perChiave ? QStringLiteral(", ID") : QString()));
        while (q.next()) attese << q.value(0).toLongLong();
        QCOMPARE(attese.size(), totale);

        ModelloFinestra m(*c);
        m.apri(QStringLiteral("Operazioni"), {}, ordine);
        m.esponiTutte();
        QCOMPARE(m.chiave(totale - 1), attese.last());
        QCOMPARE(m.valore(totale - 1, 0).toLongLong(), attese.last());
        if (dallaFine)
            QCOMPARE(m.chiaviTenute(), 2 * kBlocco);
        else
            QCOMPARE(m.chiaviTenute(), totale);
        for (int r : {0, kBlocco - 1, kBlocco, totale - kBlocco - 1, totale - kBlocco, totale - 2})
            QCOMPARE(m.chiave(r), attese.at(r));
        // The page across the gap, then every row.
        QCOMPARE(m.valore(kBlocco + 10, 0).toLongLong(), attese.at(kBlocco + 10));
        QCOMPARE(m.chiaviTenute(), totale);
        for (int r = 0; r < totale; r += 37) QCOMPARE(m.valore(r, 0).toLongLong(), attese.at(r));

        // A change after a read from the end lands on its row.
        ModelloFinestra n(*c);
        n.apri(QStringLiteral("Operazioni"), {}, ordine);
        n.esponiTutte();
        n.impostaModificabile(true);
        QCOMPARE(n.chiave(totale - 3), attese.at(totale - 3));
        QVERIFY(n.setData(n.index(totale - 3, 5), QStringLiteral("cambiato")));
        QCOMPARE(nelFile(attese.at(totale - 3), "Modello").toString(), QStringLiteral("cambiato"));
        QVERIFY(n.removeRows(kBlocco + 5, 1));
        QVERIFY(!nelFile(attese.at(kBlocco + 5), "ID").isValid());
        QCOMPARE(n.chiave(kBlocco + 5), attese.at(kBlocco + 6));
        QCOMPARE(n.chiave(totale - 2), attese.last());
    }

    void rigaEliminataAltrove() {
        auto m = apriRegistro(false);
        m->impostaModificabile(true);
        c->esegui(QStringLiteral("DELETE FROM Operazioni WHERE ID = ?"), {idInRiga(5)});
        // The model still holds the key of movement 995 and has not read its contents yet; finding
        // no record, it shows an empty cell instead of failing.
        QCOMPARE(m->data(m->index(5, 5)).toString(), QString());
        QList<int> errori;
        m->erroreDati = [&](const Errore& e) { errori << e.numero(); };
        // Writing to the vanished record must not pass for a success: setData returns false and
        // the error goes to erroreDati once.
        QVERIFY(!m->setData(m->index(5, 5), QStringLiteral("x")));
        QCOMPARE(errori, QList<int>{3167});
        m->ricarica();
        QCOMPARE(m->rowCount(), kMovimenti - 1);
        // Reading again closes the gap, so row 5 now holds movement 994, which was at row 6.
        QCOMPARE(m->valore(5, 0).toLongLong(), idInRiga(6));
    }

    void eliminaRighe() {
        auto m = apriRegistro();
        // Reads from the second page before the deletion, so that contents held in memory would
        // show up below if they were not brought up to date.
        QCOMPARE(m->valore(ModelloFinestra::kRighePagina + 1, 0).toLongLong(),
                 idInRiga(ModelloFinestra::kRighePagina + 1));
        // Across a page boundary.
        const int da = ModelloFinestra::kRighePagina - 2;
        // Takes the last two rows of the first page and the first two of the second.
        QVERIFY(m->removeRows(da, 4));
        QCOMPARE(m->rowCount(), kMovimenti - 4);
        QCOMPARE(c->valore(QStringLiteral("SELECT count(*) FROM Operazioni")).toInt(),
                 kMovimenti - 4);
        QVERIFY(!c->valore(QStringLiteral("SELECT ID FROM Operazioni WHERE ID = ?"), {idInRiga(da)})
                     .isValid());
        QVERIFY(
            !c->valore(QStringLiteral("SELECT ID FROM Operazioni WHERE ID = ?"), {idInRiga(da + 3)})
                 .isValid());
        QCOMPARE(m->valore(da - 1, 0).toLongLong(), idInRiga(da - 1));
        // The rows after the gap move up by four, and reading one must give its new content.
        QCOMPARE(m->valore(da, 0).toLongLong(), idInRiga(da + 4));
        // The range begins on the last row, which exists, but runs one past it; it is refused as a
        // whole and that row stays.
        QVERIFY(!m->removeRows(m->rowCount() - 1, 2));  // past the end: nothing
        QCOMPARE(m->rowCount(), kMovimenti - 4);
    }
};

CALZORIA_TEST_MAIN(TestModelloFinestra)
#include "tst_modellofinestra.moc"
