/*
 * Drives the configuration dialog through its real widgets and checks it against the settings
 * store. A typical test seeds the store, shows the dialog and waits until it has filled itself,
 * changes widgets by object name, triggers the OK action and then reads the stored texts back.
 * Message boxes, folder choices and their answers go through the scripted dialogs of the fixture,
 * so an answer has to be queued before the action that asks for it. The fixture is reset before
 * each data row and the scripted dialogs are verified after it. Tables at the top tie widget names
 * to settings values and also fix the bit and column order used by the round-trip test.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "core/Applicazione.h"
#include "core/Impostazioni.h"
#include "shell/Configurazione.h"
#include "shell/Password.h"
#include "shell/PasswordAvvio.h"
#include "support/Controlli.h"
#include "support/Fixture.h"

namespace {

// Check box object name, caption, settings value.
struct Spunta {
    // Used to look up the widget. It equals valore in each row of the table, but the two serve
    // different lookups: this one finds the check box, the other reads the store.
    const char* nome;
    // Decoded as UTF-8 and expected both as the visible text and as the accessible name.
    const char* caption;
    const char* valore;
};
// The row order matters: row i is bit i of the masks in scritturaERilettura, and "OnPassword" must
// stay at index 5 because that test uses bit 5 to predict whether the password button is enabled.
// Adding a row also means changing the loops that count to 9 and the 0x1ff mask.
const Spunta kSpunte[] = {
    {"Elimina", "Avvisa prima di eliminare cartelle e documenti", "Elimina"},
    {"Aggiungi", "Avvisa prima di inserire cartelle e documenti", "Aggiungi"},
    {"Stampa", "Avvisa prima di stampare", "Stampa"},
    {"Uscita", "Avvisa prima di uscire dal programma", "Uscita"},
    {"About", "Chiudi finestra di about iniziale automaticamente", "About"},
    {"OnPassword", "Attiva password", "OnPassword"},
    {"Anteprima", "Anteprima stampa (predefinita)", "Anteprima"},
    {"Copie", "Numero copie gestito dal driver stampante", "Copie"},
    {"Orientamento", "Orientamento gestito dal driver stampante", "Orientamento"},
};
// Each pair holds the object name of the line edit, then the name of the settings value. The order
// is that of the "cartelle" column, so the third entry of a row belongs to the server folder.
const char* const kCartelle[][2] = {{"PathEsterno", "Path Esterno"},
                                    {"PathInterno", "Path Interno"},
                                    {"PathDatabase", "Path Database"}};

// Compared in full with the message shown when the server folder is refused, so a change of
// wording in the dialog has to be made here too.
const QString kNonValido =
    QStringLiteral("Percorso dati non valido. Selezionare un percorso diverso.");

// Reads the store directly instead of through a dialog, so a test can tell what was written from
// what is displayed. An empty result compares equal to QString(), because Qt treats null and empty
// strings as equal.
QString valore(const char* nome) {
    return LeggiTesto(QString::fromLatin1(nome));
}

// Opens the dialog as the user sees it: shown and activated, so that it fills itself.
void apri(Configurazione& w) {
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Exposure of the window does not yet mean that the dialog has handled its activation. Polling
    // the flag runs the event loop until it has; without this a test could read or set widgets
    // before the stored values are filled in, and the filling would then overwrite what it set.
    QTRY_VERIFY(GiaAttivato);
}

// Triggering the action runs its connected slots before returning, so callers can check the
// visibility and the stored values on the very next line without waiting.
void conferma(Configurazione& w) {
    Controlli::trova<QAction>(&w, "mnuOK")->trigger();
}

}  // namespace

// Qt Test runs the private slots as tests. A slot with a matching _data function runs once per
// row, with init and cleanup around every row, so rows cannot rely on what an earlier one stored.
class TestConfigurazione : public QObject {
    Q_OBJECT
private slots:
    // Starts each row from the fixture's reset state; each test then seeds the settings it needs.
    void init() { Fixture::azzera(); }
    void cleanup() { VERIFICA_DIALOGHI(); }

    // Looks at the dialog as constructed, without showing it, so captions, tabs, window flags and
    // the port list have to be in place before activation.
    void aspetto() {
        CreaChiave(chiaveImpostazioni());
        Configurazione w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Configurazione programma..."));
        VERIFICA_LEGGIBILI(&w);
        QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(w.windowFlags() & Qt::WindowMinMaxButtonsHint));
        const QList<QAction*> menu =
            Controlli::trova<QMenuBar>(&w, "MenuConfigurazione")->actions();
        // The size is checked before first() is used, since first() on an empty list is not
        // allowed.
        QCOMPARE(menu.size(), 1);
        QCOMPARE(menu.first()->text(), QStringLiteral("OK"));
        auto* schede = Controlli::trova<QTabWidget>(&w, "SSTab1");
        QCOMPARE(schede->count(), 2);
        QCOMPARE(schede->tabText(0), QStringLiteral("GENERALE"));
        QCOMPARE(schede->tabText(1), QStringLiteral("ALTRO..."));
        for (const Spunta& s : kSpunte) {
            auto* c = Controlli::trova<QCheckBox>(&w, s.nome);
            QCOMPARE(c->text(), QString::fromUtf8(s.caption));
            QCOMPARE(c->accessibleName(), QString::fromUtf8(s.caption));
        }
        for (const auto& c : kCartelle)
            QVERIFY(Controlli::trova<QLineEdit>(&w, c[0])->isReadOnly());
        // The reader's port: "1" to "6" first, then the machine's other devices by path.
        auto* porta = Controlli::trova<QComboBox>(&w, "PortaCOM");
        // Only the minimum is fixed, because the number of device entries depends on the machine
        // that runs the test.
        QVERIFY(porta->count() >= 6);
        for (int i = 0; i < porta->count(); ++i) {
            if (i < 6)
                QCOMPARE(porta->itemText(i), QString::number(i + 1));
            else
                QVERIFY(porta->itemText(i).startsWith(QStringLiteral("/dev/")));
        }
    }

    // With no stored values nothing is checked or chosen; the first-time values check the
    // four questions that are on by default.
    void apertura_data() {
        QTest::addColumn<bool>("primaVolta");
        QTest::addColumn<QStringList>("spuntate");
        QTest::newRow("vuoto") << false << QStringList();
        QTest::newRow("prima impostazione")
            << true
            << QStringList{QStringLiteral("Elimina"), QStringLiteral("About"),
                           QStringLiteral("Uscita"), QStringLiteral("Stampa")};
    }
    void apertura() {
        QFETCH(bool, primaVolta);
        QFETCH(QStringList, spuntate);
        // Both branches start from a prepared settings key; they differ in whether the first-time
        // values are written, which decides the expected check marks.
        if (primaVolta)
            PrimaImpostazione();
        else
            CreaChiave(chiaveImpostazioni());
        Configurazione w;
        QVERIFY(!GiaAttivato);  // cleared when the dialog loads
        apri(w);
        for (const Spunta& s : kSpunte)
            QCOMPARE(Controlli::trova<QCheckBox>(&w, s.nome)->isChecked(),
                     spuntate.contains(QString::fromLatin1(s.nome)));
        for (const auto& c : kCartelle)
            QVERIFY(Controlli::trova<QLineEdit>(&w, c[0])->text().isEmpty());
        // Index -1 means that no entry is chosen, and it is expected for the first-time values as
        // well as for the empty store.
        QCOMPARE(Controlli::trova<QComboBox>(&w, "PortaCOM")->currentIndex(), -1);
        auto* password = Controlli::trova<QPushButton>(&w, "cmdPassword");
        QVERIFY(!password->isEnabled());
        // Checking "Attiva password" enables "&Password", unchecking disables it again.
        auto* attiva = Controlli::trova<QCheckBox>(&w, "OnPassword");
        // click() toggles, so this relies on "OnPassword" starting unchecked, as both rows expect.
        // The button has to follow at once, without OK.
        attiva->click();
        QVERIFY(password->isEnabled());
        attiva->click();
        QVERIFY(!password->isEnabled());
    }

    // Every value the user sets is written by "OK" and shown again at the next opening.
    void scritturaERilettura_data() {
        QTest::addColumn<int>("maschera");  // bit i: the i-th check box of kSpunte checked
        QTest::addColumn<QStringList>("cartelle");
        QTest::addColumn<QString>("porta");
        QTest::newRow("tutto spento")
            << 0 << QStringList{QString(), QString(), QString()} << QString();
        // 0x1ff sets bits 0 to 8, one for each of the nine check boxes.
        QTest::newRow("tutto acceso")
            << 0x1ff
            << QStringList{QStringLiteral("/media/chiavetta"),
                           QStringLiteral("/home/negozio/copie"), QStringLiteral("//server/dati")}
            << QStringLiteral("6");
        // 0x0aa sets bits 1, 3, 5 and 7: "Aggiungi", "Uscita", "OnPassword" and "Copie". With bit
        // 5 set, the password button must be enabled on reopening. The empty middle folder checks
        // that a blank is stored as a blank between two filled ones.
        QTest::newRow("alterni") << 0x0aa
                                 << QStringList{QStringLiteral("/mnt/usb"), QString(),
                                                QStringLiteral("/srv/calzoria/dati")}
                                 << QStringLiteral("1");
        // 0x155 sets bits 0, 2, 4, 6 and 8, the complement of the previous row within nine bits,
        // so between the two rows each check box is tested in both states next to neighbours in
        // the opposite one.
        QTest::newRow("dispari") << 0x155
                                 << QStringList{QString(), QStringLiteral("/copie"), QString()}
                                 << QStringLiteral("/dev/ttyACM7");
    }
    void scritturaERilettura() {
        QFETCH(int, maschera);
        QFETCH(QStringList, cartelle);
        QFETCH(QString, porta);
        // The first-time values leave four boxes checked, so the row with mask 0 also proves that
        // unchecking a box is written as "0".
        PrimaImpostazione();
        // Set to "0" so that the "1" found after OK can only come from the confirmation. It must
        // follow PrimaImpostazione, which could otherwise replace it.
        ScriviTesto(QStringLiteral("Conferma"), QStringLiteral("0"));
        // The reader's device, even if unplugged now, is kept as the stored choice.
        if (porta.startsWith(QLatin1Char('/'))) ScriviTesto(QStringLiteral("Porta COM"), porta);
        {
            // The inner scope destroys this dialog before the second one is built, so what the
            // second shows must come from the store and not from a living widget.
            Configurazione w;
            apri(w);
            for (int i = 0; i < 9; ++i)
                Controlli::trova<QCheckBox>(&w, kSpunte[i].nome)->setChecked(maschera & (1 << i));
            // setText works although the boxes are read-only, because that property blocks only
            // editing by the user.
            for (int i = 0; i < 3; ++i)
                Controlli::trova<QLineEdit>(&w, kCartelle[i][0])->setText(cartelle[i]);
            auto* combo = Controlli::trova<QComboBox>(&w, "PortaCOM");
            combo->setCurrentText(porta);
            QCOMPARE(combo->currentText(), porta);
            conferma(w);
            QVERIFY(!w.isVisible());
        }
        QCOMPARE(valore("Conferma"), QStringLiteral("1"));
        // With mask 0x0aa, i = 1 gives 0x0aa & 2, which is not zero, so "Aggiungi" must be "1"; i
        // = 2 gives 0x0aa & 4, which is 0, so "Stampa" must be "0".
        for (int i = 0; i < 9; ++i)
            QCOMPARE(valore(kSpunte[i].valore),
                     (maschera & (1 << i)) ? QStringLiteral("1") : QStringLiteral("0"));
        for (int i = 0; i < 3; ++i) QCOMPARE(valore(kCartelle[i][1]), cartelle[i]);
        QCOMPARE(valore("Porta COM"), porta);

        Configurazione di_nuovo;
        apri(di_nuovo);
        for (int i = 0; i < 9; ++i)
            QCOMPARE(Controlli::trova<QCheckBox>(&di_nuovo, kSpunte[i].nome)->isChecked(),
                     bool(maschera & (1 << i)));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(Controlli::trova<QLineEdit>(&di_nuovo, kCartelle[i][0])->text(), cartelle[i]);
        QCOMPARE(Controlli::trova<QComboBox>(&di_nuovo, "PortaCOM")->currentText(), porta);
        QCOMPARE(Controlli::trova<QPushButton>(&di_nuovo, "cmdPassword")->isEnabled(),
                 bool(maschera & (1 << 5)));
    }

    // Stored texts a check box reads as checked only when their number is 1; a port that is
    // not in the list is skipped and the rest still fills.
    void valoriStrani() {
        CreaChiave(chiaveImpostazioni());
        // The text is read as a number, not compared with "1": "1.0" counts as checked, "2" is a
        // number other than 1, and "sì" is no number at all.
        ScriviTesto(QStringLiteral("Elimina"), QStringLiteral("1.0"));
        ScriviTesto(QStringLiteral("About"), QStringLiteral("2"));
        ScriviTesto(QStringLiteral("Uscita"), QStringLiteral("sì"));
        ScriviTesto(QStringLiteral("Porta COM"), QStringLiteral("lettore"));
        ScriviTesto(QStringLiteral("Path Esterno"), QStringLiteral("/media/usb"));
        Configurazione w;
        apri(w);
        QVERIFY(Controlli::trova<QCheckBox>(&w, "Elimina")->isChecked());
        QVERIFY(!Controlli::trova<QCheckBox>(&w, "About")->isChecked());
        QVERIFY(!Controlli::trova<QCheckBox>(&w, "Uscita")->isChecked());
        QCOMPARE(Controlli::trova<QComboBox>(&w, "PortaCOM")->currentIndex(), -1);
        QCOMPARE(Controlli::trova<QLineEdit>(&w, "PathEsterno")->text(),
                 QStringLiteral("/media/usb"));
        conferma(w);
        // Nothing was selected for the unknown port, so OK replaces the stored "lettore" with an
        // empty text instead of keeping it.
        QCOMPARE(valore("Porta COM"), QString());
    }

    // Any device path is typed into the port box as it is, kept by "OK" and shown again.
    void portaScrittaAMano_data() {
        // The rows pass plain string literals; Qt Test converts them to QString for a column of
        // this type.
        QTest::addColumn<QString>("scritta");
        QTest::addColumn<QString>("salvata");
        QTest::newRow("nome stabile USB")
            << "/dev/serial/by-id/usb-Honeywell_Imaging_Xenon_1900-if00"
            << "/dev/serial/by-id/usb-Honeywell_Imaging_Xenon_1900-if00";
        QTest::newRow("per collegamento") << "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0"
                                          << "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0";
        // Surrounding blanks are removed before saving, so the reopened dialog shows the trimmed
        // path too.
        QTest::newRow("spazi intorno") << "  /dev/ttyUSB0 "
                                       << "/dev/ttyUSB0";
        QTest::newRow("COM e numero") << "COM3"
                                      << "COM3";
        QTest::newRow("nessuna") << ""
                                 << "";
    }
    void portaScrittaAMano() {
        QFETCH(QString, scritta);
        QFETCH(QString, salvata);
        PrimaImpostazione();
        // Starts from a different valid port, so the empty row proves that clearing the box erases
        // a stored choice.
        ScriviTesto(QStringLiteral("Porta COM"), QStringLiteral("2"));
        {
            Configurazione w;
            apri(w);
            auto* combo = Controlli::trova<QComboBox>(&w, "PortaCOM");
            QCOMPARE(combo->currentText(), QStringLiteral("2"));
            QVERIFY(combo->isEditable());
            combo->setFocus();
            // Selecting and deleting first makes the typed text replace the "2" instead of joining
            // it. In the empty row no key follows, so the box stays blank.
            combo->lineEdit()->selectAll();
            QTest::keyClick(combo->lineEdit(), Qt::Key_Delete);
            QTest::keyClicks(combo->lineEdit(), scritta);
            conferma(w);
            QVERIFY(!w.isVisible());
        }
        QCOMPARE(valore("Porta COM"), salvata);
        Configurazione di_nuovo;
        apri(di_nuovo);
        QCOMPARE(Controlli::trova<QComboBox>(&di_nuovo, "PortaCOM")->currentText(), salvata);
    }

    // What names no port is refused by "OK" before anything is written.
    void portaNonValidaRifiutata() {
        PrimaImpostazione();
        // Together with the unsaved "Aggiungi" below, this shows whether a refused OK has written
        // anything: both values must still be "0" afterwards.
        ScriviTesto(QStringLiteral("Conferma"), QStringLiteral("0"));
        Configurazione w;
        apri(w);
        Controlli::trova<QCheckBox>(&w, "Aggiungi")->setChecked(true);
        auto* combo = Controlli::trova<QComboBox>(&w, "PortaCOM");
        // Leaves the first tab on purpose, so that index 0 after the refusal proves the dialog
        // itself switched back.
        Controlli::trova<QTabWidget>(&w, "SSTab1")->setCurrentIndex(1);
        // The name lacks its "/dev/" prefix, and that is enough for it to be refused.
        combo->setCurrentText(QStringLiteral("ttyUSB0"));
        // Queued before OK because the message is asked while the action is still running.
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        conferma(w);
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        QCOMPARE(Fixture::dialoghi().asked().first().icon, MsgIcon::Exclamation);
        QVERIFY2(Fixture::dialoghi().lastText().startsWith(
                     QStringLiteral("\"ttyUSB0\" non è una porta per il lettore")),
                 qPrintable(Fixture::dialoghi().lastText()));
        QVERIFY(w.isVisible());
        QCOMPARE(Controlli::trova<QTabWidget>(&w, "SSTab1")->currentIndex(), 0);
        QCOMPARE(valore("Conferma"), QStringLiteral("0"));
        QCOMPARE(valore("Aggiungi"), QStringLiteral("0"));
        // Mended, it is written with the rest.
        combo->setCurrentText(QStringLiteral("/dev/ttyUSB0"));
        // No answer is queued this time, as a valid port must be accepted without a message.
        conferma(w);
        QVERIFY(!w.isVisible());
        QCOMPARE(valore("Porta COM"), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(valore("Aggiungi"), QStringLiteral("1"));
    }

    // The stable names of the USB serial devices are offered after "1" to "6".
    void nomiStabiliOfferti() {
        // A private folder stands in for the system's list of device names, so the result does not
        // depend on attached hardware. It is removed when the test ends.
        QTemporaryDir perId;
        QVERIFY(QFile::link(QStringLiteral("/dev/null"),
                            perId.filePath(QStringLiteral("usb-Datalogic_QuickScan-if00"))));
        QVERIFY(QFile::link(QStringLiteral("/dev/null"),
                            perId.filePath(QStringLiteral("usb-Honeywell_Xenon-if00"))));
        const QStringList porte = Configurazione::porteDisponibili(perId.path());
        // mid(6, 2) skips the entries "1" to "6" and takes the next two. Both links lead to the
        // same target, yet two entries are expected, so the link paths must be listed as they are,
        // not resolved. The extra parentheses keep the commas of the braces from splitting the
        // macro's arguments.
        QCOMPARE(porte.mid(6, 2),
                 (QStringList{perId.filePath(QStringLiteral("usb-Datalogic_QuickScan-if00")),
                              perId.filePath(QStringLiteral("usb-Honeywell_Xenon-if00"))}));
    }

    // Only "OK" closes the dialog.
    void soloOkChiude() {
        PrimaImpostazione();
        Configurazione w;
        apri(w);
        // Escape normally rejects a QDialog, so the dialog has to stop it explicitly. close() is
        // tried apart because it goes through the close event, and it returns false when that
        // event is ignored.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        conferma(w);
        QVERIFY(!w.isVisible());
    }

    // Only the server box has a rule about its content. "/" and "/mn" are refused and leave it
    // empty, even where "/srv/dati" stood before, while the internal folder accepts "/". The rule
    // also applies after a cancelled choice: an empty server box is refused, a filled one keeps
    // its path without a message.
    void sceltaCartelle_data() {
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<QString>("prima");
        QTest::addColumn<QString>("scelta");  // empty: the browser is cancelled
        QTest::addColumn<QString>("dopo");
        QTest::addColumn<bool>("rifiutato");
        QTest::newRow("esterna scelta") << "PathEsterno"
                                        << "SfogliaEsterno" << QString() << "/media/usb"
                                        << "/media/usb" << false;
        QTest::newRow("interna annullata") << "PathInterno"
                                           << "SfogliaInterno"
                                           << "/home/copie" << QString() << "/home/copie" << false;
        QTest::newRow("interna radice accettata") << "PathInterno"
                                                  << "SfogliaInterno"
                                                  << "/home/copie"
                                                  << "/"
                                                  << "/" << false;
        QTest::newRow("server annullato vuoto")
            << "PathDatabase"
            << "SfogliaDatabase" << QString() << QString() << QString() << true;
        QTest::newRow("server radice") << "PathDatabase"
                                       << "SfogliaDatabase"
                                       << "/srv/dati"
                                       << "/" << QString() << true;
        QTest::newRow("server tre caratteri")
            << "PathDatabase"
            << "SfogliaDatabase" << QString() << "/mn" << QString() << true;
        QTest::newRow("server profondo") << "PathDatabase"
                                         << "SfogliaDatabase" << QString() << "/srv/dati"
                                         << "/srv/dati" << false;
        QTest::newRow("server annullato pieno") << "PathDatabase"
                                                << "SfogliaDatabase"
                                                << "/srv/dati" << QString() << "/srv/dati" << false;
    }
    void sceltaCartelle() {
        QFETCH(QString, casella);
        QFETCH(QString, pulsante);
        QFETCH(QString, prima);
        QFETCH(QString, scelta);
        QFETCH(QString, dopo);
        QFETCH(bool, rifiutato);
        CreaChiave(chiaveImpostazioni());
        Configurazione w;
        apri(w);
        auto* box = Controlli::trova<QLineEdit>(&w, casella);
        box->setText(prima);
        // The buttons and boxes are used with their own tab in front, since a widget on a hidden
        // page cannot hold the focus that is checked after a refusal.
        Controlli::trova<QTabWidget>(&w, "SSTab1")->setCurrentIndex(1);
        Fixture::dialoghi().answerFolder(scelta);
        // A second answer is queued only when a refusal is expected, matching the count below: two
        // requests with a refusal, one without.
        if (rifiutato) Fixture::dialoghi().answerMessage(MsgResult::Ok);
        Controlli::trova<QPushButton>(&w, pulsante)->click();
        const auto& chieste = Fixture::dialoghi().asked();
        QCOMPARE(chieste.first().kind, ScriptedInteraction::Kind::Folder);
        QCOMPARE(chieste.first().title, Configurazione::testoSceltaCartella());
        QCOMPARE(Configurazione::testoSceltaCartella(),
                 QStringLiteral("Hello World. Click on a directory and it's path will be "
                                "displayed in a message box"));
        QCOMPARE(box->text(), dopo);
        QCOMPARE(chieste.size(), rifiutato ? 2 : 1);
        if (rifiutato) {
            QCOMPARE(chieste.last().text, kNonValido);
            QCOMPARE(chieste.last().icon, MsgIcon::Exclamation);
            // After the message the focus must be on the refused box, ready for a correction.
            QCOMPARE(QApplication::focusWidget(), box);
        }
    }

    // A network path is typed after a double click on the server box.
    void percorsoDiRete() {
        CreaChiave(chiaveImpostazioni());
        Configurazione w;
        apri(w);
        Controlli::trova<QTabWidget>(&w, "SSTab1")->setCurrentIndex(1);
        auto* box = Controlli::trova<QLineEdit>(&w, "PathDatabase");
        QVERIFY(box->isReadOnly());
        // The box starts read-only, so typed keys would be ignored without this double click.
        // Unlike setText, keyClicks goes through the same path as a user's keyboard and so proves
        // the box is really unlocked.
        QTest::mouseDClick(box, Qt::LeftButton);
        QVERIFY(!box->isReadOnly());
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("//192.168.1.10/dati"));
        conferma(w);
        QCOMPARE(valore("Path Database"), QStringLiteral("//192.168.1.10/dati"));
    }

    void aiuto_data() {
        QTest::addColumn<QString>("pulsante");
        QTest::newRow("esterne") << "AiutoEsterno";
        QTest::newRow("interne") << "AiutoInterno";
        QTest::newRow("server") << "AiutoDatabase";
    }
    // The dialog is never shown here: click() works on a hidden button, and the help text does not
    // depend on the stored values. All three buttons must give the same message.
    void aiuto() {
        QFETCH(QString, pulsante);
        CreaChiave(chiaveImpostazioni());
        Configurazione w;
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        Controlli::trova<QPushButton>(&w, pulsante)->click();
        const auto& q = Fixture::dialoghi().asked().last();
        QCOMPARE(q.icon, MsgIcon::Information);
        QCOMPARE(q.title, QStringLiteral("Calzoria"));
        QCOMPARE(q.text,
                 QStringLiteral(
                     "Si consiglia di utilizzare percorsi di piccola lunghezza. Ad esempio è "
                     "sconsigliato utilizzare un percorso del tipo C:\\PROGRAMMI\\COPIE DI "
                     "SICUREZZA\\BACKUP, mentre andrebbe bene un percorso del tipo C:\\BACKUP. "
                     "Evitate inoltre di impostare percorsi radice tipo C:\\.\r\n\r\nAttenzione "
                     "si consiglia di utilizzare la rete con indirizzi IP fissi e non dinamici."));
    }

    // A new start-up password set from the dialog, confirmed with "Attiva password" checked,
    // is asked for at the next start; the dialog is not filled again when it comes back.
    void passwordDallaConfigurazione() {
        PrimaImpostazione();
        Configurazione w;
        apri(w);
        Controlli::trova<QCheckBox>(&w, "OnPassword")->click();
        // Left unsaved on purpose: if the dialog filled itself again after the password window
        // closed, this text would be replaced by the stored one.
        Controlli::trova<QLineEdit>(&w, "PathInterno")->setText(QStringLiteral("/copie"));
        bool aperta = false;
        Fixture::dialoghi().answerMessage(MsgResult::Ok);  // no password yet
        // Armed before the click because click() does not return while the modal password window
        // is open. The zero timer fires inside that window's own event loop, where the lambda can
        // fill the fields and close it.
        QTimer::singleShot(0, [&] {
            QWidget* cambia = QApplication::activeModalWidget();
            // Returning early leaves "aperta" false, so the check after the click fails if another
            // window, or none, was active.
            if (!cambia || cambia->objectName() != QStringLiteral("CambiaPassword")) return;
            aperta = true;
            // Waits until the queued message has been asked and answered before touching the
            // fields.
            QTRY_COMPARE(Fixture::dialoghi().asked().size(), 1);
            Controlli::trova<QLineEdit>(cambia, "Nuova")->setText(QStringLiteral("Negozio1"));
            Controlli::trova<QLineEdit>(cambia, "Conferma")->setText(QStringLiteral("Negozio1"));
            Controlli::trova<QPushButton>(cambia, "OK")->click();
        });
        Controlli::trova<QPushButton>(&w, "cmdPassword")->click();
        QVERIFY(aperta);
        // The new password is already stored when its window closes, before OK in the
        // configuration. It is checked through corrisponde, not by comparing texts.
        QVERIFY(Password::corrisponde(QStringLiteral("Negozio1"), valore("Password")));
        QCOMPARE(Controlli::trova<QLineEdit>(&w, "PathInterno")->text(), QStringLiteral("/copie"));
        QCOMPARE(valore("OnPassword"), QStringLiteral("0"));  // not until "OK"
        conferma(w);
        QCOMPARE(valore("OnPassword"), QStringLiteral("1"));

        bool gate = false;
        // The same pattern as above: Controlla blocks in a modal window, so the answer has to be
        // scheduled first.
        QTimer::singleShot(0, [&] {
            QWidget* g = QApplication::activeModalWidget();
            if (!g) return;
            gate = g->objectName() == QStringLiteral("PasswordAvvio");
            Controlli::trova<QLineEdit>(g, "Text1")->setText(QStringLiteral("Negozio1"));
            Controlli::trova<QPushButton>(g, "OK")->click();
        });
        // True alone would not show that a password was asked for, so "gate" also records that the
        // expected window appeared.
        QVERIFY(PasswordAvvio::Controlla(nullptr));
        QVERIFY(gate);
    }
};

// The class is declared in a source file, so its generated meta-object code has to be included
// after it, as done below.
CALZORIA_TEST_MAIN(TestConfigurazione)
#include "tst_configurazione.moc"
