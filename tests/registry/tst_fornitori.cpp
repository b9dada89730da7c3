/*
 * Drives the supplier search dialog and the supplier card through simulated keys and clicks,
 * against a real archive filled once at the start. The search tests type into the two filter boxes
 * and compare the grid's rows, their order and their capitals with the stored suppliers. The
 * choice tests go on to double-click a row, answer the question that follows and read back the
 * chosen code. Expected codes such as "1" or "4" come from the order in which the suppliers are
 * stored, so the tests depend on that list as much as on the windows.
 */
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "core/Applicazione.h"
#include "data/Connessione.h"
#include "data/Schema.h"
#include "registry/AAVisIncar.h"
#include "registry/RicercaCliente.h"
#include "support/Controlli.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"

namespace {
using Controlli::trova;

// The grid's rows, one text per row with its cells joined by "|".
QStringList righe(const QTableWidget* g) {
    QStringList r;
    for (int i = 0; i < g->rowCount(); ++i) {
        QStringList celle;
        // A cell without an item counts as empty text, so the later fields keep their place
        // between the bars.
        for (int j = 0; j < g->columnCount(); ++j)
            celle << (g->item(i, j) ? g->item(i, j)->text() : QString());
        r << celle.join(QLatin1Char('|'));
    }
    return r;
}
// Unlike righe, this needs an item in column 0 of each row: a missing one would be a null pointer
// here.
QStringList cognomi(const QTableWidget* g) {
    QStringList r;
    for (int i = 0; i < g->rowCount(); ++i) r << g->item(i, 0)->text();
    return r;
}
// The bar separates the values, so no expected surname may contain one. An empty string gives a
// list with one empty text, not an empty list.
QStringList lista(const char* valori) {
    return QString::fromUtf8(valori).split(QLatin1Char('|'));
}
// The cell must hold an item, as its rectangle gives the point to click. The events go to the
// viewport because item views take their mouse input there and the rectangle is in its
// coordinates. A single click comes first, as with a real mouse.
void doppioClic(QTableWidget* g, int riga, int colonna) {
    const QPoint p = g->visualItemRect(g->item(riga, colonna)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
}
}  // namespace

class TestFornitori : public QObject {
    Q_OBJECT

    std::unique_ptr<Connessione> c;

    // City, province and the other fixed fields are the same for each supplier. "rm" and "it0123"
    // are stored in small letters so that the grid's capitals can be told from the stored text.
    void fornitore(const QString& cognome, const QString& nome, const QString& indirizzo = {}) {
        DatiProva::Fornitore f(cognome);
        f.testo(QStringLiteral("Nome"), nome);
        // Without an address the field is left unset, which gives the grid tests a record with no
        // value to show.
        if (!indirizzo.isEmpty()) f.testo(QStringLiteral("Indirizzo"), indirizzo);
        f.testo(QStringLiteral("Citta"), QStringLiteral("Roma"))
            .testo(QStringLiteral("CAP"), QStringLiteral("00100"))
            .testo(QStringLiteral("Provincia"), QStringLiteral("rm"))
            .testo(QStringLiteral("Telefono"), QStringLiteral("06 555"))
            .testo(QStringLiteral("IVAFiscale"), QStringLiteral("it0123"))
            .scrivi(*c);
    }

private slots:
    void initTestCase() {
        // The order matters: reset first, then create the archive, and only then open the
        // connection that writes the suppliers into it.
        Fixture::azzera();
        Schema::CreaArchivi();
        c = std::make_unique<Connessione>(Archivio());
        // Codes follow the order of insertion: Rossi Mario is 1, ROSA 2, rossetti 3, Rossi Anna 4.
        // Tests below name these codes, so a new supplier belongs at the end, and its names must
        // not upset the expected search results.
        fornitore(QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("Via Po 1"));
        fornitore(QStringLiteral("ROSA"), QStringLiteral("Sandro"));
        fornitore(QStringLiteral("rossetti"), QStringLiteral("sara"), QStringLiteral("Via Roma 2"));
        // The second Rossi is stored after Mario but must be listed before him, so a list left in
        // insertion order would fail.
        fornitore(QStringLiteral("Rossi"), QStringLiteral("Anna"));
        fornitore(QStringLiteral("Bianchi"), QStringLiteral("Sergio"));
        fornitore(QStringLiteral("O\"Neil"), QStringLiteral("Kate"));
        // The pair tells a literal percent sign from a wildcard: "50%" read as a pattern would
        // find "500 Moda" too.
        fornitore(QStringLiteral("50% Moda"), QStringLiteral("Srl"));
        fornitore(QStringLiteral("500 Moda"), QStringLiteral("Spa"));
    }
    void cleanupTestCase() { c.reset(); }
    // Qt Test runs this after each test function, and after each data row of the functions that
    // have them.
    void cleanup() { VERIFICA_DIALOGHI(); }

