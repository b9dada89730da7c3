// Text no shop owner means as a command: quotes, wildcards, comment marks, a backslash, a very
// long text, emoji and right-to-left writing. Typed into a window's boxes it is stored as it
// was typed, or refused with a message; it never changes what a statement does.

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>

#include "catalogue/CampiProdotto.h"
#include "catalogue/Chiavi.h"
#include "core/Applicazione.h"
#include "core/Impostazioni.h"
#include "data/Connessione.h"
#include "data/Schema.h"
#include "registry/AAClienti.h"
#include "support/Controlli.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"
#include "support/OspiteFinto.h"

namespace {

// One table for both tests, so a row added here is tried on the product card and on the supplier.
void testiOstili() {
    QTest::addColumn<QString>("testo");
    // A single quote, double quotes and a doubled quote: the pair at the end must come back as
    // two, neither halved nor doubled again.
    QTest::newRow("apici e virgolette") << QStringLiteral("l'orso \"bianco\" ''");
    // Pasted into an INSERT, it would close the value and empty Prodotti; the row counts at the
    // end of each test would show it.
    QTest::newRow("istruzione") << QStringLiteral("x'); DELETE FROM Prodotti; --");
    QTest::newRow("caratteri jolly") << QStringLiteral("*%_?#[a-z]");
    QTest::newRow("commento") << QStringLiteral("-- /* niente */");
    QTest::newRow("barra rovescia") << QStringLiteral("C:\\negozio\\'\\");
    QTest::newRow("diecimila caratteri") << QString(10000, QLatin1Char('x'));
    // Each emoji takes two UTF-16 units in a QString, so a text cut or converted unit by unit
    // would break it.
    QTest::newRow("emoji") << QStringLiteral("👟 scarpa 🥿 estiva 👠");
    QTest::newRow("da destra a sinistra") << QStringLiteral("حذاء أحمر נעל \u202Eabc");
    QTest::newRow("caratteri di controllo") << QStringLiteral("a\tb\u0001c");
}

}  // namespace

// Compares three forms of each text: the one given, the one the box holds afterwards and the one
// read back from the file. Box and file must agree, and both must be a beginning of the original.
// The reading goes through c, a connection of the test's own, renewed for each row. Row counts
// then show that the text did not act as a statement.
class TestInputOstili : public QObject {
    Q_OBJECT

    std::unique_ptr<Connessione> c;

private slots:
    // Leaves one product in the table, so the card's new one is expected under codice 2.
    void init() {
        Fixture::azzera();
        Schema::CreaArchivi();
        c = std::make_unique<Connessione>(Archivio());
        DatiProva::Prodotto(QStringLiteral("esistente")).pezzi(2).scrivi(*c);
    }
    // Closed before the next init sets up its files again, so no connection stays open on the old
    // ones.
    void cleanup() {
        c.reset();
        VERIFICA_DIALOGHI();
    }

