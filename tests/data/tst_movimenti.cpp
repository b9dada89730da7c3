/*
 * Checks the recording of a product's pieces from the pure stock rule up to the rows that end in
 * the archive. The rule is called with plain numbers; loads, sales and a sale's undoing then run
 * inside a Transazione, whose work stays only after conferma(). Results are read back with SQL
 * through the same connection, so a test can also see what is not yet confirmed. Rows are emptied
 * before each test, while the tables stay from one test to the next. The last test fills one grid
 * model with product after product and follows its signals.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "core/Applicazione.h"
#include "data/Connessione.h"
#include "data/Istantanea.h"
#include "data/Movimenti.h"
#include "data/Schema.h"
#include "data/Verifica.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"

// Lets the enum travel inside a QVariant, which the typed column of regola_data() and its QFETCH
// rely on.
Q_DECLARE_METATYPE(TipoMovimento)

// Recording pieces of a product: the stock rule on its own, then the one function the card's
// auto-load and the counter both use.
class TestMovimenti : public QObject {
    Q_OBJECT

    std::unique_ptr<Connessione> c;

    qint64 pezzi(qint64 codice) {
        return c->valore(QStringLiteral("SELECT pezzi FROM Prodotti WHERE codice = ?"), {codice})
            .toLongLong();
    }
    // Movements as "Data Tipo Importo Codice Modello Costo".
    QStringList movimenti() {
        QStringList m;
        // An unknown cost comes out as "?", so it can be told from a cost of 0. The cast is needed
        // on the server, where coalesce wants both arguments of one type. Ordering by ID gives the
        // movements in the order they were recorded, which lets the tests pick them by position.
        QSqlQuery q =
            c->esegui(QStringLiteral("SELECT Data, Tipo, Importo, Codice, Modello, "
                                     "coalesce(CAST(Costo AS TEXT), '?') FROM Operazioni "
                                     "ORDER BY ID"));
        while (q.next())
            m << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString(), q.value(4).toString(), q.value(5).toString());
        return m;
    }

private slots:
    void initTestCase() {
        Fixture::azzera();
        Schema::CreaArchivi();
    }
    void init() {
        c = std::make_unique<Connessione>(Archivio());
        c->esegui(QStringLiteral("DELETE FROM Prodotti"));
        c->esegui(QStringLiteral("DELETE FROM Operazioni"));
    }
    void cleanup() {
        c.reset();
        VERIFICA_DIALOGHI();
    }

    // Which type, what amount and what stock afterwards, with no window and no file.
    void regola_data() {
        QTest::addColumn<bool>("caricamento");
        QTest::addColumn<qint64>("giacenza");
        QTest::addColumn<qint64>("quanti");
        QTest::addColumn<TipoMovimento>("tipo");
        QTest::addColumn<qint64>("importo");  // ten-thousandths, price 100.00 less 5.00
        QTest::addColumn<qint64>("movimenti");
        QTest::addColumn<qint64>("dopo");
        // Type and expected amount follow from the direction alone: a load costs the customer
        // nothing, a sale is 100.00 - 5.00 = 95.00, stored as 950000. The last two numbers are the
        // movements to record and the stock left.
        const auto r = [](const char* nome, bool carico, qint64 prima, qint64 n, qint64 mov,
                          qint64 dopo) {
            QTest::newRow(nome) << carico << prima << n
                                << (carico ? TipoMovimento::Carico : TipoMovimento::Scarico)
                                << (carico ? qint64(0) : qint64(950000)) << mov << dopo;
        };
        r("vendita di uno", false, 5, 1, 1, 4);
        // Only pieces in stock are recorded: 3 asked with 2 there give 2 movements and stock 0.
        r("vendita di 3 con 2 in giacenza", false, 2, 3, 2, 0);
        r("vendita con giacenza zero", false, 0, 1, 0, 0);
        // A sale that finds negative stock records nothing but lifts it to 0. Compare the row of
        // zero pieces below, where -2 stays -2 because nothing was asked for.
        r("vendita con giacenza negativa", false, -2, 1, 0, 0);
        r("vendita di tutta la giacenza", false, 3, 3, 3, 0);
        r("carico di 3", true, 4, 3, 3, 7);
        r("carico su giacenza negativa", true, -1, 1, 1, 0);
        r("carico di zero pezzi", true, 5, 0, 0, 5);
        r("vendita di zero pezzi con giacenza negativa", false, -2, 0, 0, -2);
        // A negative request counts as none: no movement, and 5 stays 5.
        r("pezzi negativi", true, 5, -3, 0, 5);
        r("carico grande", true, 0, 99999, 99999, 99999);
    }
    void regola() {
        QFETCH(bool, caricamento);
        QFETCH(qint64, giacenza);
        QFETCH(qint64, quanti);
        QFETCH(TipoMovimento, tipo);
        QFETCH(qint64, importo);
        QFETCH(qint64, movimenti);
        QFETCH(qint64, dopo);
        const Pezzi p = pezziAlBanco(caricamento, quanti, Denaro::daEuro(100), Denaro::daEuro(5));
        QCOMPARE(p.tipo, tipo);
        QCOMPARE(p.importo.grezzo(), importo);
        // The request is carried as given, even -3 or more than the stock. Cutting it down is left
        // to regolaGiacenza(), which knows the stock.
        QCOMPARE(p.quanti, quanti);
        QCOMPARE(regolaGiacenza(p, giacenza), (EsitoPezzi{movimenti, dopo}));
    }

    void registraNellaTransazione() {
        const qint64 a = DatiProva::Prodotto(QStringLiteral("Stivale"))
                             .pezzi(2)
                             .prezzoAcquisto(Denaro::daCentesimi(4150))
                             .scrivi(*c);
        {
            // Three are asked for and two are in stock, so the result is 2 movements with 0 left,
            // and both rows carry the full unit price of 89.90.
            Transazione t(*c);
            const EsitoPezzi e =
                registraPezzi(t, a, {TipoMovimento::Scarico, 3, Denaro::daCentesimi(8990)});
            QCOMPARE(e, (EsitoPezzi{2, 0}));
            t.conferma();
        }
        QCOMPARE(pezzi(a), 0);
        // Dated today, with the product's description as stored and its purchase price of the
        // moment as the piece's cost.
        QCOMPARE(
            movimenti(),
            QStringList(2, QStringLiteral("2026-12-15 Scarico 899000 %1 Stivale 415000").arg(a)));
        // A later price is the cost of later pieces only; a product without a purchase price
        // leaves the cost unknown.
        const qint64 b = DatiProva::Prodotto(QStringLiteral("Sciarpa")).pezzi(1).scrivi(*c);
        // Besides the new cost this puts one piece back: the first sale emptied the stock, and a
        // sale from 0 would record nothing.
        c->esegui(QStringLiteral("UPDATE Prodotti SET prezzoacquisto = 450000, pezzi = 1 WHERE "
                                 "codice = ?"),
                  {a});
        {
            Transazione t(*c);
            registraPezzi(t, a, {TipoMovimento::Scarico, 1, Denaro::daEuro(90)});
            registraPezzi(t, b, {TipoMovimento::Scarico, 1, Denaro::daEuro(20)});
            t.conferma();
        }
        // The first two movements belong to the earlier sale, so the comparison starts from the
        // third.
        QCOMPARE(movimenti().mid(2),
                 (QStringList{QStringLiteral("2026-12-15 Scarico 900000 %1 Stivale 450000").arg(a),
                              QStringLiteral("2026-12-15 Scarico 200000 %1 Sciarpa ?").arg(b)}));
        // The cost is the last word of the line. It must still be 41.50, which shows that each
        // movement keeps its own copy and does not follow the product's price.
        QCOMPARE(movimenti().first().section(QLatin1Char(' '), -1), QStringLiteral("415000"));
        // Keeps the two oldest movements, whose IDs are consecutive, so that the size check at the
        // end has a known starting point.
        c->esegui(
            QStringLiteral("DELETE FROM Operazioni WHERE ID > (SELECT min(ID) + 1 FROM "
                           "Operazioni)"));
        c->esegui(QStringLiteral("UPDATE Prodotti SET pezzi = 0"));

        // Left without conferma(), nothing of it stays.
        {
            // The 4 is visible inside the block because it is read on the transaction's own
            // connection; leaving the block brings the stock back to 0.
            Transazione t(*c);
            registraPezzi(t, a, {TipoMovimento::Carico, 4, Denaro()});
            QCOMPARE(pezzi(a), 4);
        }
        QCOMPARE(pezzi(a), 0);
        QCOMPARE(movimenti().size(), 2);
    }

    // A sale taken back: its movements go and the stock comes back, whatever else the
    // product has; refused whole, with nothing changed, when the product or any movement is no
    // longer the sale's.
    void venditaAnnullata_data() {
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<bool>("riesce");
        QTest::newRow("la vendita") << QString() << true;
        QTest::newRow("prodotto eliminato") << QStringLiteral("prodotto") << false;
        QTest::newRow("movimento tolto dal registro") << QStringLiteral("tolto") << false;
        QTest::newRow("movimento cambiato in carico") << QStringLiteral("carico") << false;
        QTest::newRow("movimento di un altro prodotto") << QStringLiteral("altro") << false;
    }
    void venditaAnnullata() {
        QFETCH(QString, guasto);
        QFETCH(bool, riesce);
        const qint64 a = DatiProva::Prodotto(QStringLiteral("Stivale")).scrivi(*c);
        const qint64 b = DatiProva::Prodotto(QStringLiteral("Borsa")).scrivi(*c);
        QList<qint64> prima, vendita;
        {
            Transazione t(*c);
            registraPezzi(t, a, {TipoMovimento::Carico, 5, Denaro()});
            // The stock goes 5, then 4, then 1. The two sales collect their IDs in separate lists,
            // so the undo can be given the second sale alone.
            registraPezzi(t, a, {TipoMovimento::Scarico, 1, Denaro::daEuro(30)}, &prima);
            QCOMPARE(registraPezzi(t, a, {TipoMovimento::Scarico, 3, Denaro::daEuro(30)}, &vendita),
                     (EsitoPezzi{3, 1}));
            t.conferma();
        }
        QCOMPARE(vendita.size(), 3);
        QCOMPARE(prima.size(), 1);
        QVERIFY(!vendita.contains(prima.first()));
        // The damage touches one movement out of three, the last, or the product itself. An undo
        // that checked row by row while deleting would already have removed the first two.
        if (guasto == QStringLiteral("prodotto"))
            c->esegui(QStringLiteral("DELETE FROM Prodotti WHERE codice = ?"), {a});
        else if (guasto == QStringLiteral("tolto"))
            c->esegui(QStringLiteral("DELETE FROM Operazioni WHERE ID = ?"), {vendita.last()});
        else if (guasto == QStringLiteral("carico"))
            c->esegui(QStringLiteral("UPDATE Operazioni SET Tipo = 'Carico' WHERE ID = ?"),
                      {vendita.last()});
        else if (guasto == QStringLiteral("altro"))
            c->esegui(QStringLiteral("UPDATE Operazioni SET Codice = ? WHERE ID = ?"),
                      {b, vendita.last()});
        // Taken after the damage and before the undo, so a refusal is measured against what the
        // undo really found.
        const QStringList movimentiPrima = movimenti();
        const qint64 giacenzaPrima = pezzi(a);
        {
            Transazione t(*c);
            // An empty result means refusal. The transaction is confirmed even then, so rollback
            // can't hide a partial change: annullaScarico() itself must have left everything as it
            // was.
            const std::optional<qint64> dopo = annullaScarico(t, a, vendita);
            QCOMPARE(dopo.has_value(), riesce);
            t.conferma();
        }
        if (!riesce) {
            QCOMPARE(movimenti(), movimentiPrima);
            QCOMPARE(pezzi(a), giacenzaPrima);
            return;
        }
        // 1 left after the sale plus the 3 taken back. Of the 9 movements, 3 go and 6 remain.
        QCOMPARE(pezzi(a), 4);
        QCOMPARE(movimenti().size(), 6);  // the five loadings and the earlier sale
        QCOMPARE(c->valore(QStringLiteral("SELECT count(*) FROM Operazioni WHERE ID = ?"),
                           {prima.first()})
                     .toInt(),
                 1);
        const Verifica::Rapporto r = Verifica::verificaCartella();
        QVERIFY2(r.inOrdine(), qPrintable(r.differenze.join(QLatin1Char('\n'))));
    }

    // The code is written with five digits in the message, 4242 as 04242. The transaction is still
    // open when the movements are read, so the empty list is not the work of a rollback.
    void prodottoScomparso() {
        Transazione t(*c);
        try {
            registraPezzi(t, 4242, {TipoMovimento::Carico, 1, Denaro()});
            QFAIL("nessun errore");
        } catch (const Errore& e) {
            QCOMPARE(e.numero(), 3021);
            QVERIFY(e.descrizione().contains(QStringLiteral("04242")));
        }
        QVERIFY(movimenti().isEmpty());
    }

    // A failure on one piece takes the pieces before it back with the transaction.
    void guastoAMeta() {
        const qint64 a = DatiProva::Prodotto(QStringLiteral("Camicia")).pezzi(5).scrivi(*c);
        // The trigger counts the rows before each insert: with 0 and 1 it lets them in, with 2 it
        // fails, so the third of three pieces breaks. The server needs a separate function for it,
        // SQLite takes the body in the trigger.
        if (c->suServer())
            c->comando(QStringLiteral(
                "CREATE FUNCTION guasto() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF (SELECT "
                "count(*) FROM \"Operazioni\") >= 2 THEN RAISE EXCEPTION 'guasto simulato'; END "
                "IF; RETURN NEW; END$$; CREATE TRIGGER guasto BEFORE INSERT ON \"Operazioni\" "
                "FOR EACH ROW EXECUTE FUNCTION guasto()"));
        else
            c->esegui(QStringLiteral(
                "CREATE TRIGGER guasto BEFORE INSERT ON Operazioni WHEN (SELECT count(*) FROM "
                "Operazioni) >= 2 BEGIN SELECT RAISE(ABORT, 'guasto simulato'); END"));
        {
            Transazione t(*c);
            QVERIFY_THROWS_EXCEPTION(
                Errore, registraPezzi(t, a, {TipoMovimento::Carico, 3, Denaro::daEuro(20)}));
        }
        // init() empties rows but does not remove triggers, so a trigger left behind would stop
        // later tests at their third movement. It goes before the checks, which leave the function
        // when they fail.
        c->comando(
            c->suServer()
                ? QStringLiteral("DROP TRIGGER guasto ON \"Operazioni\"; DROP FUNCTION guasto()")
                : QStringLiteral("DROP TRIGGER guasto"));
        QCOMPARE(pezzi(a), 5);
        QVERIFY(movimenti().isEmpty());
    }

    // The card's grid of one type of movements, refilled product after product: rows change,
    // come and go in place (the model's own checker watches every signal), never a reset once
    // the columns are known, and the grid always holds exactly the product's movements.
    void grigliaRiempitaSulPosto() {
        // The sizes are chosen for their changes: shrinking, down to empty, growing from empty,
        // same size with other contents, and then back to products already shown.
        const QList<int> quanti = {3, 1, 0, 5, 5, 2};
        QList<qint64> codici;
        for (int p = 0; p < quanti.size(); ++p) {
            const qint64 codice = DatiProva::Prodotto(QStringLiteral("p%1").arg(p)).scrivi(*c);
            codici << codice;
            for (int i = 0; i < quanti.at(p); ++i)
                DatiProva::Movimento(codice, QStringLiteral("Carico"))
                    .importo(Denaro::daCentesimi(100 * p + i))
                    .data(QDate(2026, 1 + p, 1 + i))
                    .scrivi(*c);
        }
        DatiProva::Movimento(codici.at(0), QStringLiteral("Scarico")).scrivi(*c);  // not here
        ModelloGriglia griglia(*c);
        QAbstractItemModelTester controllo(&griglia,
                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy azzeramenti(&griglia, &QAbstractItemModel::modelReset);
        // Amount and date are different for every row, for example 3.02 on 2026-04-03 for product
        // 3, row 2. A row left over from the product before would therefore show even when the
        // counts agree.
        for (int p : {0, 1, 2, 3, 4, 5, 0, 3}) {
            movimentiDelProdotto(griglia, codici.at(p), TipoMovimento::Carico);
            QCOMPARE(griglia.rowCount(), quanti.at(p));
            for (int i = 0; i < quanti.at(p); ++i) {
                QCOMPARE(griglia.valore(i, 0).toString(),
                         QDate(2026, 1 + p, 1 + i).toString(Qt::ISODate));
                QCOMPARE(griglia.valore(i, 1).toLongLong(),
                         Denaro::daCentesimi(100 * p + i).grezzo());
            }
        }
        QCOMPARE(azzeramenti.size(), 1);  // the first fill only
        griglia.clear();
        QCOMPARE(griglia.rowCount(), 0);
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so its moc output has to be included here,
// after the class.
CALZORIA_TEST_MAIN(TestMovimenti)
#include "tst_movimenti.moc"