    void intestazione() {
        RicercaCliente scelta;
        scelta.show();
        QCOMPARE(scelta.windowTitle(), QString());
        QVERIFY(!(scelta.windowFlags() & Qt::WindowTitleHint));
        // A fixed dialog: the user cannot resize it.
        QCOMPARE(scelta.minimumSize(), scelta.maximumSize());
        QCOMPARE(scelta.size(), scelta.minimumSize());
        auto* g = trova<QTableWidget>(&scelta, "GrigliaFornitori");
        QCOMPARE(g->columnCount(), 9);
        QCOMPARE(g->rowCount(), 0);  // the header only
        const QStringList attese = {QStringLiteral("COGNOME"),       QStringLiteral("NOME"),
                                    QStringLiteral("COD. INC."),     QStringLiteral("INDIRIZZO"),
                                    QStringLiteral("CITTA'"),        QStringLiteral("C.A.P."),
                                    QStringLiteral("PROV."),         QStringLiteral("TEL."),
                                    QStringLiteral("COD.F. / P.IVA")};
        // Extra width in twips on top of the header text: column 3 is as wide as "INDIRIZZO" plus
        // twip(1500). The first two entries are not used, since those columns have a fixed width
        // of twip(3000).
        const int piu[] = {0, 0, 200, 1500, 800, 200, 200, 600, 600};
        const QFontMetrics fm = g->horizontalHeader()->fontMetrics();
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(g->horizontalHeaderItem(i)->text(), attese.at(i));
            QCOMPARE(g->columnWidth(i),
                     i < 2 ? twip(3000) : fm.horizontalAdvance(attese.at(i)) + twip(piu[i]));
        }
        // The dialog's own focusWidget() names the child that has or would get the focus, so this
        // need not wait for the window to become active.
        QCOMPARE(scelta.focusWidget(), trova<QLineEdit>(&scelta, "FiltroCognome"));
        QCOMPARE(trova<QToolButton>(&scelta, "ChiudiScelta")->toolTip(),
                 QStringLiteral("Chiusura sezione scelta cliente..."));

        // Nothing typed and no search yet: still the header only.
        QTest::keyClick(trova<QLineEdit>(&scelta, "FiltroCognome"), Qt::Key_Shift);
        QCOMPARE(g->rowCount(), 0);
        // A double-click on the header row chooses nothing.
        QTest::mouseDClick(g->horizontalHeader()->viewport(), Qt::LeftButton, {},
                           QPoint(g->columnWidth(0) + 20, 5));
        QVERIFY(scelta.isVisible());
        QVERIFY(scelta.codiceScelto().isEmpty());
    }

    void filtri_data() {
        QTest::addColumn<QString>("cognome");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QStringList>("trovati");
        // Sorted by surname without regard to case.
        QTest::newRow("cognome") << QStringLiteral("ro") << QString()
                                 << lista("ROSA|ROSSETTI|ROSSI|ROSSI");
        // Both filters must hold: "ro" alone finds four suppliers, and "s" keeps Sandro and sara
        // but drops Mario and Anna.
        QTest::newRow("tutti e due")
            << QStringLiteral("ro") << QStringLiteral("s") << lista("ROSA|ROSSETTI");
        // A capital S also finds "sara", stored in small letters, and digits sort before letters.
        QTest::newRow("solo nome")
            << QString() << QStringLiteral("S") << lista("50% MODA|500 MODA|BIANCHI|ROSA|ROSSETTI");
        QTest::newRow("percento alla lettera")
            << QStringLiteral("50%") << QString() << lista("50% MODA");
        // The quotation mark must reach the search as plain text and not end a quoted value.
        QTest::newRow("virgolette") << QStringLiteral("o\"") << QString() << lista("O\"NEIL");
    }
    void filtri() {
        QFETCH(QString, cognome);
        QFETCH(QString, nome);
        QFETCH(QStringList, trovati);
        RicercaCliente scelta;
        scelta.show();
        auto* g = trova<QTableWidget>(&scelta, "GrigliaFornitori");
        auto* boxCognome = trova<QLineEdit>(&scelta, "FiltroCognome");
        auto* boxNome = trova<QLineEdit>(&scelta, "FiltroNome");
        // Typing alone starts the search: neither Enter nor a button is needed before the grid is
        // read.
        QTest::keyClicks(boxCognome, cognome);
        QTest::keyClicks(boxNome, nome);
        QCOMPARE(boxCognome->text(), cognome.toUpper());  // upper case as one types
        QCOMPARE(boxNome->text(), nome.toUpper());
        // Turning the text into capitals must leave the cursor at the end, or the next letter
        // typed would land in the wrong place.
        QCOMPARE(boxCognome->cursorPosition(), cognome.size());
        QCOMPARE(cognomi(g), trovati);
        // A search selects no row by itself.
        QCOMPARE(g->currentRow(), -1);
    }

