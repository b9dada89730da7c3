/*
 * These tests run the supplier registry window against a real archive, from browsing and searching
 * to adding, editing and deleting. Before each test the supplier table is refilled with the same
 * six surnames and the two confirmation settings are turned off, so record counts and positions
 * are known in advance. The window is moved by its buttons and commands, and the outcome is read
 * both from its fields and, through a separate connection, from the table. Dialog answers are
 * queued, and handlers for modal dialogs installed, before the step that opens the dialog. The
 * connection and the fake host live for the whole run, so counters on the host are compared with a
 * value taken earlier in the same test.
 */
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

#include "core/Applicazione.h"
#include "core/Impostazioni.h"
#include "data/Connessione.h"
#include "data/Schema.h"
#include "registry/AAClienti.h"
#include "registry/ComandiAnagrafiche.h"
#include "support/Controlli.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"
#include "support/OspiteFinto.h"
#include "widgets/Comandi.h"

using Controlli::trova;

namespace {

// Stored in this order; in surname order (without regard to case) they read
// Bianchi, ferro, Neri, Rossi, ROSSINI, Verdi.
const char* const kCognomi[] = {"Rossi", "Bianchi", "Verdi", "ROSSINI", "ferro", "Neri"};
const char* const kInOrdine[] = {"Bianchi", "ferro", "Neri", "Rossi", "ROSSINI", "Verdi"};

// Reads the text the window shows at this moment, which during an edit or an addition can differ
// from what is stored.
QString testo(const AAClienti& w, const char* nome) {
    return trova<QLineEdit>(&w, nome)->text();
}
// The box shows the supplier's place in the current order, counted from 1. It also accepts typing,
// but then what is typed is taken as a supplier code, as posizionePerCodice shows.
QString posizione(const AAClienti& w) {
    return testo(w, "Posizione");
}
QString totale(const AAClienti& w) {
    return trova<QLabel>(&w, "Totale")->text();
}
// click() does nothing on a disabled button, so a button that is wrongly disabled shows up as a
// failed comparison afterwards.
void clic(const AAClienti& w, const char* nome) {
    trova<QPushButton>(&w, nome)->click();
}
void comando(const AAClienti& w, const char* nome) {
    trova<QAction>(&w, nome)->trigger();
}

}  // namespace

// init runs before each test function and each data row, which makes the tests independent of one
// another as far as suppliers and settings go.
class TestAAClienti : public QObject {
    Q_OBJECT

    std::unique_ptr<Connessione> c;
    // The registry is built without being handed this object, yet its disable counter rises when
    // an addition begins, so it must exist before a window opens.
    std::unique_ptr<OspiteFinto> host;

    // Counts the stored records, which is not the same as the total on the window: while an
    // addition is pending the window already counts the new card.
    int contaFornitori() const {
        return c->valore(QStringLiteral("SELECT count(*) FROM Incaricati")).toInt();
    }
    void svuota() { c->esegui(QStringLiteral("DELETE FROM Incaricati")); }
    // The second field, Nome, gets "fax": the window captions it as a fax number, while
    // codiceFiscaleNelCampo finds it used as the first name. A null telephone makes a supplier
    // that cannot be called.
    void fornitore(const QString& cognome, const QString& telefono = QStringLiteral("06 555")) {
        DatiProva::Fornitore(cognome)
            .testo(QStringLiteral("Nome"), QStringLiteral("fax"))
            .testo(QStringLiteral("Citta"), QStringLiteral("Roma"))
            .testo(QStringLiteral("Telefono"), telefono)
            .scrivi(*c);
    }
    // Codes are given by the database, so tests look them up instead of assuming them. An unknown
    // surname yields 0, which eliminaConDomanda uses as proof that the record is gone.
    qint64 codiceDi(const QString& cognome) const {
        return c
            ->valore(QStringLiteral("SELECT CodiceIncaricato FROM Incaricati WHERE Cognome = ?"),
                     {cognome})
            .toLongLong();
    }
    // The registry as the user gets it: shown and active, so its first activation has run.
    std::unique_ptr<AAClienti> apri() {
        auto w = std::make_unique<AAClienti>();
        w->show();
        w->activateWindow();
        // The void lambda is there because the macro's bare return would not compile in a function
        // that returns a window. If the wait times out, the failure is recorded and the window is
        // returned all the same.
        [&] { QTRY_VERIFY(w->isActiveWindow()); }();
        return w;
    }

private slots:
    // The archives and first settings must exist before the connection is opened on them. A
    // failure here makes Qt Test skip the test functions.
    void initTestCase() {
        Fixture::azzera();
        Schema::CreaArchivi();
        QVERIFY(PrimaImpostazione());
        c = std::make_unique<Connessione>(Archivio());
        host = std::make_unique<OspiteFinto>();
    }
    void init() {
        svuota();
        for (const char* cognome : kCognomi) fornitore(QString::fromLatin1(cognome));
        // Some tests set these to "1" to get the question. Without the reset, a later test would
        // meet a dialog for which it has queued no answer.
        ScriviTesto(QStringLiteral("Aggiungi"), QStringLiteral("0"));
        ScriviTesto(QStringLiteral("Elimina"), QStringLiteral("0"));
        // Reading the setting back confirms that what is written is what the window will read,
        // before a test depends on it.
        QCOMPARE(LeggiTesto(QStringLiteral("Elimina")), QStringLiteral("0"));
    }
    // The host goes before the connection, the reverse of the order in which they were made.
    void cleanupTestCase() {
        host.reset();
        c.reset();
    }
    // Runs after each test function and data row, so no test needs its own check of the dialogs at
    // its end.
    void cleanup() { VERIFICA_DIALOGHI(); }

