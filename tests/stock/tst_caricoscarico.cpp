/*
 * Drives the loading and selling window the way a shop does, with key presses, scans and clicks,
 * and checks the outcome both on screen and in the database. Most tests write a product, open the
 * window with a caption that picks its mode, look the code up, confirm with Enter in the allowance
 * box, then compare stock, movements and the running list. The tests share one archive, which is
 * emptied before each of them, so none depends on what another left. Answers to messages are
 * queued before the action that raises the message. Two tests go through the main form instead,
 * where the window is modal and the checks run inside a callback.
 */
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <cmath>

#include "core/Formato.h"
#include "data/Connessione.h"
#include "data/Schema.h"
#include "labels/Etichette.h"
#include "labels/FoglioEtichette.h"
#include "shell/MDIForm1.h"
#include "stock/CaricoScarico.h"
#include "support/Controlli.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"

namespace {
// The window title doubles as the mode switch, and the match is exact: the same words in small
// letters give a selling window, as modoDallaCaption() shows.
const QString kCarico = QStringLiteral("CARICO PRODOTTI");
const QString kScarico = QStringLiteral("SCARICO PRODOTTI");
// Told when the entry is not a number at all, such as "12a". An entry that is a number but matches
// no product gets kNessuno instead, even "1,5" or one far too large for 64 bits.
const QString kErrato =
    QStringLiteral("Codice prodotto errato. Non è possibile eseguire nessuna operazione.");
const QString kNessuno = QStringLiteral(
    "Attenzione! Nessun prodotto in archivio. Non è possibile eseguire nessuna operazione.");

using Controlli::trova;

QLineEdit* box(QWidget* w, const char* nome) {
    return Controlli::casella(w, nome);
}

// Types a code into the code box as a keyboard-wedge reader does: the digits, then Enter.
void scansiona(QWidget* w, const QString& codice) {
    // Keys are added to what the box already holds, so it must be empty here. After a recording
    // the window has emptied it; after a mere lookup the caller has to clear it, or the second
    // code is appended to the first.
    QTest::keyClicks(box(w, "Codice"), codice);
    QTest::keyClick(box(w, "Codice"), Qt::Key_Return);
}

// Scans a code and confirms it at once (Enter in "Sconto %" and "Abbuono"), with this allowance.
void vendi(QWidget* w, qint64 codice, const QString& abbuono = {}) {
    // The window's caption decides whether these keys sell or load a piece. With the default
    // allowance nothing is typed, so the box stays empty and counts as zero. "N. Pezzi" is passed
    // over: left empty, it stands for one piece even when it is enabled.
    scansiona(w, Formato::codice(codice));
    QTest::keyClick(box(w, "Sconto"), Qt::Key_Return);
    QTest::keyClicks(box(w, "Abbuono"), abbuono);
    QTest::keyClick(box(w, "Abbuono"), Qt::Key_Return);
}

// A click on the box itself, wherever the layout stretched the check box to.
void spunta(QWidget* w) {
    auto* cb = trova<QCheckBox>(w, "AbilitaNumeroPezzi");
    QTest::mouseClick(cb, Qt::LeftButton, {}, QPoint(8, cb->height() / 2));
}

// Reads the list through its model, top row first, so the result follows the order on screen: the
// newest recording is at index 0.
QStringList righe(QWidget* w, const char* lista) {
    QStringList r;
    const QAbstractItemModel* m = trova<QAbstractItemView>(w, lista)->model();
    for (int i = 0; i < m->rowCount(); ++i) r << m->index(i, 0).data().toString();
    return r;
}
}  // namespace

// Expected texts use Italian number formats and movements carry one fixed day, so the tests count
// on the fixture for both locale and date. Amounts appear in three units: cents when a product is
// written, ten-thousandths in Operazioni and formatted euros on screen. A price of 2990 cents is
// thus 299000 in a movement and "29,90" in the window.
class TestCaricoScarico : public QObject {
    Q_OBJECT

    std::unique_ptr<Connessione> c;

    // A product with a price in cents; returns its code.
    qint64 prodotto(const QString& descrizione, qint64 pezzi, qint64 centesimi,
                    const QString& codiceFornitore = {}) {
        // The fields set further down are the same for every product, and
        // pannelliFotoEPrezzoInLire() reads them back from the panels: changing one here means
        // changing it there.
        DatiProva::Prodotto p(descrizione);
        p.pezzi(pezzi).prezzo(Denaro::daCentesimi(centesimi));
        // The supplier's code is set only when a test gives one, so the other products leave that
        // field as DatiProva writes it.
        if (!codiceFornitore.isEmpty())
            p.testo(QStringLiteral("codiceprodfornitore"), codiceFornitore);
        return p.testo(QStringLiteral("categoria"), QStringLiteral("Scarpa"))
            .testo(QStringLiteral("colore"), QStringLiteral("Nero"))
            .testo(QStringLiteral("destinazione"), QStringLiteral("Donna"))
            .testo(QStringLiteral("numerodimarticolo"), QStringLiteral("38"))
            .testo(QStringLiteral("marca"), QStringLiteral("Senza marca"))
            .scrivi(*c);
    }
    qint64 pezzi(qint64 codice) {
        // Asks the database and not the window, so a test sees the stock that was really written
        // even if the panel shows something else.
        return c->valore(QStringLiteral("SELECT pezzi FROM Prodotti WHERE codice = ?"), {codice})
            .toLongLong();
    }
    // Movements as "Tipo Importo(ten-thousandths) Codice Modello Data".
    QStringList movimenti() {
        QStringList m;
        // Ordering by ID gives the movements in the order they were inserted. Tests that compare
        // whole lists before and after an undo rely on that.
        QSqlQuery q = c->esegui(QStringLiteral(
            "SELECT Tipo, Importo, Codice, Modello, Data FROM Operazioni ORDER BY ID"));
        while (q.next())
            m << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString(), q.value(4).toString());
        return m;
    }
    // The caption goes on before show(), so the window appears already in the mode it names. It is
    // not modal here, unlike when it is opened from the menu, so the test keeps control and the
    // returned pointer destroys the window at the end of the test.
    std::unique_ptr<CaricoScarico> finestra(const QString& caption) {
        auto w = std::make_unique<CaricoScarico>();
        w->setWindowTitle(caption);
        w->show();
        return w;
    }