    void righeInMaiuscoloEVuoteSenzaValore() {
        RicercaCliente scelta;
        scelta.show();
        auto* g = trova<QTableWidget>(&scelta, "GrigliaFornitori");
        auto* boxCognome = trova<QLineEdit>(&scelta, "FiltroCognome");
        QTest::keyClicks(boxCognome, QStringLiteral("rossi"));
        const QStringList r = righe(g);
        QCOMPARE(r.size(), 2);
        // Sorted by surname, then by the second name field.
        QVERIFY(r.at(0).startsWith(QStringLiteral("ROSSI|ANNA|4||ROMA|00100|RM|06 555|IT0123")));
        QVERIFY(r.at(1).startsWith(QStringLiteral("ROSSI|MARIO|1|VIA PO 1|")));
        // A new search that puts an address-less supplier where an address was.
        QTest::keyClick(boxCognome, Qt::Key_Backspace);
        // Three deletions turn "ROSSI" into "RO", and "sa" then makes "ROSA". On the way, "ROSS"
        // puts ROSSETTI with VIA ROMA 2 in the first row, which ROSA then takes over.
        QTest::keyClick(boxCognome, Qt::Key_Backspace);
        QTest::keyClick(boxCognome, Qt::Key_Backspace);
        QTest::keyClicks(boxCognome, QStringLiteral("sa"));
        QCOMPARE(righe(g).size(), 1);
        // The two bars after the code show an empty address, so nothing of the earlier row's text
        // has stayed in the cell.
        QVERIFY(righe(g).at(0).startsWith(QStringLiteral("ROSA|SANDRO|2||")));
    }

    void nessunFornitoreLasciaLIntestazione() {
        RicercaCliente scelta;
        scelta.show();
        auto* g = trova<QTableWidget>(&scelta, "GrigliaFornitori");
        auto* boxCognome = trova<QLineEdit>(&scelta, "FiltroCognome");
        auto* boxNome = trova<QLineEdit>(&scelta, "FiltroNome");
        QTest::keyClicks(boxCognome, QStringLiteral("ro"));
        QCOMPARE(g->rowCount(), 4);
        QTest::keyClicks(boxNome, QStringLiteral("z"));
        QCOMPARE(g->rowCount(), 0);
        // A search that finds nobody empties both boxes as well as the grid, so the user starts
        // again from nothing.
        QCOMPARE(boxCognome->text(), QString());
        QCOMPARE(boxNome->text(), QString());
    }