    // Describes the window before the user touches it: on the first supplier in surname order,
    // locked, with the search panel and the list hidden.
    void aperturaProtettaSulPrimo() {
        auto w = apri();
        QCOMPARE(w->windowTitle(), QStringLiteral("Gestioni Dati Fornitori..."));
        // Bianchi was stored second, so showing it first proves that the window sorts by surname
        // and does not follow the order of insertion.
        QCOMPARE(testo(*w, "Cognome"), QStringLiteral("Bianchi"));
        QCOMPARE(posizione(*w), QStringLiteral("1"));
        QCOMPARE(totale(*w), QStringLiteral("6"));
        QCOMPARE(testo(*w, "CodiceIncaricato"),
                 QString::number(codiceDi(QStringLiteral("Bianchi"))));
        // Captions as stored, trailing blank included.
        QCOMPARE(trova<QLineEdit>(w.get(), "IVAFiscale")->accessibleName(),
                 QStringLiteral("P.IVA o C.F. "));
        QCOMPARE(trova<QLineEdit>(w.get(), "Nome")->accessibleName(), QStringLiteral("NUM. FAX "));
        QVERIFY(w->protetto());
        for (const char* nome : {"Cognome", "Nome", "Indirizzo", "CAP", "Sconto", "Citta",
                                 "Provincia", "Telefono", "IVAFiscale", "CodiceIncaricato"}) {
            auto* box = trova<QLineEdit>(w.get(), nome);
            QVERIFY2(box->isReadOnly(), nome);
            QCOMPARE(box->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xE0));
        }
        VERIFICA_LEGGIBILI(w.get());
        // The discount box is hidden, but it belongs to the loop above and so has to be locked and
        // grey like the others.
        QVERIFY(!trova<QLineEdit>(w.get(), "Sconto")->isVisible());
        for (const char* nome : {"ID_Aggiungi", "ID_Elimina", "ID_Ricerca", "ID_Uscita", "ID_Lista",
                                 "ID_Protezione", "ID_Sprotezione"})
            QVERIFY2(trova<QAction>(w.get(), nome)->isEnabled(), nome);
        // Confirm and cancel have no meaning outside an addition, so both start disabled;
        // aggiuntaAnnullataOVuota sees confirm enabled once an addition begins.
        for (const char* nome : {"ID_Conferma", "ID_Annulla", "ID_Stampa"})
            QVERIFY2(!trova<QAction>(w.get(), nome)->isEnabled(), nome);
        QCOMPARE(trova<QAction>(w.get(), "ID_Lista")->toolTip(),
                 QStringLiteral("Visualizza lista stile Excel..."));
        QVERIFY(!trova<QGroupBox>(w.get(), "Ricerca")->isVisible());
        QVERIFY(!trova<QWidget>(w.get(), "ListaFornitori")->isVisible());
    }

    // Goes through both ends of the six suppliers; the positions seen are 1, 1, 2, 6, 6, 5 and
    // then 1 again.
    void navigazioneAiDueCapi() {
        auto w = apri();
        // "<" on the first stays there.
        clic(*w, "Precedente");
        QCOMPARE(testo(*w, "Cognome"), QStringLiteral("Bianchi"));
        QCOMPARE(posizione(*w), QStringLiteral("1"));
        // "ferro" comes second, between Bianchi and Neri, only if case is ignored; in a
        // case-sensitive order it would follow Verdi.
        clic(*w, "Successivo");
        QCOMPARE(testo(*w, "Cognome"), QStringLiteral("ferro"));
        QCOMPARE(posizione(*w), QStringLiteral("2"));
        clic(*w, "Ultimo");
        QCOMPARE(testo(*w, "Cognome"), QStringLiteral("Verdi"));
        QCOMPARE(posizione(*w), QStringLiteral("6"));
        QCOMPARE(totale(*w), QStringLiteral("6"));
        // ">" on the last stays there.
        clic(*w, "Successivo");
        QCOMPARE(testo(*w, "Cognome"), QStringLiteral("Verdi"));
        QCOMPARE(posizione(*w), QStringLiteral("6"));
        clic(*w, "Precedente");
        QCOMPARE(testo(*w, "Cognome"), QStringLiteral("ROSSINI"));
        QCOMPARE(posizione(*w), QStringLiteral("5"));
        clic(*w, "Primo");
        QCOMPARE(testo(*w, "Cognome"), QStringLiteral("Bianchi"));
        // After a move the focus is on the surname, not on the button that was pressed.
        QCOMPARE(QApplication::focusWidget(), trova<QLineEdit>(w.get(), "Cognome"));
    }

    // Each row gives the text typed, the surname expected and the position expected. Three of the
    // four name no supplier and must leave the window on ferro, position 2.
    void posizionePerCodice_data() {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("cognome");
        QTest::addColumn<QString>("attesa");
        QTest::newRow("codice noto")
            << QStringLiteral("neri") << QStringLiteral("Neri") << QStringLiteral("3");
        // Relies on no supplier having code 999.
        QTest::newRow("codice sconosciuto")
            << QStringLiteral("999") << QStringLiteral("ferro") << QStringLiteral("2");
        QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("ferro")
                              << QStringLiteral("2");
        // The text begins with a digit but must not be taken as code 1; it counts as no code at
        // all and the window stays where it is.
        QTest::newRow("non un numero")
            << QStringLiteral("1 or 1=1") << QStringLiteral("ferro") << QStringLiteral("2");
    }
    void posizionePerCodice() {
        QFETCH(QString, digitato);
        QFETCH(QString, cognome);
        QFETCH(QString, attesa);
        auto w = apri();
        // Starting from the second supplier separates two outcomes: staying put shows 2, while a
        // fall back to the first would show 1.
        clic(*w, "Successivo");  // on ferro
        auto* box = trova<QLineEdit>(w.get(), "Posizione");
        // The box already shows the current position, so it is selected for the typed text to
        // replace it instead of being added to it.
        box->selectAll();
        // "neri" stands for Neri's own code, which the database chose.
        QTest::keyClicks(box, digitato == QStringLiteral("neri")
                                  ? QString::number(codiceDi(QStringLiteral("Neri")))
                                  : digitato);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(testo(*w, "Cognome"), cognome);
        // A code is typed but a position comes back: for Neri the box ends on 3, its place in
        // surname order, whatever its code is.
        QCOMPARE(posizione(*w), attesa);
    }

    void ultimoFornitoreNonSiElimina() {
        // Removes the six suppliers put in by init, so that the one added next is the only record.
        svuota();
        fornitore(QStringLiteral("Unico"));
        // Refused whatever "Elimina" says: no question comes first.
        ScriviTesto(QStringLiteral("Elimina"), QStringLiteral("1"));
        auto w = apri();
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        comando(*w, "ID_Elimina");
        // One dialog in all, the refusal itself. With "Elimina" at "1" a question would have made
        // it two.
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("Impossibile eliminare questa cartella. L'archivio potrebbe "
                                "danneggiarsi irreparabilmente."));
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
        QCOMPARE(contaFornitori(), 1);
        QCOMPARE(testo(*w, "Cognome"), QStringLiteral("Unico"));
    }

    void eliminaConDomanda() {
        ScriviTesto(QStringLiteral("Elimina"), QStringLiteral("1"));
        auto w = apri();
        // Moves off the first supplier, so that ending on Bianchi after the deletion shows a real
        // return to the start.
        clic(*w, "Successivo");
        Fixture::dialoghi().answerMessage(MsgResult::No);
        comando(*w, "ID_Elimina");
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("Si desidera realmente cancellare la cartella corrente ?"));
        // Answering No leaves all six records in place, so the same command can be repeated right
        // away with Yes.
        QCOMPARE(contaFornitori(), 6);
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        comando(*w, "ID_Elimina");
        QCOMPARE(contaFornitori(), 5);
        // 0 is what the lookup gives for a surname that is no longer stored, so it was ferro, the
        // current supplier, that went.
        QCOMPARE(codiceDi(QStringLiteral("ferro")), 0);
        // Back on the first supplier with fresh counters.
        QCOMPARE(testo(*w, "Cognome"), QStringLiteral("Bianchi"));
        QCOMPARE(posizione(*w), QStringLiteral("1"));
        QCOMPARE(totale(*w), QStringLiteral("5"));
    }

    // Follows one search from the first match to the last and beyond, then checks that a new
    // search starts from the top.
    void ricercaPrimoSuccessivoNessuno() {
        auto w = apri();
        comando(*w, "ID_Ricerca");
        auto* pannello = trova<QGroupBox>(w.get(), "Ricerca");
        auto* box = trova<QLineEdit>(w.get(), "Espressione");
        auto* trovaPulsante = trova<QPushButton>(w.get(), "Trova");
        QVERIFY(pannello->isVisible());
        QCOMPARE(QApplication::focusWidget(), box);
        // With an empty box there is nothing to look for, so the button stays disabled until
        // something is typed.
        QVERIFY(!trovaPulsante->isEnabled());
        QTest::keyClicks(box, QStringLiteral("ro"));
        QCOMPARE(box->text(), QStringLiteral("RO"));  // upper case as typed
        // Turning the text into capitals must leave the cursor after the last letter, or the next
        // key would land in the wrong place.
        QCOMPARE(box->cursorPosition(), 2);
        QVERIFY(trovaPulsante->isEnabled());
        // Anywhere in the surname, without regard to case: ferro, Rossi, ROSSINI.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(testo(*w, "Cognome"), QStringLiteral("ferro"));
        // The matches for "ro" stand at positions 2, 4 and 5 of the whole order. The counter shows
        // the place among all suppliers, not among the matches.
        QCOMPARE(posizione(*w), QStringLiteral("2"));
        QCOMPARE(trovaPulsante->text(), QStringLiteral("&Trova Successivo"));
        // The first hit switches the panel from searching from the start to searching onwards, so
        // the same button now continues from the current supplier.
        QVERIFY(trova<QRadioButton>(w.get(), "ModoSuccessivo")->isChecked());
        trovaPulsante->click();
        QCOMPARE(testo(*w, "Cognome"), QStringLiteral("Rossi"));
        QCOMPARE(posizione(*w), QStringLiteral("4"));
        trovaPulsante->click();
        QCOMPARE(testo(*w, "Cognome"), QStringLiteral("ROSSINI"));
        // Past the last match: the warning, and the next search starts from the first.
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        // ROSSINI is the last match, so this click finds nothing. The window stays on it, while
        // the panel goes back to its starting state.
        trovaPulsante->click();
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("Nessuna corrispondenza trovata nell'archivio specificato."));
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Exclamation);
        QCOMPARE(testo(*w, "Cognome"), QStringLiteral("ROSSINI"));
        QCOMPARE(box->text(), QString());
        QCOMPARE(trovaPulsante->text(), QStringLiteral("&Trova"));
        QVERIFY(trova<QRadioButton>(w.get(), "Inizio")->isChecked());
        // The box was emptied by the failed search, so the text has to be typed again. The search
        // then lands on ferro, before the current supplier, which shows that it starts from the
        // top.
        QTest::keyClicks(box, QStringLiteral("ro"));
        trovaPulsante->click();
        QCOMPARE(testo(*w, "Cognome"), QStringLiteral("ferro"));
        // "<->" hides the panel and starts over.
        trova<QToolButton>(w.get(), "NascondiRicerca")->click();
        QVERIFY(!pannello->isVisible());
        QCOMPARE(box->text(), QString());
    }

    // Characters with a meaning in SQL are looked for as ordinary text: a percent sign in the
    // first case, a double quote in the second.
    void ricercaPrendeIlTestoAllaLettera() {
        fornitore(QStringLiteral("50% Moda"));
        fornitore(QStringLiteral("O\"Neil"));
        auto w = apri();
        comando(*w, "ID_Ricerca");
        auto* box = trova<QLineEdit>(w.get(), "Espressione");
        QTest::keyClicks(box, QStringLiteral("0%"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(testo(*w, "Cognome"), QStringLiteral("50% Moda"));
        // Typed keys are added to what the box holds, so the first expression has to be cleared
        // before the second is typed.
        box->clear();
        QTest::keyClicks(box, QStringLiteral("\"n"));
        QTest::keyClick(box, Qt::Key_Return);
        // The "n" was typed in lower case and the surname has a capital N, so the match also
        // ignores case next to a quote.
        QCOMPARE(testo(*w, "Cognome"), QStringLiteral("O\"Neil"));
    }

    void aggiuntaAnnullataOVuota() {
        auto w = apri();
        // init turned this question off; it is turned on here, so each ID_Aggiungi in this test
        // needs an answer queued before it.
        ScriviTesto(QStringLiteral("Aggiungi"), QStringLiteral("1"));
        Fixture::dialoghi().answerMessage(MsgResult::No);
        comando(*w, "ID_Aggiungi");
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("Si desidera aggiungere una nuova cartella all'archivio ?"));
        QVERIFY(!w->inAggiunta());

        // The host is shared by all the tests, so its counter is compared with this earlier
        // reading and not with a fixed number.
        const int disabilitati = host->disattivazioni();
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        comando(*w, "ID_Aggiungi");
        QVERIFY(w->inAggiunta());
        QCOMPARE(host->disattivazioni(), disabilitati + 1);
        // Protection off, a blank card without a code, only confirm and cancel.
        QVERIFY(!w->protetto());
        QVERIFY(!trova<QLineEdit>(w.get(), "Cognome")->isReadOnly());
        QCOMPARE(testo(*w, "Cognome"), QString());
        // The code is given by the database when the record is stored, so a card still being
        // filled in has none to show.
        QCOMPARE(testo(*w, "CodiceIncaricato"), QString());
        // The pending card is counted at once: the label says 7 while the table still has 6
        // records, and cancelling brings it back to 6.
        QCOMPARE(totale(*w), QStringLiteral("7"));
        QVERIFY(!trova<QGroupBox>(w.get(), "ControlloCartelle")->isEnabled());
        for (const char* nome :
             {"ID_Aggiungi", "ID_Elimina", "ID_Ricerca", "ID_Stampa", "ID_Uscita", "ID_Lista"})
            QVERIFY2(!trova<QAction>(w.get(), nome)->isEnabled(), nome);
        QVERIFY(trova<QAction>(w.get(), "ID_Conferma")->isEnabled());
        QTest::keyClicks(trova<QLineEdit>(w.get(), "Cognome"), QStringLiteral("Gialli"));
        comando(*w, "ID_Annulla");
        QVERIFY(!w->inAggiunta());
        // "Gialli" had been typed but not confirmed, so cancelling must leave no trace of it in
        // the table.
        QCOMPARE(contaFornitori(), 6);
        QCOMPARE(totale(*w), QStringLiteral("6"));
        QVERIFY(w->protetto());
        QVERIFY(trova<QLineEdit>(w.get(), "Cognome")->isReadOnly());
        // The print command is disabled when the window first opens and enabled after an addition
        // is cancelled.
        QVERIFY(trova<QAction>(w.get(), "ID_Stampa")->isEnabled());

        // Confirmed with nothing typed: no supplier stored.
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        comando(*w, "ID_Aggiungi");
        // Confirming an untouched card ends the addition just as cancelling does: no record is
        // stored, the total returns to 6 and the protection is back on.
        comando(*w, "ID_Conferma");
        QCOMPARE(contaFornitori(), 6);
        QCOMPARE(totale(*w), QStringLiteral("6"));
        QVERIFY(w->protetto());
    }

    void aggiuntaConfermata() {
        auto w = apri();
        comando(*w, "ID_Ricerca");
        // init has set "Aggiungi" to "0", so the addition starts without a question and no answer
        // is queued.
        comando(*w, "ID_Aggiungi");
        QVERIFY(!trova<QGroupBox>(w.get(), "Ricerca")->isVisible());  // Add hides the search
        QTest::keyClicks(trova<QLineEdit>(w.get(), "Cognome"), QStringLiteral("Gialli"));
        QTest::keyClicks(trova<QLineEdit>(w.get(), "Telefono"), QStringLiteral("02 123"));
        comando(*w, "ID_Conferma");
        QCOMPARE(contaFornitori(), 7);
        // Ends on the last record, the new supplier, with the code the database gave it.
        QCOMPARE(testo(*w, "Cognome"), QStringLiteral("Gialli"));
        QCOMPARE(testo(*w, "CodiceIncaricato"),
                 QString::number(codiceDi(QStringLiteral("Gialli"))));
        // In surname order Gialli would be third, after ferro. Position 7 shows that a supplier
        // just added stands at the end and is not sorted in at once.
        QCOMPARE(posizione(*w), QStringLiteral("7"));
        QCOMPARE(totale(*w), QStringLiteral("7"));
        QVERIFY(w->protetto());
        // Read from the table, to show that the other fields typed on the card are stored along
        // with the surname.
        QCOMPARE(c->valore(QStringLiteral("SELECT Telefono FROM Incaricati WHERE Cognome = ?"),
                           {QStringLiteral("Gialli")})
                     .toString(),
                 QStringLiteral("02 123"));
    }

    // Follows one field through locked, unlocked and locked again, then closes the window and
    // looks for the change in the table.
    void protezioneEModificaSalvata() {
        auto w = apri();
        auto* citta = trova<QLineEdit>(w.get(), "Citta");
        QTest::keyClicks(citta, QStringLiteral("xyz"));
        QCOMPARE(citta->text(), QStringLiteral("Roma"));  // locked
        comando(*w, "ID_Sprotezione");
        QVERIFY(!w->protetto());
        // The two protection commands act as a pair: exactly one of them is checked, and it tells
        // the current state.
        QVERIFY(trova<QAction>(w.get(), "ID_Sprotezione")->isChecked());
        QVERIFY(!trova<QAction>(w.get(), "ID_Protezione")->isChecked());
        QCOMPARE(citta->palette().color(QPalette::Base),
                 QApplication::palette().color(QPalette::Base));
        // The code identifies the record and comes from the database, so it stays locked even with
        // the protection off.
        QVERIFY(trova<QLineEdit>(w.get(), "CodiceIncaricato")->isReadOnly());
        // Selecting first makes the typed text replace "Roma"; otherwise the two could end up
        // joined in the field.
        citta->selectAll();
        QTest::keyClicks(citta, QStringLiteral("Milano"));
        comando(*w, "ID_Protezione");
        QVERIFY(citta->isReadOnly());
        QCOMPARE(citta->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xE0));
        // Putting the protection back locks the field but does not undo the edit, which is still
        // waiting to be stored.
        QCOMPARE(citta->text(), QStringLiteral("Milano"));
        // Stored when the window goes, and the commands come back.
        host->DisabilitaComandi();
        comando(*w, "ID_Uscita");
        QVERIFY(!w->isVisible());
        // The commands were switched off just before the exit, so their being active now is the
        // effect of closing the window.
        QVERIFY(host->comandiAttivi());
        QCOMPARE(c->valore(QStringLiteral("SELECT Citta FROM Incaricati WHERE Cognome = ?"),
                           {QStringLiteral("Bianchi")})
                     .toString(),
                 QStringLiteral("Milano"));
    }

    void lista() {
        auto w = apri();
        // Moves to the second supplier so that the list has to open on a row other than its first.
        clic(*w, "Successivo");
        comando(*w, "ID_Lista");
        auto* lista = trova<QWidget>(w.get(), "ListaFornitori");
        auto* griglia = trova<QTableView>(w.get(), "GrigliaFornitori");
        QVERIFY(lista->isVisible());
        QCOMPARE(lista->width(), w->width() - twip(120));
        QCOMPARE(lista->height(), w->height() - twip(1200));
        QCOMPARE(griglia->model()->rowCount(), 6);
        // Of the grid's columns only 0 and 3 to 8 are shown; 1, 2 and anything from 9 on are
        // hidden.
        for (int col = 0; col < griglia->model()->columnCount(); ++col)
            QCOMPARE(griglia->isColumnHidden(col), col == 1 || col == 2 || col >= 9);
        // Grid rows count from 0 and positions from 1, so row 1 is position 2. In the same way row
        // 3, chosen below, is position 4, Rossi.
        QCOMPARE(griglia->currentIndex().row(), 1);  // ferro, the current supplier
        // A row chosen in the list is the current supplier.
        griglia->setCurrentIndex(griglia->model()->index(3, 0));
        QCOMPARE(testo(*w, "Cognome"), QStringLiteral("Rossi"));
        QCOMPARE(posizione(*w), QStringLiteral("4"));
        // The same command closes the list again, and the window then returns to the first
        // supplier instead of keeping the one chosen.
        comando(*w, "ID_Lista");
        QVERIFY(!lista->isVisible());
        QCOMPARE(testo(*w, "Cognome"), QStringLiteral("Bianchi"));
    }

    // Long names alike in their first word show whole, and the grid has no empty width.
    void listaNomiInteri() {
        // The surnames here share their first word, so a column cut too short would make them look
        // the same.
        svuota();
        for (const char* cognome :
             {"Calzaturificio Rossi Srl", "Calzaturificio Rossi e Figli Snc",
              "Calzaturificio Marchigiano Artigiano", "Calzaturificio Bianchi"})
            fornitore(QString::fromLatin1(cognome));
        auto w = apri();
        w->resize(1024, 700);
        comando(*w, "ID_Lista");
        auto* griglia = trova<QTableView>(w.get(), "GrigliaFornitori");
        int occupata = 0;
        for (int col = 0; col < griglia->model()->columnCount(); ++col)
            if (!griglia->isColumnHidden(col)) occupata += griglia->columnWidth(col);
        // The visible columns add up to the viewport exactly: less would leave an empty strip,
        // more would need sideways scrolling.
        QCOMPARE(occupata, griglia->viewport()->width());
        for (int r = 0; r < 4; ++r) {
            const QString nome = griglia->model()->index(r, 0).data().toString();
            // Measured with the grid's own font, plus 4 pixels of room beside the text, so a name
            // that would be cut off fails here and is printed.
            QVERIFY2(griglia->fontMetrics().horizontalAdvance(nome) + 4 <= griglia->columnWidth(0),
                     qPrintable(nome));
        }
        // Made narrower, the window's list still fills it.
        w->resize(900, 700);
        // The sum starts again from zero because the column widths should have changed with the
        // window.
        occupata = 0;
        for (int col = 0; col < griglia->model()->columnCount(); ++col)
            if (!griglia->isColumnHidden(col)) occupata += griglia->columnWidth(col);
        QCOMPARE(occupata, griglia->viewport()->width());
        comando(*w, "ID_Lista");
    }

    void chiamataSenzaNumero() {
        svuota();
        // A null telephone replaces the default number of the helper; the call is then refused
        // with a message and no dialer is handled here.
        fornitore(QStringLiteral("Muto"), QString());
        auto w = apri();
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        clic(*w, "Chiama");
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("Impossibile effettuare la chiamata. Numero telefonico non "
                                "impostato."));
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Information);
        QCOMPARE(trova<QPushButton>(w.get(), "Chiama")->toolTip(),
                 QStringLiteral("Chiama numero..."));
    }

    void chiamataAlCompositore() {
        auto w = apri();  // Bianchi, "06 555"
        QString numero;
        QString nome;
        // The handler must be in place before the click, because the click opens a modal dialog
        // and does not return until that dialog closes. Pressing "Esci" inside the handler is what
        // lets the test go on.
        Controlli::suModale([&](QWidget* d) {
            nome = d->objectName();
            numero = trova<QLabel>(d, "NumeroDaComporre")->text();
            Controlli::pulsante(d, "Esci")->click();
        });
        clic(*w, "Chiama");
        // Compared after the dialog has closed, using the values copied out. Had the handler not
        // run, both strings would be empty and the comparisons would fail.
        QCOMPARE(nome, QStringLiteral("DIALER"));
        QCOMPARE(numero, QStringLiteral("06 555"));
    }

    // Takes a tax code from the dialog into the supplier's field, and from there into the table.
    void codiceFiscaleNelCampo() {
        auto w = apri();  // Bianchi, "fax" in the second field
        QString cognome;
        QString nomi;
        Controlli::suModale([&](QWidget* d) {
            cognome = trova<QLineEdit>(d, "Cognome")->text();
            nomi = trova<QLineEdit>(d, "Nome")->text();
            QTest::keyClicks(trova<QLineEdit>(d, "DataNascita"), QStringLiteral("01/02/1970"));
            QLineEdit* comune = trova<QLineEdit>(d, "Comune");
            comune->setFocus();
            // Each letter is sent as a press and a release that carry the text but no known key
            // code, so the town box has to work from the text of the event alone.
            for (const QChar ch : QStringLiteral("roma")) {
                QTest::sendKeyEvent(QTest::Press, comune, Qt::Key_unknown, QString(ch), {});
                QTest::sendKeyEvent(QTest::Release, comune, Qt::Key_unknown, QString(ch), {});
            }
            Controlli::pulsante(d, "Elabora")->click();
            // Queued before "Uscita" is clicked, since that click has to find its answer ready;
            // Yes brings the code back into the field.
            Fixture::dialoghi().answerMessage(MsgResult::Yes);
            Controlli::pulsante(d, "Uscita")->click();
        });
        clic(*w, "GenerazioneCodiceFiscale");
        QCOMPARE(cognome, QStringLiteral("Bianchi"));
        QCOMPARE(nomi, QStringLiteral("fax"));
        const QString codice = testo(*w, "IVAFiscale");
        // BNC comes from Bianchi, FXA from "fax" with its consonants first, 70B01 from 1 February
        // 1970 and H501 from Rome. That is 15 characters; the check character that follows is left
        // out of the comparison.
        QVERIFY2(codice.startsWith(QStringLiteral("BNCFXA70B01H501")), qPrintable(codice));
        // Stored with the supplier when the window moves on.
        clic(*w, "Successivo");
        // The code was set by the dialog and not typed into the box, yet moving to the next
        // supplier must store it like any other edit.
        QCOMPARE(c->valore(QStringLiteral("SELECT IVAFiscale FROM Incaricati WHERE Cognome = ?"),
                           {QStringLiteral("Bianchi")})
                     .toString(),
                 codice);
    }

    void comandoApreUnaVolta() {
        RegistroComandi registro;
        registraComandiAnagrafiche(registro, *host);
        // Earlier tests have already raised this counter, so only the difference made by the two
        // commands below is meaningful.
        const int disabilitati = host->disattivazioni();
        QVERIFY(registro.esegui(QStringLiteral("ID_AnagraficaFornitori")));
        QCOMPARE(registro.nomeGestore(QStringLiteral("ID_AnagraficaFornitori")),
                 QStringLiteral("apriFornitori"));
        QVERIFY(registro.esegui(QStringLiteral("ID_AnagraficaFornitori")));
        QCOMPARE(host->figlie().count(QStringLiteral("AAClienti")), 1);
        // One increase for two commands: the second finds the window already open and does not
        // disable the host's commands again.
        QCOMPARE(host->disattivazioni(), disabilitati + 1);
        host->cornice().closeAllSubWindows();
        // The host's list may empty only after the event loop has handled the closing, so the test
        // waits instead of looking once.
        QTRY_VERIFY(host->figlie().isEmpty());
    }
};

CALZORIA_TEST_MAIN(TestAAClienti)
#include "tst_aaclienti.moc"
