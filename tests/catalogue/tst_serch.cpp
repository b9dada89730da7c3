/*
 * Drives the product card and its search dialog through their real widgets, inside a small host,
 * and checks which product the card shows after a search and what the user is told. A test first
 * stores its products, then calls apri, which fills the pointers to the card and the dialog. The
 * helpers that search and read the card use those pointers, so they need a successful apri before
 * them. Every test starts from newly made files, and the codes and positions it expects follow the
 * order in which it stored the products.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "catalogue/Chiavi.h"
#include "catalogue/ComandiCatalogo.h"
#include "catalogue/Serch.h"
#include "core/Applicazione.h"
#include "data/Connessione.h"
#include "data/Schema.h"
#include "support/Controlli.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"
#include "support/OspiteFinto.h"

using namespace Controlli;

class TestSerch : public QObject {
    Q_OBJECT

    std::unique_ptr<Connessione> c;
    // Owns the main window under which the card and the dialog are found. It is declared after the
    // connection, so even without cleanup it would be destroyed first.
    std::unique_ptr<OspiteFinto> ospite;
    // Borrowed from the host's widget tree, like the dialog pointer below: usable from a
    // successful apri until the host is reset.
    Chiavi* scheda = nullptr;
    Serch* serch = nullptr;

    // Stores the products one by one at 12,50 euro (1250 cents). In the empty table the first gets
    // code 1, the second code 2 and so on, which the tests rely on.
    void prodotti(const QStringList& descrizioni) {
        for (const QString& d : descrizioni)
            DatiProva::Prodotto(d).prezzo(Denaro::daCentesimi(1250)).scrivi(*c);
    }
    // Opens the card by its command in a small host, then the search from the card.
    bool apri() {
        ospite = std::make_unique<OspiteFinto>();
        // The commands must be in the host's registry before the next line runs one by its name.
        registraComandiCatalogo(ospite->registro(), *ospite);
        ospite->Esegui(QStringLiteral("ID_AnagraficaProdotti"));
        scheda = ospite->cornice().findChild<Chiavi*>();
        // Finding the card is not enough: the wait keeps the event loop turning until GiaAttivato
        // is set, and gives up with false after Qt's default timeout, so the test stops at its
        // QVERIFY(apri()).
        if (!scheda || !QTest::qWaitFor([] { return GiaAttivato; })) return false;
        trova<QPushButton>(scheda, "Ricerca")->click();
        serch = ospite->cornice().findChild<Serch*>(QStringLiteral("Serch"));
        // A dialog that exists but is hidden counts as a failure too.
        return serch && serch->isVisible();
    }
    // Chooses the field, types the text and presses "&OK".
    void cerca(const QString& campo, const QString& testo) {
        auto* campi = trova<QComboBox>(serch, "CampoRicerca");
        // A name missing from the list gives index -1, which leaves the box with no field chosen.
        campi->setCurrentIndex(campi->findText(campo));
        auto* box = trova<QLineEdit>(serch, "TestoRicerca");
        // Typed keys are added to what the box holds, so a second search would otherwise look for
        // both texts joined.
        box->clear();
        QTest::keyClicks(box, testo);
        trova<QPushButton>(serch, "OK")->click();
    }
    // Joins the card's position label and description, for example "2 GIACCA lana", so that one
    // comparison checks both the record reached and its content.
    QString corrente() {
        return trova<QLabel>(scheda, "Posizione")->text() + QLatin1Char(' ') +
               trova<QLineEdit>(scheda, "prodotto")->text();
    }
    bool daInizio() { return trova<QRadioButton>(serch, "Inizio")->isChecked(); }

private slots:
    void init() {
        Fixture::azzera();
        Schema::CreaArchivi();
        c = std::make_unique<Connessione>(Archivio());
    }
    // The host goes before the connection, so the windows are gone when the file is closed. The
    // check on dialogs comes last, to cover whatever the closing windows may have asked.
    void cleanup() {
        ospite.reset();
        c.reset();
        VERIFICA_DIALOGHI();
    }

    void finestra() {
        prodotti({QStringLiteral("uno")});
        QVERIFY(apri());
        QCOMPARE(serch->windowTitle(), QStringLiteral("Trova parola chiave..."));
        QCOMPARE(serch->parentWidget(), &ospite->cornice());  // owned by the main window
        QVERIFY(!serch->isModal());
        QVERIFY(!(serch->windowFlags() & Qt::WindowMinMaxButtonsHint));
        QVERIFY(daInizio());
        QCOMPARE(trova<QLineEdit>(serch, "TestoRicerca")->text(), QString());
        auto* campi = trova<QComboBox>(serch, "CampoRicerca");
        QVERIFY(!campi->isEditable());
        QCOMPARE(campi->count(), 15);
        QCOMPARE(campi->itemText(0), QStringLiteral("codice"));
        QCOMPARE(campi->itemText(2), QStringLiteral("prodotto"));

        // Switching between the card and the dialog: each field still once.
        for (int i = 0; i < 3; ++i) {
            // Activation comes back from the window system later, so each switch is waited for. A
            // list filled again on activation without being emptied would grow past 15 entries.
            ospite->cornice().activateWindow();
            QTRY_VERIFY(ospite->cornice().isActiveWindow());
            serch->activateWindow();
            QTRY_VERIFY(serch->isActiveWindow());
        }
        QCOMPARE(campi->count(), 15);
        // "Ricerca prodotto" again shows the same dialog.
        trova<QPushButton>(scheda, "Ricerca")->click();
        QCOMPARE(ospite->cornice().findChildren<Serch*>().size(), 1);

        // "&OK" only with a text; Enter in the empty box does nothing.
        auto* ok = trova<QPushButton>(serch, "OK");
        QVERIFY(!ok->isEnabled());
        // With a field chosen, the missing text is the one thing that still keeps the button
        // disabled.
        campi->setCurrentIndex(2);
        QTest::keyClick(trova<QLineEdit>(serch, "TestoRicerca"), Qt::Key_Return);
        QVERIFY(ok->isEnabled() == false);
        QTest::keyClicks(trova<QLineEdit>(serch, "TestoRicerca"), QStringLiteral("x"));
        QVERIFY(ok->isEnabled());

        // "&Annulla" empties the box and closes.
        trova<QPushButton>(serch, "Annulla")->click();
        // The dialog may be deleted or just hidden, and possibly not until the event loop runs;
        // either outcome is accepted.
        QTRY_VERIFY(!ospite->cornice().findChild<Serch*>() ||
                    !ospite->cornice().findChild<Serch*>()->isVisible());
    }

    void perDescrizioneSenzaRiguardoAlleMaiuscole() {
        prodotti({QStringLiteral("Maglia"), QStringLiteral("GIACCA lana"), QStringLiteral("polo"),
                  QStringLiteral("Giaccone"), QStringLiteral("sottogiacca")});
        QVERIFY(apri());
        // "gia" is found in products 2, 4 and 5, at the start or inside a word and in either case;
        // 1 and 3 are passed over.
        cerca(QStringLiteral("prodotto"), QStringLiteral("gia"));
        QCOMPARE(corrente(), QStringLiteral("2 GIACCA lana"));
        // A hit moves the choice away from the beginning, so pressing the button again goes on to
        // 4 instead of finding 2 once more.
        QVERIFY(!daInizio());
        trova<QPushButton>(serch, "OK")->click();
        QCOMPARE(corrente(), QStringLiteral("4 Giaccone"));
        trova<QPushButton>(serch, "OK")->click();
        QCOMPARE(corrente(), QStringLiteral("5 sottogiacca"));
        // The answer is set before the click, because the message is asked and closed while
        // click() is still running.
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        trova<QPushButton>(serch, "OK")->click();
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("Nessun prodotto trovato nell'archivio specificato."));
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Information);
        // Running out of matches sets the choice back to the beginning but leaves the card on the
        // last product found.
        QVERIFY(daInizio());
        QCOMPARE(corrente(), QStringLiteral("5 sottogiacca"));
        trova<QPushButton>(serch, "OK")->click();  // from the first again
        QCOMPARE(corrente(), QStringLiteral("2 GIACCA lana"));
    }

    void caratteriPresiAllaLettera_data() {
        QTest::addColumn<QString>("parola");
        QTest::addColumn<QString>("trovato");
        QTest::newRow("percento") << QStringLiteral("50%") << QStringLiteral("saldo 50% lana");
        QTest::newRow("trattino basso") << QStringLiteral("a_b") << QStringLiteral("cod a_b");
        QTest::newRow("asterisco") << QStringLiteral("x*y") << QStringLiteral("x*y stampa");
        QTest::newRow("apice") << QStringLiteral("l'orso") << QStringLiteral("l'orso bianco");
        QTest::newRow("virgolette") << QStringLiteral("\"top\"") << QStringLiteral("\"top\" nero");
        QTest::newRow("barra rovescia") << QStringLiteral("a\\b") << QStringLiteral("a\\b");
        // SQLite's own LIKE ignores case for ASCII letters alone, so Ù and ù need more than that;
        // the decoy "piu" would be found if accents were dropped.
        QTest::newRow("accenti") << QStringLiteral("PIÙ") << QStringLiteral("più caldo");
    }
    void caratteriPresiAllaLettera() {
        QFETCH(QString, parola);
        QFETCH(QString, trovato);
        // Each target has a decoy that a wildcard or a broken quote would match first.
        prodotti({QStringLiteral("saldo 50 lana"), QStringLiteral("cod axb"),
                  QStringLiteral("xzzy stampa"), QStringLiteral("lorso"), QStringLiteral("top"),
                  QStringLiteral("ab"), QStringLiteral("piu"), QStringLiteral("saldo 50% lana"),
                  QStringLiteral("cod a_b"), QStringLiteral("x*y stampa"),
                  QStringLiteral("l'orso bianco"), QStringLiteral("\"top\" nero"),
                  QStringLiteral("a\\b"), QStringLiteral("più caldo")});
        QVERIFY(apri());
        cerca(QStringLiteral("prodotto"), parola);
        QCOMPARE(trova<QLineEdit>(scheda, "prodotto")->text(), trovato);
        // The second press must run out of matches and give the single message counted below; a
        // first search that failed would have asked one already.
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        trova<QPushButton>(serch, "OK")->click();  // only one matches
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
    }

    void perCodiceEPrezzo() {
        prodotti({QStringLiteral("uno"), QStringLiteral("due"), QStringLiteral("tre")});
        // Prices are stored in ten-thousandths of a euro: 99000 is 9,90, while the other two
        // products stay at 12,50 and cannot match "9,9".
        c->esegui(QStringLiteral("UPDATE Prodotti SET prezzo = 99000 WHERE codice = 3"));
        QVERIFY(apri());
        cerca(QStringLiteral("codice"), QStringLiteral("2"));
        QCOMPARE(corrente(), QStringLiteral("2 due"));
        // Leading zeros do not matter: "00003", the form in which the card shows the code, finds
        // code 3.
        cerca(QStringLiteral("codice"), QStringLiteral("00003"));
        QCOMPARE(corrente(), QStringLiteral("3 tre"));
        // The price as the card shows it.
        trova<QRadioButton>(serch, "Inizio")->setChecked(true);
        // The card is already on product 3, so the search has to start from the beginning to find
        // it again.
        cerca(QStringLiteral("prezzo"), QStringLiteral("9,9"));
        QCOMPARE(corrente(), QStringLiteral("3 tre"));
        // The photo and the grids follow the product found.
        QCOMPARE(trova<QLineEdit>(scheda, "codice")->text(), QStringLiteral("00003"));

        // A code that is no number is the user's slip: a plain word, not an error number to
        // report to support; the card stays.
        for (const char* parola : {"abc", "1,5", "99999999999999999999"}) {
            // The three words fail in different ways: letters, a decimal comma, and digits alone
            // but too many for a 64-bit integer.
            Fixture::dialoghi().answerMessage(MsgResult::Ok);
            cerca(QStringLiteral("codice"), QString::fromLatin1(parola));
            QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Exclamation);
            QCOMPARE(Fixture::dialoghi().lastText(),
                     QStringLiteral("Il codice del prodotto è un numero: scrivere soltanto cifre, "
                                    "ad esempio 42."));
            QCOMPARE(corrente(), QStringLiteral("3 tre"));
        }
    }

    // The dialog opens with no field chosen, and the text alone enables the button, so the missing
    // field is noticed when it is pressed.
    void senzaCampo() {
        prodotti({QStringLiteral("uno")});
        QVERIFY(apri());
        QTest::keyClicks(trova<QLineEdit>(serch, "TestoRicerca"), QStringLiteral("uno"));
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        trova<QPushButton>(serch, "OK")->click();
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("Attenzione! Inserire il campo di ricerca..."));
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Exclamation);
    }

    void nienteMentreSiInserisce() {
        prodotti({QStringLiteral("uno"), QStringLiteral("due")});
        QVERIFY(apri());
        trova<QPushButton>(scheda, "Inserisci")->click();
        cerca(QStringLiteral("prodotto"), QStringLiteral("uno"));
        // The new product is neither stored nor left.
        QVERIFY(scheda->inInserimento());
        QCOMPARE(c->valore(QStringLiteral("SELECT count(*) FROM Prodotti")).toInt(), 2);
        // The refused search is signalled by one beep and no message box, so no answer is prepared
        // here.
        QCOMPARE(Fixture::dialoghi().beeps(), 1);
        // Ends the insertion, so that cleanup does not close the card with a product half entered.
        trova<QPushButton>(scheda, "Annulla")->click();
    }

    void siChiudeConLaScheda() {
        prodotti({QStringLiteral("uno")});
        QVERIFY(apri());
        // Becomes null when the dialog is deleted, where the plain pointer would be left dangling.
        QPointer<Serch> finestra = serch;
        scheda->findChild<QAction*>(QStringLiteral("ID_Uscita"))->trigger();
        // Carries out pending deleteLater calls at once, for every object, instead of leaving them
        // to a later turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(!finestra || !finestra->isVisible());
    }
};

CALZORIA_TEST_MAIN(TestSerch)
#include "tst_serch.moc"