    // Every text field of a new product card: what the box holds is what is stored.
    void schedaProdotto_data() { testiOstili(); }
    void schedaProdotto() {
        QFETCH(QString, testo);
        OspiteFinto ospite;
        auto* scheda = ospite.apriSchedaProdotti();
        QVERIFY(scheda);
        Controlli::pulsante(scheda, "Inserisci")->click();
        // Each name serves twice, as the name of the box on the card and as the column in
        // Prodotti, so it must match both.
        const QStringList campi = {QStringLiteral("categoria"),
                                   QStringLiteral("prodotto"),
                                   QStringLiteral("destinazione"),
                                   QStringLiteral("marca"),
                                   QStringLiteral("colore"),
                                   QStringLiteral("stagione"),
                                   QStringLiteral("annomagazzino"),
                                   QStringLiteral("numerodimarticolo"),
                                   QStringLiteral("codiceprodfornitore"),
                                   QStringLiteral("note")};
        QHash<QString, QString> mostrato;
        for (const QString& campo : campi) {
            QWidget* w = Controlli::trova<QWidget>(scheda, campo);
            CampiProdotto::imposta(w, testo);
            // Read back at once, because the box may have shortened the text; this is what the
            // file is compared with.
            mostrato.insert(campo, CampiProdotto::testo(w));
        }
        // One piece gives one loading, the single row looked for in Operazioni below.
        QTest::keyClicks(Controlli::casella(scheda, "pezzi"), QStringLiteral("1"));
        Controlli::pulsante(scheda, "Conferma")->click();

        QCOMPARE(Fixture::dialoghi().asked().size(), 0);
        QCOMPARE(c->valore(QStringLiteral("SELECT count(*) FROM Prodotti NOT INDEXED")).toInt(), 2);
        for (const QString& campo : campi) {
            // A column name cannot be bound as a parameter, so it is put into the statement; it
            // comes from the fixed list above, not from the text under test.
            const QString salvato =
                c->valore(QStringLiteral("SELECT \"%1\" FROM Prodotti WHERE codice = 2").arg(campo))
                    .toString();
            // If a box stopped at 50 characters, the ten thousand would be shown as 50 and must be
            // stored as the same 50; a changed or empty text fails.
            QCOMPARE(salvato, mostrato.value(campo));
            // Nothing but a limit of the box itself shortens the text.
            QVERIFY2(testo.startsWith(salvato) && !salvato.isEmpty(), qPrintable(campo));
        }
        // The loading of its piece carries the description as stored.
        QCOMPARE(c->valore(QStringLiteral("SELECT count(*) FROM Operazioni WHERE Modello = ?"),
                           {mostrato.value(QStringLiteral("prodotto"))})
                     .toInt(),
                 1);
        Controlli::trova<QAction>(scheda, "ID_Uscita")->trigger();
    }

    // Every field of a new supplier: stored as typed.
    void fornitore_data() { testiOstili(); }
    void fornitore() {
        QFETCH(QString, testo);
        QVERIFY(PrimaImpostazione());
        ScriviTesto(QStringLiteral("Aggiungi"), QStringLiteral("0"));
        OspiteFinto ospite;
        AAClienti w;
        w.show();
        w.activateWindow();
        // Activation arrives later, through the event loop, so the test waits for it before using
        // the window.
        QTRY_VERIFY(w.isActiveWindow());
        Controlli::trova<QAction>(&w, "ID_Aggiungi")->trigger();
        const QStringList campi = {QStringLiteral("Cognome"),   QStringLiteral("IVAFiscale"),
                                   QStringLiteral("Citta"),     QStringLiteral("Telefono"),
                                   QStringLiteral("Provincia"), QStringLiteral("Nome"),
                                   QStringLiteral("Indirizzo"), QStringLiteral("CAP")};
        QHash<QString, QString> mostrato;
        for (const QString& campo : campi) {
            auto* box = Controlli::trova<QLineEdit>(&w, campo);
            // With everything selected, insert replaces what the box already holds instead of
            // adding to it.
            box->selectAll();
            box->insert(testo);  // as typed: the edit is the user's
            mostrato.insert(campo, box->text());
        }
        Controlli::trova<QAction>(&w, "ID_Conferma")->trigger();
        QCOMPARE(Fixture::dialoghi().asked().size(), 0);
        // Being the only supplier, it can be read back below without a condition on the row.
        QCOMPARE(c->valore(QStringLiteral("SELECT count(*) FROM Incaricati NOT INDEXED")).toInt(),
                 1);
        for (const QString& campo : campi) {
            const QString salvato =
                c->valore(QStringLiteral("SELECT \"%1\" FROM Incaricati").arg(campo)).toString();
            QCOMPARE(salvato, mostrato.value(campo));
            QVERIFY2(testo.startsWith(salvato) && !salvato.isEmpty(), qPrintable(campo));
        }
        // The product from init is still there: a text typed for a supplier has not reached
        // another table.
        QCOMPARE(c->valore(QStringLiteral("SELECT count(*) FROM Prodotti NOT INDEXED")).toInt(), 1);
    }
};

CALZORIA_TEST_MAIN(TestInputOstili)
#include "tst_inputostili.moc"