private slots:
    // Runs once, before the first test. The tables must exist before init() deletes from them.
    void initTestCase() {
        Fixture::azzera();
        Schema::CreaArchivi();
    }
    // Qt Test calls this before each test function, and again for each data row, so a row never
    // sees the stock or movements of the row before.
    void init() {
        c = std::make_unique<Connessione>(Archivio());
        c->esegui(QStringLiteral("DELETE FROM Prodotti"));
        c->esegui(QStringLiteral("DELETE FROM Operazioni"));
        // guastoTraUnPezzoEAltro() creates this trigger and drops it halfway. If a check fails
        // before that point the trigger would stay in the file and break the recordings of later
        // tests, so it is dropped here too.
        c->esegui(QStringLiteral("DROP TRIGGER IF EXISTS guasto"));
        // Photos live in an archive of their own, keyed by product code. A row left behind would
        // turn up on a later product that was given the same code.
        Connessione foto(FotoArchivio());
        foto.esegui(QStringLiteral("DELETE FROM Foto"));
    }
    void cleanup() {
        // The connection is released before the dialog check, so it is gone even if that check
        // leaves the function early.
        c.reset();
        VERIFICA_DIALOGHI();
    }

    // Checks the window as it opens, before any code is read: search by internal code, pieces box
    // disabled and unticked. The close, minimise and maximise buttons are absent, so "Uscita" is
    // the way out, and the last lines prove that it works.
    void controlli() {
        auto w = finestra(kScarico);
        QCOMPARE(w->objectName(), QStringLiteral("CaricoScarico"));
        QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowMinMaxButtonsHint));
        QVERIFY(trova<QRadioButton>(w.get(), "CercaCodiceInterno")->isChecked());
        QVERIFY(!trova<QRadioButton>(w.get(), "CercaCodiceFornitore")->isChecked());
        QCOMPARE(box(w.get(), "Codice")->toolTip(),
                 QStringLiteral("...utilizzare il lettore codice a barre! Per immissioni manuali "
                                "confermare con il tasto Invio!"));
        QCOMPARE(box(w.get(), "Codice")->alignment(), Qt::AlignCenter);
        VERIFICA_LEGGIBILI(w.get());
        for (const char* nome : {"NPezzi", "Sconto", "Abbuono"}) {
            QCOMPARE(box(w.get(), nome)->maxLength(), 5);
            QCOMPARE(box(w.get(), nome)->toolTip(),
                     QStringLiteral("...premere il tasto Invio per confermare!"));
        }
        QCOMPARE(box(w.get(), "NPezzi")->accessibleName(), QStringLiteral("N. Pezzi"));
        QCOMPARE(box(w.get(), "Sconto")->accessibleName(), QStringLiteral("Sconto %"));
        QVERIFY(!box(w.get(), "NPezzi")->isEnabled());
        auto* abilita = trova<QCheckBox>(w.get(), "AbilitaNumeroPezzi");
        QCOMPARE(abilita->text(), QStringLiteral("Abilita inserimento numero pezzi..."));
        QVERIFY(!abilita->isChecked());
        QCOMPARE(trova<QPushButton>(w.get(), "AnnullaCambiaCodice")->text(),
                 QStringLiteral("annulla e cambia codice"));
        QCOMPARE(trova<QPushButton>(w.get(), "AzzeraLista")->text(),
                 QStringLiteral("azzera la lista corrente"));
        // The first entry spells out std::pair so that the element type of the list can be
        // deduced; the bare braces after it convert to that type. The captions are narrow literals
        // with accented letters, hence fromUtf8() in the comparison.
        for (const auto& [nome, caption] : {std::pair{"Prodotto", "Prodotto"},
                                            {"Quantita", "Quantità in magazzino"},
                                            {"Prezzo", "Prezzo di vendita"},
                                            {"Categoria", "Categoria prodotto"},
                                            {"Colore", "Colore prodotto"},
                                            {"Destinazione", "Destinazione prodotto"},
                                            {"Taglia", "Taglia prodotto"},
                                            {"Marca", "Marca prodotto"}})
            QCOMPARE(trova<QLabel>(w.get(), nome)->accessibleName(), QString::fromUtf8(caption));
        QAction* uscita = trova<QAction>(w.get(), "ID_Uscita");
        QCOMPARE(uscita->text(), QStringLiteral("Uscita"));
        uscita->trigger();
        QVERIFY(!w->isVisible());
    }

    void modoDallaCaption_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("carico");
        QTest::newRow("carico") << kCarico << true;
        QTest::newRow("scarico") << kScarico << false;
        // Anything but the exact loading caption sells. Selling is the fallback, so a mistyped
        // caption takes pieces out of stock instead of adding them.
        QTest::newRow("altro") << QStringLiteral("carico prodotti") << false;
    }
    void modoDallaCaption() {
        QFETCH(QString, caption);
        QFETCH(bool, carico);
        const qint64 p = prodotto(QStringLiteral("Mocassino"), 5, 5000);
        auto w = finestra(caption);
        scansiona(w.get(), Formato::codice(p));
        // Enter in "Abbuono" confirms the entry wherever the focus was, so "Sconto %" can be
        // skipped. From 5 pieces, a loading leaves 6 and a sale leaves 4, with one movement in
        // both cases.
        QTest::keyClick(box(w.get(), "Abbuono"), Qt::Key_Return);
        QCOMPARE(pezzi(p), carico ? 6 : 4);
        QCOMPARE(movimenti().size(), 1);
        QVERIFY(movimenti().first().startsWith(carico ? QStringLiteral("Carico")
                                                      : QStringLiteral("Scarico")));
    }

    // The stock rules, piece by piece, with "N. Pezzi" enabled.
    void pezziEGiacenza_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<qint64>("prima");
        QTest::addColumn<QString>("nPezzi");
        QTest::addColumn<qint64>("dopo");
        QTest::addColumn<int>("scritti");
        // A sale stops at an empty shelf: 3 asked with 2 in stock sells 2, writes 2 movements and
        // leaves 0.
        QTest::newRow("scarico 3 di 2") << kScarico << qint64(2) << "3" << qint64(0) << 2;
        // With the stock at -2 there is nothing to sell, so no movement is written and the list
        // stays empty, yet the stock itself is brought up to 0.
        QTest::newRow("scarico con giacenza negativa")
            << kScarico << qint64(-2) << "1" << qint64(0) << 0;
        QTest::newRow("carico 3") << kCarico << qint64(4) << "3" << qint64(7) << 3;
        // A loading adds to a negative stock as it stands: -1 plus 1 gives 0, with one movement.
        // Nothing is reset to zero first, or the result would be 1.
        QTest::newRow("carico su negativa") << kCarico << qint64(-1) << "1" << qint64(0) << 1;
        // An empty box and a text that is not a number both count as one piece, so 5 becomes 4.
        // Numbers below 1 are treated differently: valoriRifiutati() shows them refused.
        QTest::newRow("pezzi vuoto") << kScarico << qint64(5) << "" << qint64(4) << 1;
        QTest::newRow("pezzi testo") << kScarico << qint64(5) << "abc" << qint64(4) << 1;
    }
    void pezziEGiacenza() {
        QFETCH(QString, caption);
        QFETCH(qint64, prima);
        QFETCH(QString, nPezzi);
        QFETCH(qint64, dopo);
        QFETCH(int, scritti);
        const qint64 p = prodotto(QStringLiteral("Sandalo estivo"), prima, 2990);
        auto w = finestra(caption);
        // Ticked before the scan, because the tick decides where the focus goes after a lookup: to
        // "N. Pezzi" when it is on, straight to "Sconto %" when it is off.
        spunta(w.get());
        QVERIFY(box(w.get(), "NPezzi")->isEnabled());
        scansiona(w.get(), Formato::codice(p));
        QCOMPARE(w->focusWidget(), box(w.get(), "NPezzi"));
        QTest::keyClicks(box(w.get(), "NPezzi"), nPezzi);
        QTest::keyClick(box(w.get(), "NPezzi"), Qt::Key_Return);
        QTest::keyClick(box(w.get(), "Sconto"), Qt::Key_Return);
        QTest::keyClick(box(w.get(), "Abbuono"), Qt::Key_Return);

        QCOMPARE(pezzi(p), dopo);
        const QStringList m = movimenti();
        QCOMPARE(m.size(), scritti);
        const QString tipo =
            caption == kCarico ? QStringLiteral("Carico") : QStringLiteral("Scarico");
        // A loading is recorded with amount 0, a sale with the price in ten-thousandths: 29,90
        // becomes 299000.
        const QString importo = caption == kCarico ? QStringLiteral("0") : QStringLiteral("299000");
        // Several pieces make several movements, one a piece, each with the price of a single
        // piece and not the total. Selling 2 at 29,90 gives two rows of 299000.
        for (const QString& riga : m)
            QCOMPARE(
                riga,
                QStringLiteral("%1 %2 %3 Sandalo estivo 2026-12-15").arg(tipo, importo).arg(p));
        // The running list follows the movements, one line a piece, so a sale that found no stock
        // adds no line.
        QCOMPARE(righe(w.get(), "ListaDescrizioni").size(), scritti);
        QCOMPARE(righe(w.get(), "ListaImporti").size(), scritti);
        // The entry is cleared after every recording, ready for the next code.
        QVERIFY(box(w.get(), "Codice")->text().isEmpty());
        QVERIFY(box(w.get(), "NPezzi")->text().isEmpty());
        QVERIFY(trova<QLabel>(w.get(), "Prodotto")->text().isEmpty());
        QCOMPARE(w->focusWidget(), box(w.get(), "Codice"));
        QVERIFY(box(w.get(), "Codice")->isEnabled());
    }

    // Unticking the box cancels the number already typed in it: 3 is typed, the box is switched
    // off, and the loading counts one piece, from 5 to 6. The focus also goes back to the code
    // box, while the product stays looked up and can still be confirmed.
    void pezziDisattivatiDopoAverliScritti() {
        const qint64 p = prodotto(QStringLiteral("Sciarpa"), 5, 1500);
        auto w = finestra(kCarico);
        spunta(w.get());
        scansiona(w.get(), Formato::codice(p));
        QTest::keyClicks(box(w.get(), "NPezzi"), QStringLiteral("3"));
        spunta(w.get());
        QVERIFY(!box(w.get(), "NPezzi")->isEnabled());
        QCOMPARE(w->focusWidget(), box(w.get(), "Codice"));
        QTest::keyClick(box(w.get(), "Abbuono"), Qt::Key_Return);
        QCOMPARE(pezzi(p), 6);
    }

    void scontoEAbbuono_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("sconto");
        QTest::addColumn<QString>("abbuono");
        QTest::addColumn<QString>("riga");
        QTest::addColumn<QString>("importo");  // stored, ten-thousandths
        // The line on the list and the stored amount differ on purpose of the expectation: 100,00
        // less 10% less 5 shows 85,00, while the movement holds 950000, the price less the
        // allowance alone.
        QTest::newRow("scarico 10% e 5") << kScarico << "10"
                                         << "5"
                                         << "85,00"
                                         << "950000";
        QTest::newRow("scarico senza") << kScarico << ""
                                       << ""
                                       << "100,00"
                                       << "1000000";
        QTest::newRow("abbuono decimale") << kScarico << ""
                                          << "2,50"
                                          << "97,50"
                                          << "975000";
        // Decimals are typed with a comma. 12,5% off 100,00 shows 87,50, and with no allowance the
        // stored amount is the full price.
        QTest::newRow("sconto decimale") << kScarico << "12,5"
                                         << ""
                                         << "87,50"
                                         << "1000000";
        // A discount that is not a number counts as none, so only the allowance of 5 is taken off
        // and the line shows 95,00. The allowance box is stricter, as abbuonoNonValido() shows.
        QTest::newRow("sconto testo") << kScarico << "xy"
                                      << "5"
                                      << "95,00"
                                      << "950000";
        // A loading shows the same reduced line as a sale, 85,00, but its movement still holds 0.
        QTest::newRow("carico 10% e 5") << kCarico << "10"
                                        << "5"
                                        << "85,00"
                                        << "0";
        // The limits themselves are accepted.
        QTest::newRow("abbuono pari al prezzo scontato") << kScarico << "10"
                                                         << "90"
                                                         << "0,00"
                                                         << "100000";
        QTest::newRow("sconto 100") << kScarico << "100"
                                    << ""
                                    << "0,00"
                                    << "1000000";
    }
    // The price is 100,00 so that a percentage reads directly as euros. The focus is checked after
    // each step because a reader's user goes on with Enter alone: code, then "Sconto %", then
    // "Abbuono".
    void scontoEAbbuono() {
        QFETCH(QString, caption);
        QFETCH(QString, sconto);
        QFETCH(QString, abbuono);
        QFETCH(QString, riga);
        QFETCH(QString, importo);
        const qint64 p = prodotto(QStringLiteral("Giacca"), 3, 10000);
        auto w = finestra(caption);
        scansiona(w.get(), Formato::codice(p));
        QCOMPARE(w->focusWidget(), box(w.get(), "Sconto"));
        QTest::keyClicks(box(w.get(), "Sconto"), sconto);
        QTest::keyClick(box(w.get(), "Sconto"), Qt::Key_Return);
        QCOMPARE(w->focusWidget(), box(w.get(), "Abbuono"));
        QTest::keyClicks(box(w.get(), "Abbuono"), abbuono);
        QTest::keyClick(box(w.get(), "Abbuono"), Qt::Key_Return);
        QCOMPARE(righe(w.get(), "ListaImporti"), QStringList{riga});
        QCOMPARE(righe(w.get(), "ListaDescrizioni"), QStringList{QStringLiteral("Giacca")});
        // With one line on the list, the total must equal that line, text for text.
        QCOMPARE(trova<QLabel>(w.get(), "Totale")->text(), riga);
        QCOMPARE(c->valore(QStringLiteral("SELECT Importo FROM Operazioni")).toString(), importo);
    }

    // Values that cannot make a sale: said in Italian, nothing recorded, back to the box.
    void valoriRifiutati_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("nPezzi");  // empty: "N. Pezzi" left off
        QTest::addColumn<QString>("sconto");
        QTest::addColumn<QString>("abbuono");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("casella");
        const QString pezzi = QStringLiteral(
            "Il numero dei pezzi deve essere almeno 1. Nessuna operazione è stata eseguita.");
        const QString sconto = QStringLiteral(
            "Lo sconto deve essere una percentuale da 0 a 100. Nessuna operazione è stata "
            "eseguita.");
        // The limit in the message is worked out from the entry and not fixed: with no discount it
        // is "100,00", with 10% it is "90,00". Each row passes the figure it expects, already
        // formatted.
        const auto abbuono = [](const char* massimo) {
            return QStringLiteral(
                       "L'abbuono deve essere compreso tra 0 e %1, il prezzo dopo lo "
                       "sconto. Nessuna operazione è stata eseguita.")
                .arg(QLatin1String(massimo));
        };
        QTest::newRow("pezzi zero") << kCarico << "0"
                                    << ""
                                    << "" << pezzi << "NPezzi";
        QTest::newRow("pezzi negativi") << kScarico << "-3"
                                        << ""
                                        << "" << pezzi << "NPezzi";
        QTest::newRow("sconto oltre 100") << kScarico << ""
                                          << "150"
                                          << "" << sconto << "Sconto";
        QTest::newRow("sconto negativo") << kScarico << ""
                                         << "-5"
                                         << "" << sconto << "Sconto";
        QTest::newRow("abbuono negativo") << kScarico << ""
                                          << ""
                                          << "-50" << abbuono("100,00") << "Abbuono";
        QTest::newRow("abbuono oltre il prezzo") << kScarico << ""
                                                 << ""
                                                 << "99999" << abbuono("100,00") << "Abbuono";
        // One cent past the limit: 10% off 100,00 leaves 90,00, so 90,01 is refused, while
        // scontoEAbbuono() accepts exactly 90.
        QTest::newRow("abbuono oltre il prezzo scontato")
            << kScarico << ""
            << "10"
            << "90,01" << abbuono("90,00") << "Abbuono";
        // The allowance limit holds for loadings as well, although their movements carry amount 0.
        QTest::newRow("abbuono in carico") << kCarico << ""
                                           << ""
                                           << "101" << abbuono("100,00") << "Abbuono";
    }
    void valoriRifiutati() {
        QFETCH(QString, caption);
        QFETCH(QString, nPezzi);
        QFETCH(QString, sconto);
        QFETCH(QString, abbuono);
        QFETCH(QString, messaggio);
        QFETCH(QString, casella);
        const qint64 p = prodotto(QStringLiteral("Giacca"), 3, 10000);
        auto w = finestra(caption);
        // An empty number of pieces leaves the box disabled, so those rows test the discount or
        // the allowance alone.
        if (!nPezzi.isEmpty()) spunta(w.get());
        scansiona(w.get(), Formato::codice(p));
        // The three values are set directly, so none of the boxes gets its own Enter. The single
        // Enter in "Abbuono" has to check them all.
        box(w.get(), "NPezzi")->setText(nPezzi);
        box(w.get(), "Sconto")->setText(sconto);
        box(w.get(), "Abbuono")->setText(abbuono);
        // The focus starts in "Abbuono" so that finding it later in "N. Pezzi" or "Sconto %"
        // proves that the window moved it to the wrong value.
        box(w.get(), "Abbuono")->setFocus();
        // The answer is queued before the key, because the message is asked while keyClick() is
        // still running.
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        QTest::keyClick(box(w.get(), "Abbuono"), Qt::Key_Return);
        QCOMPARE(Fixture::dialoghi().lastText(), messaggio);
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Exclamation);
        // A refusal must leave no trace in any of the three places a sale touches: movements,
        // stock and running list.
        QVERIFY(movimenti().isEmpty());
        QCOMPARE(pezzi(p), 3);
        QVERIFY(righe(w.get(), "ListaImporti").isEmpty());
        QCOMPARE(w->focusWidget(), box(w.get(), casella.toLatin1().constData()));
        // The product stays looked up, to be confirmed once the value is put right.
        QVERIFY(w->prodotto());
    }

    // An allowance that is not a number stops the sale instead of counting as zero, and the lookup
    // survives the refusal. Once the box holds "5", the same Enter goes through and the stock
    // falls from 3 to 2, with no second scan.
    void abbuonoNonValido() {
        const qint64 p = prodotto(QStringLiteral("Giacca"), 3, 10000);
        auto w = finestra(kScarico);
        scansiona(w.get(), Formato::codice(p));
        QTest::keyClicks(box(w.get(), "Abbuono"), QStringLiteral("5e"));
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        QTest::keyClick(box(w.get(), "Abbuono"), Qt::Key_Return);
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Exclamation);
        QVERIFY(movimenti().isEmpty());
        QCOMPARE(pezzi(p), 3);
        // The product stays looked up, ready to be confirmed with a right allowance.
        box(w.get(), "Abbuono")->setText(QStringLiteral("5"));
        QTest::keyClick(box(w.get(), "Abbuono"), Qt::Key_Return);
        QCOMPARE(pezzi(p), 2);
    }

    void totaleNelFormatoDelSistema_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("totale");
        // 12,50 plus 1234,50 makes 1247,00, enough to need a thousands separator, which is where
        // the two locales differ most visibly.
        QTest::newRow("italiano") << QLocale(QLocale::Italian, QLocale::Italy) << "1.247,00";
        QTest::newRow("inglese") << QLocale(QLocale::English, QLocale::UnitedStates) << "1,247.00";
    }
    void totaleNelFormatoDelSistema() {
        QFETCH(QLocale, locale);
        QFETCH(QString, totale);
        // A default-constructed QLocale copies the current default, so this keeps the locale to
        // put back afterwards.
        const QLocale prima;
        QLocale::setDefault(locale);
        const qint64 a = prodotto(QStringLiteral("Cintura"), 5, 1250);
        const qint64 b = prodotto(QStringLiteral("Cappotto"), 5, 123450);
        auto w = finestra(kScarico);
        for (qint64 p : {a, b}) {
            scansiona(w.get(), Formato::codice(p));
            QTest::keyClick(box(w.get(), "Sconto"), Qt::Key_Return);
            QTest::keyClick(box(w.get(), "Abbuono"), Qt::Key_Return);
        }
        // Put back before the first check, because a failing QCOMPARE returns at once and would
        // leave the other locale to the tests that follow. The total was formatted during the
        // sales, so its text is still in the locale under test.
        QLocale::setDefault(prima);
        // Newest on top.
        QCOMPARE(righe(w.get(), "ListaDescrizioni"),
                 (QStringList{QStringLiteral("Cappotto"), QStringLiteral("Cintura")}));
        QCOMPARE(righe(w.get(), "ListaImporti").size(), 2);
        QCOMPARE(trova<QLabel>(w.get(), "Totale")->text(), totale);

        QTest::mouseClick(trova<QPushButton>(w.get(), "AzzeraLista"), Qt::LeftButton);
        QVERIFY(righe(w.get(), "ListaDescrizioni").isEmpty());
        QVERIFY(righe(w.get(), "ListaImporti").isEmpty());
        // An emptied list shows no total at all, not "0,00". The button also hands the focus back
        // to the code box, so the next scan lands where it should.
        QVERIFY(trova<QLabel>(w.get(), "Totale")->text().isEmpty());
        QCOMPARE(w->focusWidget(), box(w.get(), "Codice"));
    }

    void pannelliFotoEPrezzoInLire() {
        // The description holds tags on purpose: with the label in plain text format they must
        // appear as typed and not turn the word bold.
        const qint64 p = prodotto(QStringLiteral("Stivale <b>alto</b>"), 7, 10000);
        QImage img(8, 8, QImage::Format_RGB32);
        // One colour all over, so the pixel checked later is red even if the window scales the
        // picture to fit its panel.
        img.fill(Qt::red);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        {
            // The block ends this connection before the window opens and reads the photo. The
            // row's ID is the product's code, which is how the two archives are linked.
            Connessione foto(FotoArchivio());
            foto.esegui(QStringLiteral("INSERT INTO Foto (ID, foto) VALUES (?, ?)"), {p, png});
        }
        auto w = finestra(kScarico);
        scansiona(w.get(), Formato::codice(p));
        QCOMPARE(trova<QLabel>(w.get(), "Prodotto")->text(), QStringLiteral("Stivale <b>alto</b>"));
        QCOMPARE(trova<QLabel>(w.get(), "Prodotto")->textFormat(), Qt::PlainText);
        QCOMPARE(trova<QLabel>(w.get(), "Quantita")->text(), QStringLiteral("7"));
        QCOMPARE(trova<QLabel>(w.get(), "Prezzo")->text(), QStringLiteral("100,00"));
        // The tooltip gives the price at the fixed rate of 1936,27 lire to the euro: 100,00 makes
        // 193.627.
        QCOMPARE(trova<QLabel>(w.get(), "Prezzo")->toolTip(), QStringLiteral("193.627 lire"));
        QCOMPARE(trova<QLabel>(w.get(), "Categoria")->text(), QStringLiteral("Scarpa"));
        QCOMPARE(trova<QLabel>(w.get(), "Colore")->text(), QStringLiteral("Nero"));
        QCOMPARE(trova<QLabel>(w.get(), "Destinazione")->text(), QStringLiteral("Donna"));
        QCOMPARE(trova<QLabel>(w.get(), "Taglia")->text(), QStringLiteral("38"));
        QCOMPARE(trova<QLabel>(w.get(), "Marca")->text(), QStringLiteral("Senza marca"));
        QCOMPARE(trova<QLabel>(w.get(), "Foto")->pixmap().toImage().pixelColor(1, 1),
                 QColor(Qt::red));

        // The small button beside the code box clears the entry, photo included.
        box(w.get(), "Sconto")->setText(QStringLiteral("10"));
        QTest::mouseClick(trova<QToolButton>(w.get(), "PulisciCodice"), Qt::LeftButton);
        for (const char* nome : {"Codice", "Sconto", "Abbuono", "NPezzi"})
            QVERIFY(box(w.get(), nome)->text().isEmpty());
        for (const char* nome : {"Prodotto", "Quantita", "Prezzo", "Marca"})
            QVERIFY(trova<QLabel>(w.get(), nome)->text().isEmpty());
        QVERIFY(trova<QLabel>(w.get(), "Prezzo")->toolTip().isEmpty());
        QVERIFY(trova<QLabel>(w.get(), "Foto")->pixmap().isNull());
        QVERIFY(!w->prodotto());
        QCOMPARE(w->focusWidget(), box(w.get(), "Codice"));
    }

    // The window is laid out once: a product with long texts fills the panels it has, without
    // moving them or the lines of the running list, which all keep one height.
    void pannelliFermiConTestiLunghi() {
        // The run of 60 letters has no space to break at, so wrapping alone cannot make it fit: a
        // label that grew with its text would push the layout apart.
        const QString lunga = QStringLiteral("Stivale alto in pelle con fibbie laterali ") +
                              QString(60, QLatin1Char('x'));
        const qint64 corto = prodotto(QStringLiteral("Sandalo"), 5, 2000);
        const qint64 lungo = prodotto(lunga, 5, 2000);
        // The helper gives all products the same category, so the long one is written straight
        // into the row, and before the scan that reads it.
        c->esegui(QStringLiteral("UPDATE Prodotti SET categoria = ? WHERE codice = ?"),
                  {QString(80, QLatin1Char('C')), lungo});
        auto w = finestra(kScarico);
        // Positions are settled only once the window is exposed. Measured earlier, they could
        // change for reasons that have nothing to do with the texts.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const char* nomi[] = {"Prodotto", "Quantita",     "Prezzo", "Categoria",
                              "Colore",   "Destinazione", "Taglia", "Marca"};
        QList<QRect> prima;
        for (const char* nome : nomi) prima << trova<QLabel>(w.get(), nome)->geometry();
        const QSize finestraPrima = w->size();

        const auto fermi = [&] {
            // Layout changes are carried out by posted events, so these are processed first;
            // comparing at once could miss a move still waiting to happen.
            QCoreApplication::processEvents();
            int i = 0;
            for (const char* nome : nomi)
                if (trova<QLabel>(w.get(), nome)->geometry() != prima.at(i++)) return false;
            return w->size() == finestraPrima;
        };
        // Long, short and long again covers growing as well as shrinking. Each round is checked
        // twice, with the panels filled and after the sale has emptied them, and leaves one line
        // on the list, three in all.
        for (qint64 codice : {lungo, corto, lungo}) {
            scansiona(w.get(), Formato::codice(codice));
            QVERIFY(fermi());
            QTest::keyClick(box(w.get(), "Abbuono"), Qt::Key_Return);  // sold
            QVERIFY(fermi());
        }
        scansiona(w.get(), Formato::codice(lungo));
        // However the text is drawn, the label still holds the whole description.
        QCOMPARE(trova<QLabel>(w.get(), "Prodotto")->text(), lunga);
        QVERIFY(fermi());

        auto* descrizioni = trova<QAbstractItemView>(w.get(), "ListaDescrizioni");
        auto* importi = trova<QAbstractItemView>(w.get(), "ListaImporti");
        const auto riga = [](QAbstractItemView* v, int r) {
            return v->visualRect(v->model()->index(r, 0));
        };
        QCOMPARE(descrizioni->model()->rowCount(), 3);
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(riga(descrizioni, r).height(), riga(descrizioni, 0).height());
            // Description and amount are two separate views, so equal tops are what keeps each
            // amount beside its product. A taller row in one list would shift the lines below it
            // against the other.
            QCOMPARE(riga(descrizioni, r).top(), riga(importi, r).top());
            // No row is wider than the visible area, so a long description does not make the list
            // scroll sideways.
            QVERIFY(riga(descrizioni, r).width() <= descrizioni->viewport()->width());
        }
        // Equal heights alone would also hold for rows squeezed flat, so the row must be at least
        // as tall as a line of text.
        QVERIFY(riga(descrizioni, 0).height() >= descrizioni->fontMetrics().height());
    }

    void annullaECambiaCodice() {
        const qint64 p = prodotto(QStringLiteral("Polo"), 4, 3000);
        auto w = finestra(kScarico);
        scansiona(w.get(), Formato::codice(p));
        QVERIFY(w->prodotto());
        // Cancelling drops the lookup without recording anything; the stock is still 4 at the end.
        QTest::mouseClick(trova<QPushButton>(w.get(), "AnnullaCambiaCodice"), Qt::LeftButton);
        QVERIFY(!w->prodotto());
        QVERIFY(box(w.get(), "Codice")->text().isEmpty());
        QCOMPARE(w->focusWidget(), box(w.get(), "Codice"));
        // With nothing looked up, Enter in "Abbuono" only goes back to the code box.
        box(w.get(), "Abbuono")->setFocus();
        QTest::keyClick(box(w.get(), "Abbuono"), Qt::Key_Return);
        QCOMPARE(w->focusWidget(), box(w.get(), "Codice"));
        QVERIFY(movimenti().isEmpty());
        QCOMPARE(pezzi(p), 4);
    }

    void codiceConLettere_data() {
        QTest::addColumn<bool>("perFornitore");
        QTest::newRow("codice interno") << false;
        QTest::newRow("codice fornitore") << true;
    }
    void codiceConLettere() {
        QFETCH(bool, perFornitore);
        // A product really has the supplier's code "12a", yet the entry is refused in both
        // searches: codes with letters are not accepted from the box, whichever button is chosen.
        prodotto(QStringLiteral("Felpa"), 4, 3000, QStringLiteral("12a"));
        auto w = finestra(kScarico);
        if (perFornitore)
            QTest::mouseClick(trova<QRadioButton>(w.get(), "CercaCodiceFornitore"), Qt::LeftButton);
        // The letter itself goes in quietly; the next key finds a code that is not a number.
        QTest::keyClicks(box(w.get(), "Codice"), QStringLiteral("12a"));
        QVERIFY(Fixture::dialoghi().asked().isEmpty());
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        QTest::keyClick(box(w.get(), "Codice"), Qt::Key_Return);
        QCOMPARE(Fixture::dialoghi().lastText(), kErrato);
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
        QVERIFY(!w->prodotto());
        // The same wrong entry is told once: further keys are quiet, Enter again only beeps.
        QTest::keyClick(box(w.get(), "Codice"), Qt::Key_5);
        QTest::keyClick(box(w.get(), "Codice"), Qt::Key_Return);
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        QCOMPARE(Fixture::dialoghi().beeps(), 1);
        // Backspace puts the code right; a new wrong entry is told again.
        QTest::keyClick(box(w.get(), "Codice"), Qt::Key_Backspace);
        QTest::keyClick(box(w.get(), "Codice"), Qt::Key_Backspace);
        QCOMPARE(box(w.get(), "Codice")->text(), QStringLiteral("12"));
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        // From "12", the "b" goes in quietly and the "c" finds "12b", which is not a number. That
        // is the second message, raised by typing alone, without Enter.
        QTest::keyClicks(box(w.get(), "Codice"), QStringLiteral("bc"));
        QCOMPARE(Fixture::dialoghi().asked().size(), 2);
        QVERIFY(movimenti().isEmpty());
    }

    // Pasted or typed by a reader, a text full of signs is one wrong entry: one message.
    void unMessaggioPerVoce() {
        prodotto(QStringLiteral("Felpa"), 4, 3000);
        auto w = finestra(kScarico);
        // One answer is queued for one message. The first sign makes the entry wrong and the next
        // key tells it; the remaining keys and Enter belong to the same entry and must stay quiet.
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        QTest::keyClicks(box(w.get(), "Codice"), QStringLiteral("1' OR '1'='1"));
        QTest::keyClick(box(w.get(), "Codice"), Qt::Key_Return);
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        QCOMPARE(Fixture::dialoghi().lastText(), kErrato);
        QVERIFY(!w->prodotto());
        QVERIFY(movimenti().isEmpty());
    }

    // A reader sending noise while a message is on screen: the noise is counted and told
    // once, valid codes wait (a bounded number of them), nothing is queued as messages.
    void rumoreDelLettore() {
        const qint64 p = prodotto(QStringLiteral("Mocassino"), 30, 5000);
        auto w = finestra(kScarico);
        // The limit is taken from the window's own constant, so the test still sends exactly five
        // codes too many if that limit changes.
        const int inAttesa = CaricoScarico::kMassimoInAttesa;
        // The callback runs while the first message is open, which is when the window is busy. It
        // sends 1000 unreadable codes and then five valid ones more than may wait.
        Fixture::dialoghi().answerMessage(MsgResult::Ok, [&] {
            for (int i = 0; i < 1000; ++i) w->LeggiCodiceDaPorta(QStringLiteral("x%1#").arg(i));
            for (int i = 0; i < inAttesa + 5; ++i) w->LeggiCodiceDaPorta(Formato::codice(p));
        });
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        // This first bad code raises the message that the callback above hangs on, so both answers
        // have to be queued by now.
        w->LeggiCodiceDaPorta(QStringLiteral("rumore"));
        // The summary comes later from the event loop, not from the call above, hence the retrying
        // comparison. It must be one message with both counts: 1000 invalid codes and 5 that found
        // no room.
        QTRY_COMPARE(Fixture::dialoghi().asked().size(), 2);
        QCOMPARE(Fixture::dialoghi().asked().at(0).text, kErrato);
        QCOMPARE(Fixture::dialoghi().asked().at(1).text,
                 QStringLiteral("1000 codici non validi ricevuti dal lettore\r\n5 codici letti "
                                "mentre la finestra era occupata non sono stati registrati: "
                                "leggerli di nuovo."));
        QCOMPARE(Fixture::dialoghi().asked().at(1).icon, MsgIcon::Exclamation);
        // Then the codes that waited are read, one after the other, quietly.
        QTRY_VERIFY(w->prodotto().has_value());
        QCOMPARE(w->prodotto()->codice, p);
        // Leaves time for a stray message to appear before counting again. The codes that waited
        // only look the product up; with no Enter in "Abbuono", no movement is written.
        QTest::qWait(50);
        QCOMPARE(Fixture::dialoghi().asked().size(), 2);
        QVERIFY(movimenti().isEmpty());
    }

    void codiceSenzaProdotto_data() {
        QTest::addColumn<bool>("perFornitore");
        QTest::addColumn<QString>("codice");
        QTest::newRow("interno") << false << "99999";
        // "1,5" and a number of 23 digits are numbers, so they are not called wrong: they simply
        // match no product and get the other message.
        QTest::newRow("interno con decimali") << false << "1,5";
        QTest::newRow("interno enorme") << false << "99999999999999999999999";
        QTest::newRow("fornitore") << true << "4711";
        // The product has the supplier's code "555", so "1" must find nothing here: the supplier
        // search does not fall back on internal codes.
        QTest::newRow("codice interno come fornitore") << true << "1";
    }
    void codiceSenzaProdotto() {
        QFETCH(bool, perFornitore);
        QFETCH(QString, codice);
        const qint64 p = prodotto(QStringLiteral("Borsa"), 4, 3000, QStringLiteral("555"));
        auto w = finestra(kScarico);
        if (perFornitore)
            QTest::mouseClick(trova<QRadioButton>(w.get(), "CercaCodiceFornitore"), Qt::LeftButton);
        // A product looked up before is forgotten when the next code finds nothing.
        if (!perFornitore) {
            scansiona(w.get(), Formato::codice(p));
            QVERIFY(w->prodotto());
            box(w.get(), "Codice")->setFocus();
            // The first code is still in the box after its lookup, and the next scan would be
            // appended to it.
            box(w.get(), "Codice")->clear();
        }
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        scansiona(w.get(), codice);
        QCOMPARE(Fixture::dialoghi().lastText(), kNessuno);
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
        QVERIFY(box(w.get(), "Codice")->text().isEmpty());
        QVERIFY(!w->prodotto());
        QVERIFY(trova<QLabel>(w.get(), "Prodotto")->text().isEmpty());
        // If the earlier product were still held behind the empty panels, this Enter would sell
        // it.
        QTest::keyClick(box(w.get(), "Abbuono"), Qt::Key_Return);
        QVERIFY(movimenti().isEmpty());
    }

    void codiceFornitoreCondiviso() {
        // Two products share one supplier's code, and the one written first is the one looked up,
        // with no question asked. The returned code is kept because the description alone would
        // not prove which row was taken.
        const qint64 primo =
            prodotto(QStringLiteral("Maglia blu"), 4, 3000, QStringLiteral("0815"));
        prodotto(QStringLiteral("Maglia rossa"), 4, 3000, QStringLiteral("0815"));
        auto w = finestra(kScarico);
        QTest::mouseClick(trova<QRadioButton>(w.get(), "CercaCodiceFornitore"), Qt::LeftButton);
        // Choosing the search puts the focus back in the code box, so a scan can follow at once.
        QCOMPARE(w->focusWidget(), box(w.get(), "Codice"));
        scansiona(w.get(), QStringLiteral("0815"));
        QVERIFY(w->prodotto());
        QCOMPARE(w->prodotto()->codice, primo);
        QCOMPARE(trova<QLabel>(w.get(), "Prodotto")->text(), QStringLiteral("Maglia blu"));
    }

    // A failure between two pieces leaves nothing written: no movement, the same stock and
    // no line on the running list.
    void guastoTraUnPezzoEAltro() {
        const qint64 p = prodotto(QStringLiteral("Camicia"), 5, 4000);
        auto w = finestra(kCarico);
        // The trigger lets the first movement in and stops the second. In SQLite, ABORT undoes
        // only the failing statement, so the first piece disappears only if the window rolls back
        // the whole recording.
        c->esegui(QStringLiteral(
            "CREATE TRIGGER guasto BEFORE INSERT ON Operazioni WHEN (SELECT count(*) FROM "
            "Operazioni) >= 1 BEGIN SELECT RAISE(ABORT, 'guasto simulato'); END"));
        spunta(w.get());
        scansiona(w.get(), Formato::codice(p));
        box(w.get(), "NPezzi")->setText(QStringLiteral("3"));
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        QTest::keyClick(box(w.get(), "Abbuono"), Qt::Key_Return);
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
        // The database's own text must reach the user inside the message, not just a general
        // failure.
        QVERIFY(Fixture::dialoghi().lastText().contains(QStringLiteral("guasto simulato")));
        QVERIFY(movimenti().isEmpty());
        QCOMPARE(pezzi(p), 5);
        QVERIFY(righe(w.get(), "ListaDescrizioni").isEmpty());
        QVERIFY(trova<QLabel>(w.get(), "Totale")->text().isEmpty());
        // The entry stays on screen with the stock unchanged, so the user can try again without a
        // new scan.
        QCOMPARE(trova<QLabel>(w.get(), "Quantita")->text(), QStringLiteral("5"));
        QVERIFY(box(w.get(), "Codice")->isEnabled());

        // Once the fault is gone the same entry records all three.
        c->esegui(QStringLiteral("DROP TRIGGER guasto"));
        // "N. Pezzi" still holds 3, so this one key records all of it: 5 becomes 8, with three
        // movements and three lines.
        QTest::keyClick(box(w.get(), "Abbuono"), Qt::Key_Return);
        QCOMPARE(movimenti().size(), 3);
        QCOMPARE(pezzi(p), 8);
        QCOMPARE(righe(w.get(), "ListaDescrizioni").size(), 3);
    }

    void prodottoEliminatoNelFrattempo() {
        const qint64 p = prodotto(QStringLiteral("Gonna"), 5, 4000);
        auto w = finestra(kScarico);
        scansiona(w.get(), Formato::codice(p));
        // The row goes away between lookup and confirmation. The window still holds the product it
        // read, so only a check made against the database at recording time can notice.
        c->esegui(QStringLiteral("DELETE FROM Prodotti WHERE codice = ?"), {p});
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        QTest::keyClick(box(w.get(), "Abbuono"), Qt::Key_Return);
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
        QVERIFY(Fixture::dialoghi().lastText().contains(QStringLiteral("non è più in archivio")));
        QVERIFY(movimenti().isEmpty());
    }

    // Each mode its own band and heading, white on a ground of its own that white reads on
    // well, and its own command: labels when loading, taking a sale back when selling.
    void fasciaDelModo_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("altro");
        QTest::newRow("carico") << kCarico << QStringLiteral("CARICO")
                                << QStringLiteral("ID_EtichetteCaricati")
                                << QStringLiteral("ID_AnnullaVendita");
        QTest::newRow("scarico") << kScarico << QStringLiteral("SCARICO")
                                 << QStringLiteral("ID_AnnullaVendita")
                                 << QStringLiteral("ID_EtichetteCaricati");
    }
    void fasciaDelModo() {
        QFETCH(QString, caption);
        QFETCH(QString, titolo);
        QFETCH(QString, comando);
        QFETCH(QString, altro);
        auto w = finestra(caption);
        auto* t = trova<QLabel>(w.get(), "TitoloModo");
        QCOMPARE(t->text(), titolo);
        QVERIFY(t->isVisible());
        VERIFICA_LEGGIBILI(w.get());
        const QColor fondo =
            trova<QWidget>(w.get(), "FasciaModo")->palette().color(QPalette::Window);
        // Relative luminance, for the contrast of white on the ground.
        const auto lineare = [](double v) {
            // Turns an sRGB channel from 0 to 1 into linear light, which the luminance weights
            // need; the small values follow a straight line and the others a power curve.
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        const double l = 0.2126 * lineare(fondo.redF()) + 0.7152 * lineare(fondo.greenF()) +
                         0.0722 * lineare(fondo.blueF());
        // White has luminance 1, so the contrast is 1.05 divided by the ground's luminance plus
        // 0.05. Asking for 4.5 keeps that luminance at about 0.183 or less, so a lighter band
        // colour fails here.
        QVERIFY2(1.05 / (l + 0.05) >= 4.5, qPrintable(fondo.name()));
        for (const char* nome : {"TitoloModo", "SpiegazioneModo"}) {
            const QPalette p = trova<QLabel>(w.get(), nome)->palette();
            QCOMPARE(p.color(QPalette::WindowText), QColor(Qt::white));
            // The labels must name the band's colour as their own ground too, so that the contrast
            // worked out above also holds for the text on them.
            QCOMPARE(p.color(QPalette::Window), fondo);
        }
        // Both commands exist in both modes; the mode only decides which is shown. The one shown
        // starts disabled because nothing has been recorded yet.
        QVERIFY(w->findChild<QAction*>(comando)->isVisible());
        QVERIFY(!w->findChild<QAction*>(comando)->isEnabled());  // nothing to do yet
        QVERIFY(!w->findChild<QAction*>(altro)->isVisible());
        // The two modes never share a ground.
        auto l2 = finestra(caption == kCarico ? kScarico : kCarico);
        QVERIFY(trova<QWidget>(l2.get(), "FasciaModo")->palette().color(QPalette::Window) != fondo);
    }

    // From "Carico/Reso" to the label sheet: one label a piece loaded, in the order loaded,
    // and the window closes to show the sheet.
    void etichetteDeiPezziCaricati() {
        const qint64 a = prodotto(QStringLiteral("Stivale"), 0, 8990);
        const qint64 b = prodotto(QStringLiteral("Borsa"), 1, 4500);
        MDIForm1 m;
        // Set as the last step before the window is told to close. A failing check in the callback
        // returns from the callback alone, so this flag is how the outer test learns that it did
        // not get to the end.
        bool fatto = false;
        // Has to be set up before Esegui(), which opens a modal window and does not return until
        // it is closed.
        Controlli::suModale([&](QWidget* w) {
            QAction* etichette = trova<QAction>(w, "ID_EtichetteCaricati");
            QCOMPARE(etichette->text(), QStringLiteral("Etichette dei pezzi caricati"));
            QVERIFY(!etichette->isEnabled());
            vendi(w, a);
            QVERIFY(etichette->isEnabled());
            spunta(w);
            scansiona(w, Formato::codice(b));
            QTest::keyClicks(box(w, "NPezzi"), QStringLiteral("3"));
            QTest::keyClick(box(w, "NPezzi"), Qt::Key_Return);
            QTest::keyClick(box(w, "Sconto"), Qt::Key_Return);
            QTest::keyClick(box(w, "Abbuono"), Qt::Key_Return);
            // Switched off again, so the next loading counts one piece and goes from the code
            // straight to "Sconto %".
            spunta(w);
            vendi(w, a);
            // An emptied list does not forget the pieces loaded.
            trova<QPushButton>(w, "AzzeraLista")->click();
            QVERIFY(etichette->isEnabled());
            fatto = true;
            // This closes the modal window, which lets Esegui() return. The sheet can only be
            // looked at after that.
            etichette->trigger();
        });
        m.Esegui(QStringLiteral("ID_Carico"));
        QVERIFY(fatto);
        QVERIFY(!QApplication::activeModalWidget());
        // One piece and one more on top of 0 make 2; three on top of 1 make 4.
        QCOMPARE(pezzi(a), 2);
        QCOMPARE(pezzi(b), 4);
        auto* e = m.findChild<Etichette*>(QStringLiteral("Etichette"));
        QVERIFY(e);
        // The main form is not shown in this test, so isVisible() would be false for its children;
        // isVisibleTo() asks whether the sheet would show along with the form.
        QVERIFY(e->isVisibleTo(&m));
        FoglioEtichette* f = e->foglio();
        QStringList celle;
        // Five pieces were loaded, so a sixth cell is read to prove that no label follows them.
        // The first product appears at both ends because the labels keep the loading order and are
        // not grouped by product.
        for (int n = 0; n < 6; ++n) celle << f->cellaDi(0, n);
        const QString sa = Formato::codice(a) + QStringLiteral("89,90");
        const QString sb = Formato::codice(b) + QStringLiteral("45,00");
        QCOMPARE(celle, QStringList({sa, sb, sb, sb, sa, FoglioEtichette::vuota()}));
        e->close();
    }

    // "Annulla ultima vendita": asked first; Yes takes the newest sale back whole (every
    // piece of a sale of several), then the one before; the stock, the movements, the list and
    // its total as they were, the product on screen included; off once nothing is left.
    void annullaUltimaVendita() {
        const qint64 a = prodotto(QStringLiteral("Stivale"), 5, 3000);
        const qint64 b = prodotto(QStringLiteral("Borsa"), 2, 5000);
        // A sale from another day, written directly into the table, so this window did not make
        // it. It stays in the archive through every undo below, and it does not touch the stock.
        c->esegui(QStringLiteral("INSERT INTO Operazioni (Data, Tipo, Importo, Codice, Modello) "
                                 "VALUES ('2026-12-14', 'Scarico', 300000, ?, 'Stivale')"),
                  {a});
        const QStringList primaDiTutto = movimenti();
        auto w = finestra(kScarico);
        QAction* annulla = trova<QAction>(w.get(), "ID_AnnullaVendita");
        QCOMPARE(annulla->text(), QStringLiteral("Annulla ultima vendita"));
        QVERIFY(!annulla->isEnabled());
        vendi(w.get(), a, QStringLiteral("5"));
        const QStringList dopoLaPrima = movimenti();
        spunta(w.get());
        scansiona(w.get(), Formato::codice(b));
        QTest::keyClicks(box(w.get(), "NPezzi"), QStringLiteral("3"));  // 2 in stock: 2 sold
        QTest::keyClick(box(w.get(), "NPezzi"), Qt::Key_Return);
        QTest::keyClick(box(w.get(), "Sconto"), Qt::Key_Return);
        QTest::keyClick(box(w.get(), "Abbuono"), Qt::Key_Return);
        QCOMPARE(pezzi(b), 0);
        // Newest on top: two pieces at 50,00, then the first sale, 30,00 less the allowance of 5.
        QCOMPARE(righe(w.get(), "ListaImporti"),
                 QStringList(
                     {QStringLiteral("50,00"), QStringLiteral("50,00"), QStringLiteral("25,00")}));
        QVERIFY(annulla->isEnabled());

        auto& d = Fixture::dialoghi();
        // No comes first, to show that the question alone changes nothing: stock still 0, list
        // still three lines.
        d.answerMessage(MsgResult::No);
        annulla->trigger();
        QCOMPARE(d.asked().last().icon, MsgIcon::Question);
        QCOMPARE(d.asked().last().buttons, MsgButtons::YesNo);
        QCOMPARE(d.lastText(), QStringLiteral("Annullare l'ultima vendita?\r\n2 pezzi di Borsa a "
                                              "50,00 € l'uno tornano in magazzino e la vendita "
                                              "esce dalla lista e dagli incassi."));
        QCOMPARE(pezzi(b), 0);
        QCOMPARE(righe(w.get(), "ListaImporti").size(), 3);

        // Taken back while the same product waits on screen for its next sale.
        scansiona(w.get(), Formato::codice(b));
        QCOMPARE(trova<QLabel>(w.get(), "Quantita")->text(), QStringLiteral("0"));
        d.answerMessage(MsgResult::Yes);
        // Both pieces come back with one Yes, because they were one sale. The panel of the product
        // on screen has to follow from 0 to 2, or the user would go on selling against an old
        // figure.
        annulla->trigger();
        QCOMPARE(pezzi(b), 2);
        QCOMPARE(trova<QLabel>(w.get(), "Quantita")->text(), QStringLiteral("2"));
        // Comparing with the list kept after the first sale proves that exactly the two new
        // movements are gone and the older ones are untouched.
        QCOMPARE(movimenti(), dopoLaPrima);
        QCOMPARE(righe(w.get(), "ListaImporti"), QStringList{QStringLiteral("25,00")});
        QCOMPARE(righe(w.get(), "ListaDescrizioni"), QStringList{QStringLiteral("Stivale")});
        QCOMPARE(trova<QLabel>(w.get(), "Totale")->text(), QStringLiteral("25,00"));
        QVERIFY(annulla->isEnabled());
        // The entry on screen is dropped, so the second undo also runs with no product looked up.
        trova<QPushButton>(w.get(), "AnnullaCambiaCodice")->click();

        d.answerMessage(MsgResult::Yes);
        annulla->trigger();
        QVERIFY(d.lastText().startsWith(QStringLiteral(
            "Annullare l'ultima vendita?\r\n1 pezzo di Stivale a 25,00 € torna in magazzino")));
        QCOMPARE(pezzi(a), 5);
        QCOMPARE(movimenti(), primaDiTutto);  // the day before's sale is no sale of this window
        QVERIFY(righe(w.get(), "ListaImporti").isEmpty());
        QVERIFY(trova<QLabel>(w.get(), "Totale")->text().isEmpty());
        QVERIFY(!annulla->isEnabled());
        QCOMPARE(w->focusWidget(), box(w.get(), "Codice"));
        // Triggering a disabled action does nothing, so no answer is queued for it.
        annulla->trigger();  // nothing left: no question

        // An emptied list has no sale to take back.
        vendi(w.get(), a);
        QVERIFY(annulla->isEnabled());
        trova<QPushButton>(w.get(), "AzzeraLista")->click();
        QVERIFY(!annulla->isEnabled());
        QCOMPARE(pezzi(a), 4);
    }

    // A sale whose movement is no longer in the file as it was sold is not taken back: said,
    // nothing changed, and the command goes off.
    void venditaCambiataNelFrattempo() {
        const qint64 a = prodotto(QStringLiteral("Stivale"), 5, 3000);
        auto w = finestra(kScarico);
        vendi(w.get(), a);
        // Removes the movement behind the window's back, while the window still remembers the sale
        // and keeps the command enabled.
        c->esegui(QStringLiteral("DELETE FROM Operazioni"));
        auto& d = Fixture::dialoghi();
        // Two answers in order: Yes to the question, then Ok to the notice that the sale cannot be
        // taken back. The stock stays at 4, since returning the piece without its movement would
        // leave the two out of step.
        d.answerMessage(MsgResult::Yes);
        d.answerMessage(MsgResult::Ok);
        trova<QAction>(w.get(), "ID_AnnullaVendita")->trigger();
        QCOMPARE(d.asked().last().icon, MsgIcon::Exclamation);
        QVERIFY(
            d.lastText().startsWith(QStringLiteral("L'ultima vendita non può essere annullata")));
        QCOMPARE(pezzi(a), 4);
        QCOMPARE(righe(w.get(), "ListaImporti"), QStringList{QStringLiteral("30,00")});
        QVERIFY(!trova<QAction>(w.get(), "ID_AnnullaVendita")->isEnabled());
    }

    // A loading is never taken back from here, and a sale never goes to the labels.
    void ogniModoIlSuo() {
        const qint64 a = prodotto(QStringLiteral("Stivale"), 5, 3000);
        auto carico = finestra(kCarico);
        vendi(carico.get(), a);
        // Called directly because the command is hidden in this mode; the method has to refuse by
        // itself. No answer is queued, so a question here would be unexpected.
        carico->AnnullaUltimaVendita();  // no question
        QCOMPARE(pezzi(a), 6);
        auto scarico = finestra(kScarico);
        vendi(scarico.get(), a);
        // In a loading window this would close the window to show the sheet; in a selling one it
        // must leave the window open. The stock goes from 5 to 6 with the loading and back to 5
        // with the sale.
        scarico->EtichettePezziCaricati();
        QVERIFY(scarico->isVisible());
        QVERIFY(!trova<QAction>(scarico.get(), "ID_EtichetteCaricati")->isEnabled());
        QCOMPARE(pezzi(a), 5);
        const QStringList m = movimenti();
        QCOMPARE(m.size(), 2);
        QVERIFY(m[0].startsWith(QStringLiteral("Carico")) &&
                m[1].startsWith(QStringLiteral("Scarico")));
    }

    // As the shop owner does it: "Scarico", five digits and Enter from a keyboard-wedge
    // reader, Enter, Enter, then "Uscita".
    void dalMenuComeAllaCassa() {
        const qint64 p = prodotto(QStringLiteral("Sneaker"), 3, 8990);
        MDIForm1 m;
        bool fatto = false;
        // The callback gets the window that the menu command opens, so the title and object name
        // checked first prove that the command opened the right window in the right mode.
        Controlli::suModale([&](QWidget* w) {
            QCOMPARE(w->objectName(), QStringLiteral("CaricoScarico"));
            QCOMPARE(w->windowTitle(), kScarico);
            scansiona(w, Formato::codice(p));
            QTest::keyClick(box(w, "Sconto"), Qt::Key_Return);
            QTest::keyClick(box(w, "Abbuono"), Qt::Key_Return);
            QCOMPARE(righe(w, "ListaImporti"), QStringList{QStringLiteral("89,90")});
            QCOMPARE(trova<QLabel>(w, "Totale")->text(), QStringLiteral("89,90"));
            // Esc does not close it: the running list stays until "Uscita".
            QTest::keyClick(box(w, "Codice"), Qt::Key_Escape);
            QTest::keyClick(w, Qt::Key_Escape);
            QVERIFY(w->isVisible());
            QCOMPARE(righe(w, "ListaImporti"), QStringList{QStringLiteral("89,90")});
            fatto = true;
            // Leaving through "Uscita" ends the modal loop; without it Esegui() would not return
            // and the test would hang.
            trova<QAction>(w, "ID_Uscita")->trigger();
        });
        m.Esegui(QStringLiteral("ID_Scarico"));
        QVERIFY(fatto);
        QVERIFY(!QApplication::activeModalWidget());
        // Read after the window is gone, so the sale is seen to be in the archive and not just on
        // the list: 3 becomes 2, and 89,90 is stored as 899000.
        QCOMPARE(pezzi(p), 2);
        QCOMPARE(movimenti(),
                 QStringList{QStringLiteral("Scarico 899000 %1 Sneaker 2026-12-15").arg(p)});
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its .moc has to be included here, after the
// class, for the test slots to be found.
CALZORIA_TEST_MAIN(TestCaricoScarico)
#include "tst_caricoscarico.moc"