    void invioPassaAllAltraCasella() {
        RicercaCliente scelta;
        scelta.show();
        // QApplication::focusWidget() is null until the window is active, so the focus checks
        // below would fail without this wait.
        QTRY_VERIFY(scelta.isActiveWindow());
        auto* g = trova<QTableWidget>(&scelta, "GrigliaFornitori");
        auto* boxCognome = trova<QLineEdit>(&scelta, "FiltroCognome");
        auto* boxNome = trova<QLineEdit>(&scelta, "FiltroNome");
        QTest::keyClicks(boxCognome, QStringLiteral("ross"));
        QTest::keyClick(boxCognome, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), boxNome);
        QCOMPARE(g->rowCount(), 3);
        QVERIFY(scelta.isVisible());  // Enter is no button press
        // Both boxes empty now repeat the last search.
        boxCognome->clear();
        QTest::keyClick(boxNome, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), boxCognome);
        // Three rows again, those of "ross": two empty boxes neither list all eight suppliers nor
        // empty the grid.
        QCOMPARE(g->rowCount(), 3);
    }

    void doppioClicScegli() {
        RicercaCliente scelta;
        scelta.show();
        auto* g = trova<QTableWidget>(&scelta, "GrigliaFornitori");
        QTest::keyClicks(trova<QLineEdit>(&scelta, "FiltroCognome"), QStringLiteral("rossi"));
        // The answer is set before the double-click because the question is asked while the click
        // is being handled.
        Fixture::dialoghi().answerMessage(MsgResult::No);
        // Row 1 is ROSSI MARIO, as ANNA sorts first. The two double-clicks use columns 3 and 7 to
        // show that the row decides the choice, whichever cell is hit.
        doppioClic(g, 1, 3);
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("Si vuole uscire ed inserire il codice fornitore corrente ?"));
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Question);
        QCOMPARE(Fixture::dialoghi().asked().last().buttons, MsgButtons::YesNo);
        QVERIFY(scelta.isVisible());
        // After a No the dialog stays open with no code chosen, and the same window can be asked
        // again.
        QVERIFY(scelta.codiceScelto().isEmpty());
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        doppioClic(g, 1, 7);
        QVERIFY(!scelta.isVisible());
        QCOMPARE(scelta.result(), int(QDialog::Accepted));
        QCOMPARE(scelta.codiceScelto(), QStringLiteral("1"));  // ROSSI MARIO's "COD. INC."
    }

    void chiusuraSenzaScelta() {
        RicercaCliente scelta;
        scelta.show();
        QTest::keyClicks(trova<QLineEdit>(&scelta, "FiltroCognome"), QStringLiteral("ro"));
        trova<QToolButton>(&scelta, "ChiudiScelta")->click();
        QCOMPARE(scelta.result(), int(QDialog::Rejected));
        QVERIFY(scelta.codiceScelto().isEmpty());
    }

    // The column called "fax" holds the text expected in the card's "Nome" box. An empty "cognome"
    // marks a code that must find no supplier.
    void schedaFornitore_data() {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("cognome");
        QTest::addColumn<QString>("fax");
        QTest::newRow("noto") << QStringLiteral("3") << QStringLiteral("rossetti")
                              << QStringLiteral("sara");
        QTest::newRow("sconosciuto") << QStringLiteral("999") << QString() << QString();
        // Joined into a query as it stands, this text would match every supplier; nor may its
        // leading 3 be taken for code 3.
        QTest::newRow("non numerico") << QStringLiteral("3 or 1=1") << QString() << QString();
    }
    void schedaFornitore() {
        QFETCH(QString, codice);
        QFETCH(QString, cognome);
        QFETCH(QString, fax);
        AAVisIncar scheda;
        scheda.impostaCodice(codice);
        scheda.show();
        QCOMPARE(scheda.windowTitle(), QStringLiteral("Visualizzazione dati fornitore..."));
        // The card shows the text as stored, "rossetti" and "Roma", where the grid shows capitals.
        QCOMPARE(trova<QLineEdit>(&scheda, "Cognome")->text(), cognome);
        QCOMPARE(trova<QLineEdit>(&scheda, "Nome")->text(), fax);
        // For an unknown code even the code box stays empty: 999 is not echoed back.
        QCOMPARE(trova<QLineEdit>(&scheda, "CodiceIncaricato")->text(),
                 cognome.isEmpty() ? QString() : codice);
        QCOMPARE(trova<QLineEdit>(&scheda, "Citta")->text(),
                 cognome.isEmpty() ? QString() : QStringLiteral("Roma"));
        // Goes through every line edit in the window, so a box added later must also be read-only
        // and grey.
        for (QLineEdit* e : scheda.findChildren<QLineEdit*>()) {
            QVERIFY(e->isReadOnly());
            QCOMPARE(e->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xE0));
        }
        VERIFICA_LEGGIBILI(&scheda);
        QCOMPARE(trova<QLineEdit>(&scheda, "IVAFiscale")->accessibleName(),
                 QStringLiteral("P.IVA o C.F. "));
        // "...." does nothing here; "Uscita" closes.
        trova<QPushButton>(&scheda, "GenerazioneCodiceFiscale")->click();
        QVERIFY(scheda.isVisible());
        trova<QAction>(&scheda, "ID_Uscita")->trigger();
        QVERIFY(!scheda.isVisible());
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included here,
// after the class.
CALZORIA_TEST_MAIN(TestFornitori)
#include "tst_fornitori.moc"
