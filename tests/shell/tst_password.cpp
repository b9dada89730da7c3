/*
 * Tests the two passwords kept in the settings, the one asked for at start and the one for stock
 * commands: their stored form, the start gate, the change dialog, and the questions asked by the
 * commands. A typical test plants a stored value with pianta(), queues the dialog answers, runs
 * the code and reads the setting back. Modal windows are worked through conFinestra(), which runs
 * the given steps inside the window's own event loop. Because a hash differs at each writing,
 * stored values are checked with Password::corrisponde(), and by equality when nothing should have
 * been written.
 */
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <functional>

#include "core/Impostazioni.h"
#include "shell/CambiaPassword.h"
#include "shell/MDIForm1.h"
#include "shell/Password.h"
#include "shell/PasswordAvvio.h"
#include "support/Controlli.h"
#include "support/Fixture.h"

namespace {

// These texts are compared with the dialogs word for word, so a change of wording in the program
// has to be made here too.
const QString kTentativo = QStringLiteral(
    "Attenzione! La password inserita non corrisponde a quella del programma. Può provare ad "
    "inserirla ancora una volta, dopodiché il programma terminerà automaticamente.");
const QString kNessuna = QStringLiteral(
    "Non è stata impostata ancora nessuna password. Per inserirne una nuova, non digitare nessun "
    "carattere nel campo VECCHIA PASSWORD.");
const QString kVecchiaErrata = QStringLiteral(
    "Attenzione! Il valore presente in VECCHIA PASSWORD, non corrisponde a quella effettivamente "
    "salvata in precedenza.");
const QString kVerifica = QStringLiteral(
    "Attenzione! La verifica della nuova password ha dato esito negativo. Assicurarsi di averla "
    "digitata correttamente nei campi NUOVA PASSWORD e CONFERMA NUOVA PASSWORD.");
// Asked when the first stock password is set and also when a protected command wants it.
// kNuovoCodice is asked after the old password has been given correctly.
const QString kDomandaCodice =
    QStringLiteral("Immettere la password per il carico/scarico/inventario prodotti:");
const QString kNuovoCodice =
    QStringLiteral("Immettere la nuova password per il carico/scarico/inventario prodotti:");
// Shared by the refusal of a protected command and by the refusal to change the stock password.
const QString kNonAbilitato = QStringLiteral("Password errata. Utente non abilitato.");

// The names of the two settings. The passwords are independent: each test plants the one that it
// needs.
const QString kAvvio = QStringLiteral("Password");
const QString kCodice = QStringLiteral("CodiceCaricoScarico");

// How a stored password is planted: hashed as the program writes it, or in plain text as an
// older store left it.
void pianta(const QString& nome, const QString& password, bool inChiaro) {
    // Plain text is written as it is. Lacking the hash marker, it is later compared directly by
    // Password::corrisponde().
    ScriviTesto(nome, inChiaro ? password : Password::formaMemorizzata(password));
}

// Reads the bytes of the settings file instead of going through LeggiTesto(), so that a password
// left in clear anywhere in the file is noticed, not just in its own setting.
QByteArray fileImpostazioniGrezzo() {
    QFile f(fileImpostazioni());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs azione; whatever modal window it opens gets passi, run inside its own loop. Returns
// whether a modal window opened at all.
bool conFinestra(const std::function<void()>& azione,
                 const std::function<void(QWidget*)>& passi = {}) {
    bool aperta = false;
    // A zero timer fires at the next turn of an event loop. If azione opens a modal window, that
    // turn happens in the window's loop, while azione is still waiting. The steps have to close
    // the window, or azione does not return.
    QTimer::singleShot(0, [&] {
        QWidget* w = QApplication::activeModalWidget();
        // No modal window at this moment means that azione opened none, and aperta stays false.
        if (!w) return;
        aperta = true;
        // Without steps the window is simply closed, which is enough for a caller that just asks
        // whether one appears.
        if (passi)
            passi(w);
        else
            w->close();
    });
    azione();
    // The wait also keeps the captured references valid: the timer's lambda uses local variables
    // of this function, so it has to run before the function returns.
    QTest::qWait(20);  // the timer has fired by now if nothing opened
    return aperta;
}

}  // namespace

// Qt Test calls init and cleanup around every test and every data row. A slot ending in _data
// supplies the rows for the slot of the same name.
class TestPassword : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // The settings are emptied and then given their first values. TentativoFallito is a global
        // that a row with a wrong try leaves at true, so it is reset for the next one.
        Fixture::azzera();
        PrimaImpostazione();
        TentativoFallito = false;
    }
    void cleanup() { VERIFICA_DIALOGHI(); }

    void formaMemorizzata() {
        // The same password is hashed twice to show that two stored forms cannot be compared with
        // each other; a check has to go through corrisponde().
        const QString a = Password::formaMemorizzata(QStringLiteral("Scarpa99"));
        const QString b = Password::formaMemorizzata(QStringLiteral("Scarpa99"));
        QVERIFY(a.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(a != b);  // a fresh salt each time
        QVERIFY(!a.contains(QStringLiteral("Scarpa99")));
        // At least the interactive limits: 64 MiB and two passes.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("\\$m=(\\d+),t=(\\d+),")).match(a);
        // The first number in the hash is the memory in KiB, so 65536 stands for 64 MiB; the
        // second is the number of passes. Both are lower bounds, so stronger settings pass as
        // well.
        QVERIFY(m.hasMatch());
        QVERIFY(m.captured(1).toInt() >= 65536);
        QVERIFY(m.captured(2).toInt() >= 2);
        QVERIFY(Password::corrisponde(QStringLiteral("Scarpa99"), a));
        // A change of case or an empty text is not accepted against a hash.
        QVERIFY(!Password::corrisponde(QStringLiteral("scarpa99"), a));
        QVERIFY(!Password::corrisponde(QString(), a));
        // An empty password has an empty stored form, which is how the settings express that no
        // password is set.
        QVERIFY(Password::formaMemorizzata(QString()).isEmpty());
        // A value without the marker is plain text, compared exactly.
        QVERIFY(Password::corrisponde(QStringLiteral("Vecchia"), QStringLiteral("Vecchia")));
        QVERIFY(!Password::corrisponde(QStringLiteral("vecchia"), QStringLiteral("Vecchia")));
    }

    // The typed password stands out on its pale yellow box, under any palette.
    void casellaLeggibile() {
        PasswordAvvio finestra;
        finestra.show();
        VERIFICA_LEGGIBILI(&finestra);
    }

    // The gate opens only with "OnPassword" = "1" and a stored password.
    void cancelloChiuso_data() {
        // Three ways of having no gate: switched on with nothing stored, switched off with a
        // password stored, and a switch that is empty instead of "1".
        QTest::addColumn<QString>("attiva");
        QTest::addColumn<QString>("password");
        QTest::newRow("attiva senza password") << QStringLiteral("1") << QString();
        QTest::newRow("non attiva") << QStringLiteral("0") << QStringLiteral("segreta");
        QTest::newRow("attiva vuota") << QString() << QStringLiteral("segreta");
    }
    void cancelloChiuso() {
        QFETCH(QString, attiva);
        QFETCH(QString, password);
        ScriviTesto(QStringLiteral("OnPassword"), attiva);
        if (!password.isEmpty()) pianta(kAvvio, password, false);
        // Starts as false, so the true expected below has to come from Controlla().
        bool passa = false;
        // Controlla() has to let the user in without opening a window at all, not just with a
        // window that closes quickly.
        QVERIFY(!conFinestra([&] { passa = PasswordAvvio::Controlla(nullptr); }));
        QVERIFY(passa);
    }

    // Each try is a typed text followed by OK ("OK"), Enter ("INVIO") or a close ("CHIUDI").
    void cancello_data() {
        // prove lists pairs of a text and an action, and avvisi counts the notices expected. Wrong
        // tries allow one repeat: the first brings the notice, the second ends the gate without
        // another.
        QTest::addColumn<bool>("inChiaro");
        QTest::addColumn<QStringList>("prove");
        QTest::addColumn<bool>("passa");
        QTest::addColumn<int>("avvisi");
        const auto prove = [](std::initializer_list<const char*> l) {
            QStringList r;
            for (const char* p : l) r << QString::fromUtf8(p);
            return r;
        };
        QTest::newRow("giusta") << false << prove({"Segreta", "OK"}) << true << 0;
        QTest::newRow("giusta in chiaro") << true << prove({"Segreta", "OK"}) << true << 0;
        // One error followed by the right password passes, with a single notice.
        QTest::newRow("seconda prova")
            << false << prove({"segreta", "OK", "Segreta", "OK"}) << true << 1;
        QTest::newRow("due errori")
            << false << prove({"altra", "OK", "SEGRETA", "OK"}) << false << 1;
        QTest::newRow("due errori in chiaro")
            << true << prove({"segreta", "OK", "", "OK"}) << false << 1;
        QTest::newRow("invio") << false << prove({"Segreta", "INVIO"}) << true << 0;
        QTest::newRow("chiusa senza password") << false << prove({"", "CHIUDI"}) << false << 0;
        QTest::newRow("chiusa dopo un errore")
            << false << prove({"x", "OK", "x", "CHIUDI"}) << false << 1;
        // Closing the window judges the text in the box: with the right password it lets the user
        // in, and otherwise it refuses without a notice.
        QTest::newRow("chiusa con la giusta") << false << prove({"Segreta", "CHIUDI"}) << true << 0;
    }
    void cancello() {
        QFETCH(bool, inChiaro);
        QFETCH(QStringList, prove);
        QFETCH(bool, passa);
        QFETCH(int, avvisi);
        ScriviTesto(QStringLiteral("OnPassword"), QStringLiteral("1"));
        pianta(kAvvio, QStringLiteral("Segreta"), inChiaro);
        // Kept so that the end of the test can show that the setting has not changed by a single
        // character.
        const QString memorizzata = LeggiTesto(kAvvio);
        // One answer for each expected notice, queued before the gate opens, because the notices
        // appear while Controlla() is still running.
        for (int i = 0; i < avvisi; ++i) Fixture::dialoghi().answerMessage(MsgResult::Ok);

        // Starts as the opposite of the expected value, so the comparison below cannot succeed on
        // the initial value.
        bool risultato = !passa;
        bool chiusa = false;
        const bool aperta =
            conFinestra([&] { risultato = PasswordAvvio::Controlla(nullptr); },
                        [&](QWidget* w) {
                            QCOMPARE(w->objectName(), QStringLiteral("PasswordAvvio"));
                            // The typed password has to be hidden, which the echo mode shows.
                            auto* casella = Controlli::casella(w, "Text1");
                            QCOMPARE(casella->echoMode(), QLineEdit::Password);
                            // Steps through the pairs: the text at i and the action at i + 1.
                            for (int i = 0; i + 1 < prove.size(); i += 2) {
                                casella->setText(prove[i]);
                                const QString& azione = prove[i + 1];
                                if (azione == QStringLiteral("OK"))
                                    Controlli::pulsante(w, "OK")->click();
                                else if (azione == QStringLiteral("INVIO"))
                                    QTest::keyClick(casella, Qt::Key_Return);
                                else
                                    w->close();
                                // The gate may close before the list ends, and the remaining pairs
                                // are then left out.
                                if (!w->isVisible()) break;
                                // The typed text stays after a wrong try.
                                QCOMPARE(casella->text(), prove[i]);
                            }
                            chiusa = !w->isVisible();
                        });
        QVERIFY(aperta);
        QVERIFY(chiusa);
        // chiusa was read inside the window's loop, while risultato is set once Controlla() has
        // returned.
        QCOMPARE(risultato, passa);
        QCOMPARE(Fixture::dialoghi().asked().size(), avvisi);
        for (const auto& q : Fixture::dialoghi().asked()) {
            QCOMPARE(q.text, kTentativo);
            QCOMPARE(q.icon, MsgIcon::Information);
        }
        // The flag records that a wrong try was made, not that entry was refused. In the row
        // "seconda prova" the gate opens and the flag is still true.
        QCOMPARE(TentativoFallito, avvisi > 0);
        // This also holds for a password stored in clear: the gate accepts it but does not convert
        // it to the hashed form.
        QCOMPARE(LeggiTesto(kAvvio), memorizzata);  // the gate never writes
    }

    // Each row: what is stored, the three boxes, the message expected (empty: none, and the
    // window closes), the box that gets the focus, and the password that then checks.
    void cambia_data() {
        QTest::addColumn<QString>("memorizzata");  // "chiaro:" prefix: plain text
        QTest::addColumn<QString>("vecchia");
        QTest::addColumn<QString>("nuova");
        QTest::addColumn<QString>("conferma");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("fuoco");
        QTest::addColumn<QString>("poi");  // the password stored afterwards ("" = none)
        QTest::newRow("vecchia errata") << "Uno"
                                        << "uno"
                                        << "Due"
                                        << "Due" << kVecchiaErrata << "Vecchia"
                                        << "Uno";
        // With no password stored, the box for the old one has to stay empty; anything typed there
        // is refused with the same text that the window shows on opening.
        QTest::newRow("nessuna e vecchia scritta") << ""
                                                   << "Uno"
                                                   << "Due"
                                                   << "Due" << kNessuna << "Vecchia"
                                                   << "";
        // The two new texts differ in case alone, so the confirmation has to be compared exactly.
        QTest::newRow("conferma diversa") << "Uno"
                                          << "Uno"
                                          << "Due"
                                          << "due" << kVerifica << "Nuova"
                                          << "Uno";
        QTest::newRow("prima password") << ""
                                        << ""
                                        << "Due"
                                        << "Due"
                                        << ""
                                        << ""
                                        << "Due";
        QTest::newRow("cambio") << "Uno"
                                << "Uno"
                                << "Due"
                                << "Due"
                                << ""
                                << ""
                                << "Due";
        // An empty new password with an empty confirmation removes the stored one, provided the
        // old one is right.
        QTest::newRow("rimozione") << "Uno"
                                   << "Uno"
                                   << ""
                                   << ""
                                   << ""
                                   << ""
                                   << "";
        QTest::newRow("in chiaro sostituita") << "chiaro:Uno"
                                              << "Uno"
                                              << "Tre"
                                              << "Tre"
                                              << ""
                                              << ""
                                              << "Tre";
        // After a refusal the old value stays in clear, since the conversion to a hash comes with
        // a successful change.
        QTest::newRow("in chiaro errata") << "chiaro:Uno"
                                          << "UNO"
                                          << "Tre"
                                          << "Tre" << kVecchiaErrata << "Vecchia"
                                          << "Uno";
    }
    // Follows one attempt from opening to result: the start message, the three boxes, OK, and then
    // either a closed window with the new value stored or a message with everything unchanged.
    void cambia() {
        QFETCH(QString, memorizzata);
        QFETCH(QString, vecchia);
        QFETCH(QString, nuova);
        QFETCH(QString, conferma);
        QFETCH(QString, messaggio);
        QFETCH(QString, fuoco);
        QFETCH(QString, poi);
        const bool inChiaro = memorizzata.startsWith(QStringLiteral("chiaro:"));
        // Drops the seven characters of "chiaro:", leaving the password itself.
        if (inChiaro) memorizzata.remove(0, 7);
        if (!memorizzata.isEmpty()) pianta(kAvvio, memorizzata, inChiaro);
        // Read after planting, so it holds the stored form and can be compared directly with the
        // value after the attempt.
        const QString prima = LeggiTesto(kAvvio);

        CambiaPassword w;
        // The answer is queued before show(), since the start message appears by itself a moment
        // later.
        QCOMPARE(w.windowTitle(), QStringLiteral("Cambia password di Calzoria"));
        // The start message a tenth of a second after opening, only with no password stored.
        if (memorizzata.isEmpty()) Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w.show();
        // The window has to be active, or the focus check further down could not find the expected
        // box.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Longer than the tenth of a second after which the start message is due, so the count
        // below sees it, or sees that none came.
        QTest::qWait(250);
        QCOMPARE(Fixture::dialoghi().asked().size(), memorizzata.isEmpty() ? 1 : 0);
        if (memorizzata.isEmpty()) {
            QCOMPARE(Fixture::dialoghi().lastText(), kNessuna);
            QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Exclamation);
        }
        // Forgets the start message, so that lastText() below refers to what the click on OK
        // brings up.
        Fixture::dialoghi().clear();

        Controlli::casella(&w, "Vecchia")->setText(vecchia);
        Controlli::casella(&w, "Nuova")->setText(nuova);
        Controlli::casella(&w, "Conferma")->setText(conferma);
        for (auto* c : w.findChildren<QLineEdit*>()) QCOMPARE(c->echoMode(), QLineEdit::Password);
        if (!messaggio.isEmpty()) Fixture::dialoghi().answerMessage(MsgResult::Ok);
        Controlli::pulsante(&w, "OK")->click();

        if (messaggio.isEmpty()) {
            QVERIFY(!w.isVisible());
            QCOMPARE(w.result(), int(QDialog::Accepted));
        } else {
            QCOMPARE(Fixture::dialoghi().lastText(), messaggio);
            QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Exclamation);
            QVERIFY(w.isVisible());
            // After a refusal the cursor has to be in the box named by the row, ready for a
            // correction.
            QCOMPARE(QApplication::focusWidget(), Controlli::trova<QLineEdit>(&w, fuoco));
            QCOMPARE(LeggiTesto(kAvvio), prima);  // nothing written
        }
        const QString dopo = LeggiTesto(kAvvio);
        if (poi.isEmpty()) {
            QVERIFY(dopo.isEmpty());
        } else {
            // The hash cannot be predicted, so the new value is checked by matching the password
            // against it.
            QVERIFY(Password::corrisponde(poi, dopo));
            // Every write stores the hashed form only.
            if (dopo != prima) {
                QVERIFY(Password::cifrata(dopo));
                // Looks in the raw file for the new password and, where there was one, for the
                // old: replacing a value in clear must not leave it behind.
                QVERIFY(!fileImpostazioniGrezzo().contains(poi.toUtf8()));
                if (!memorizzata.isEmpty())
                    QVERIFY(!fileImpostazioniGrezzo().contains(memorizzata.toUtf8()));
            }
        }
    }

    void annullaNonScrive() {
        // Planted in clear so that the end of the test can compare the setting with the plain text
        // itself.
        pianta(kAvvio, QStringLiteral("Uno"), true);
        CambiaPassword w;
        // All three boxes hold valid input that OK would have accepted, so it is the cancel button
        // alone that keeps the setting unchanged.
        Controlli::casella(&w, "Vecchia")->setText(QStringLiteral("Uno"));
        Controlli::casella(&w, "Nuova")->setText(QStringLiteral("Due"));
        Controlli::casella(&w, "Conferma")->setText(QStringLiteral("Due"));
        Controlli::pulsante(&w, "Annulla")->click();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(LeggiTesto(kAvvio), QStringLiteral("Uno"));
    }

    // Removing the password with empty boxes: the next start shows no gate at all.
    void rimossaNessunCancello() {
        // The switch stays on throughout. It is the missing password that keeps the gate away at
        // the next start, as in the first row of cancelloChiuso_data().
        ScriviTesto(QStringLiteral("OnPassword"), QStringLiteral("1"));
        pianta(kAvvio, QStringLiteral("Uno"), false);
        CambiaPassword w;
        Controlli::casella(&w, "Vecchia")->setText(QStringLiteral("Uno"));
        // The boxes for the new password and its confirmation are left untouched, and so are both
        // empty, which means removal.
        Controlli::pulsante(&w, "OK")->click();
        QVERIFY(LeggiTesto(kAvvio).isEmpty());
        bool passa = false;
        QVERIFY(!conFinestra([&] { passa = PasswordAvvio::Controlla(nullptr); }));
        QVERIFY(passa);
    }

    // "ID_Password": the answers to the masked questions, the messages, what is stored after.
    void codiceCaricoScarico_data() {
        // domande and risposte run in parallel, one answer for each question. An empty messaggio
        // means that no message follows, and the icon is then not looked at.
        QTest::addColumn<QString>("memorizzata");  // "chiaro:" prefix: plain text
        QTest::addColumn<QStringList>("domande");
        QTest::addColumn<QStringList>("risposte");  // "<annulla>": the dialog is cancelled
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<int>("icona");
        QTest::addColumn<QString>("poi");
        const auto l = [](std::initializer_list<QString> v) { return QStringList(v); };
        QTest::newRow("prima") << QString() << l({kDomandaCodice}) << l({QStringLiteral("Abc1")})
                               << QString() << 0 << QStringLiteral("Abc1");
        // Cancelling the first setting stores nothing, but it is reported.
        QTest::newRow("prima annullata")
            << QString() << l({kDomandaCodice}) << l({QStringLiteral("<annulla>")})
            << QStringLiteral("Nessuna password impostata.") << int(MsgIcon::Exclamation)
            << QString();
        QTest::newRow("vecchia errata")
            << QStringLiteral("Abc1") << l({QStringLiteral("Immettere la vecchia password...")})
            << l({QStringLiteral("abc1")}) << kNonAbilitato << int(MsgIcon::Error)
            << QStringLiteral("Abc1");
        // Cancelling the question for the old password is treated like a wrong one: same refusal,
        // same icon, nothing changed.
        QTest::newRow("vecchia annullata")
            << QStringLiteral("Abc1") << l({QStringLiteral("Immettere la vecchia password...")})
            << l({QStringLiteral("<annulla>")}) << kNonAbilitato << int(MsgIcon::Error)
            << QStringLiteral("Abc1");
        // A set password cannot be removed, only replaced.
        QTest::newRow("nuova vuota")
            << QStringLiteral("Abc1")
            << l({QStringLiteral("Immettere la vecchia password..."), kNuovoCodice})
            << l({QStringLiteral("Abc1"), QString()})
            << QStringLiteral("La vecchia password non è stata modificata.")
            << int(MsgIcon::Exclamation) << QStringLiteral("Abc1");
        // A change takes two questions, first for the old password and then for the new one, and
        // ends without a message.
        QTest::newRow("cambio") << QStringLiteral("Abc1")
                                << l({QStringLiteral("Immettere la vecchia password..."),
                                      kNuovoCodice})
                                << l({QStringLiteral("Abc1"), QStringLiteral("Xyz2")}) << QString()
                                << 0 << QStringLiteral("Xyz2");
        QTest::newRow("in chiaro sostituita")
            << QStringLiteral("chiaro:Abc1")
            << l({QStringLiteral("Immettere la vecchia password..."), kNuovoCodice})
            << l({QStringLiteral("Abc1"), QStringLiteral("Xyz2")}) << QString() << 0
            << QStringLiteral("Xyz2");
    }
    // Runs the whole exchange through the command dispatcher, then checks the questions in their
    // order, the closing message and the stored value.
    void codiceCaricoScarico() {
        QFETCH(QString, memorizzata);
        QFETCH(QStringList, domande);
        QFETCH(QStringList, risposte);
        QFETCH(QString, messaggio);
        QFETCH(int, icona);
        QFETCH(QString, poi);
        const bool inChiaro = memorizzata.startsWith(QStringLiteral("chiaro:"));
        if (inChiaro) memorizzata.remove(0, 7);
        if (!memorizzata.isEmpty()) pianta(kCodice, memorizzata, inChiaro);
        // Answers are used in the order in which they are queued. An empty optional cancels the
        // box, while an optional holding an empty text confirms it with nothing typed; the row
        // "nuova vuota" depends on that difference.
        for (const QString& r : risposte)
            Fixture::dialoghi().answerInput(r == QStringLiteral("<annulla>")
                                                ? std::optional<QString>()
                                                : std::optional<QString>(r));
        if (!messaggio.isEmpty()) Fixture::dialoghi().answerMessage(MsgResult::Ok);

        // Through the dispatcher, as the toolbar button does.
        MDIForm1 principale;
        principale.Esegui(QStringLiteral("ID_Password"));

        const auto& chieste = Fixture::dialoghi().asked();
        // The exact count also shows that nothing further is asked after a wrong or cancelled
        // answer.
        QCOMPARE(chieste.size(), domande.size() + (messaggio.isEmpty() ? 0 : 1));
        // The questions come first, each with its input masked, so the message, if there is one,
        // is the last entry.
        for (int i = 0; i < domande.size(); ++i) {
            QCOMPARE(chieste[i].kind, ScriptedInteraction::Kind::Input);
            QCOMPARE(chieste[i].text, domande[i]);
            QCOMPARE(chieste[i].title, QStringLiteral("Calzoria"));
            QVERIFY(chieste[i].masked);
        }
        if (!messaggio.isEmpty()) {
            QCOMPARE(chieste.last().text, messaggio);
            QCOMPARE(int(chieste.last().icon), icona);
        }
        const QString dopo = LeggiTesto(kCodice);
        if (poi.isEmpty()) {
            QVERIFY(dopo.isEmpty());
        } else {
            QVERIFY(Password::corrisponde(poi, dopo));
            // True for the rows in which the value had to be written again: a different password,
            // or one that was stored in clear. In the others the planted hash remains.
            if (poi != memorizzata || inChiaro) {
                QVERIFY(Password::cifrata(dopo));
                QVERIFY(!fileImpostazioniGrezzo().contains(poi.toUtf8()));
            }
        }
    }

    // With no stock password stored, access is free and nothing is asked. Otherwise the answer has
    // to match exactly, and a cancelled box counts as a refusal.
    void controlloCaricoScarico_data() {
        QTest::addColumn<QString>("memorizzata");
        QTest::addColumn<QString>("risposta");  // "<annulla>": cancelled
        QTest::addColumn<bool>("via");
        QTest::newRow("nessuna password") << QString() << QString() << true;
        QTest::newRow("giusta") << QStringLiteral("Abc1") << QStringLiteral("Abc1") << true;
        QTest::newRow("errata") << QStringLiteral("Abc1") << QStringLiteral("ABC1") << false;
        QTest::newRow("annullata")
            << QStringLiteral("Abc1") << QStringLiteral("<annulla>") << false;
    }
    void controlloCaricoScarico() {
        QFETCH(QString, memorizzata);
        QFETCH(QString, risposta);
        QFETCH(bool, via);
        // An answer is queued just for the rows in which a question will be asked.
        if (!memorizzata.isEmpty()) {
            pianta(kCodice, memorizzata, false);
            Fixture::dialoghi().answerInput(risposta == QStringLiteral("<annulla>")
                                                ? std::optional<QString>()
                                                : std::optional<QString>(risposta));
        }
        if (!via) Fixture::dialoghi().answerMessage(MsgResult::Ok);
        // The answers have to be ready before this call, because the question and the refusal both
        // happen inside it.
        QCOMPARE(ControlloCaricoScarico(nullptr), via);
        if (!memorizzata.isEmpty()) {
            // The question is the first entry and, when access is denied, the refusal is the last.
            QCOMPARE(Fixture::dialoghi().asked().first().text, kDomandaCodice);
            QVERIFY(Fixture::dialoghi().asked().first().masked);
        } else {
            QVERIFY(Fixture::dialoghi().asked().isEmpty());
        }
        if (!via) {
            QCOMPARE(Fixture::dialoghi().lastText(), kNonAbilitato);
            QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
        }
    }

    // A wrong stock password opens neither the counter nor the movement log.
    void comandiProtetti_data() {
        // Three commands guarded by the stock password: two for the counter and one for the
        // movement log.
        QTest::addColumn<QString>("id");
        QTest::newRow("carico") << QStringLiteral("ID_Carico");
        QTest::newRow("scarico") << QStringLiteral("ID_Scarico");
        QTest::newRow("movimenti") << QStringLiteral("ID_Visualizza");
    }
    void comandiProtetti() {
        QFETCH(QString, id);
        pianta(kCodice, QStringLiteral("Abc1"), false);
        // A wrong answer to the password question, followed by the OK that dismisses the refusal.
        Fixture::dialoghi().answerInput(QStringLiteral("sbagliata"));
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        MDIForm1 principale;
        // No modal window may open, and the check on the area below covers windows inside the
        // frame.
        QVERIFY(!conFinestra([&] { principale.Esegui(id); }));
        // The password question and the refusal; no movement-log warning either.
        QCOMPARE(Fixture::dialoghi().asked().size(), 2);
        QCOMPARE(Fixture::dialoghi().lastText(), kNonAbilitato);
        QVERIFY(principale.area()->subWindowList().isEmpty());
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
CALZORIA_TEST_MAIN(TestPassword)
#include "tst_password.moc"
