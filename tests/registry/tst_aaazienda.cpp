/*
 * These tests open the company data window on a freshly created archive, drive it with simulated
 * keys and clicks, and then read the result back through a separate connection. The archive, that
 * connection and the fake host are made once in initTestCase and shared, so rows stored by one
 * test are still there for the next. Tests that need a known table therefore empty it themselves.
 * Dialogs are answered ahead of time: a test queues the answer first and then makes the move that
 * opens the dialog. One test leaves the window out and works on the list model directly.
 */
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include "core/Applicazione.h"
#include "core/Impostazioni.h"
#include "data/Azienda.h"
#include "data/Connessione.h"
#include "data/ModelloElenco.h"
#include "data/Schema.h"
#include "registry/AAAzienda.h"
#include "registry/ComandiAnagrafiche.h"
#include "support/Controlli.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"
#include "support/OspiteFinto.h"
#include "widgets/Comandi.h"

using Controlli::trova;

namespace {

// Object names of the line edits that apertura walks through. They are plain char pointers so that
// QVERIFY2 can print the name of the field that failed.
const char* const kCampi[] = {"Nome",   "Indirizzo", "Citta",     "CAP",
                              "Prov",   "Telefono",  "Fax",       "Cellulare",
                              "PIVA",   "CCP",       "Aliquota",  "UltimaFattura",
                              "Agente", "Cliente",   "Stampante", "Internet"};

// The values of a grid's first column, top to bottom, the blank row left out.
QStringList colonna(const QTableView* g, int c = 0) {
    // The last model row is the blank one for new entries, so the loop stops one short: with 5
    // rows, i runs from 0 to 3. A grid holding just the blank row gives an empty list.
    QStringList r;
    for (int i = 0; i + 1 < g->model()->rowCount(); ++i)
        r << g->model()->index(i, c).data().toString();
    return r;
}

// Types a value into a cell as a user does: the first key opens the editor, Enter stores.
void digita(QTableView* g, int riga, int c, const QString& testo) {
    // The first character goes to the grid, which opens an editor; the editor takes the focus and
    // already holds that character, so just the rest is sent to it. For "anfibio" the grid gets
    // "a" and the editor "nfibio".
    g->setFocus();
    g->setCurrentIndex(g->model()->index(riga, c));
    QTest::keyClicks(g, testo.left(1));
    QWidget* editor = QApplication::focusWidget();
    // If no editor opened, the macro returns from this helper alone and the calling test goes on,
    // so later failures in that test may be mere consequences of this one.
    QVERIFY(editor && editor != g);
    QTest::keyClicks(editor, testo.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid stores the cell once the key has been handled.
    QCoreApplication::processEvents();
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, and that order matters here:
// apertura expects the values written by initTestCase, and sceltaLogo expects that no earlier test
// made the host compose a background.
class TestAAAzienda : public QObject {
    Q_OBJECT

    std::unique_ptr<Connessione> c;
    // The windows are built without being handed this object, yet the tests see its state change
    // when a window closes or a logo is set, so it has to exist before a window is opened.
    std::unique_ptr<OspiteFinto> host;
    // Holds the pictures made for sceltaLogo; the directory and its files are removed when the
    // test object is destroyed.
    QTemporaryDir immagini;

    // Returns a window that is shown and active, because the column widths are set on activation.
    // The caller owns it, and it is destroyed at the end of the caller's scope.
    std::unique_ptr<AAAzienda> apri() {
        auto w = std::make_unique<AAAzienda>();
        w->show();
        w->activateWindow();
        // QTRY_VERIFY contains a plain return, which does not compile in a function that returns a
        // value, hence the void lambda. After a timeout the failure is recorded but the window is
        // still returned.
        [&] { QTRY_VERIFY(w->isActiveWindow()); }();
        return w;
    }
    // Reads the stored value, not what the window shows. A column name cannot be a bound
    // parameter, so it is put into the SQL text in double quotes; pass only literal column names.
    QString societa(const char* campo) const {
        return c->valore(QStringLiteral("SELECT \"%1\" FROM Societa").arg(QLatin1String(campo)))
            .toString();
    }
    // Writes a 40 by 20 red picture in the given format and returns its full path. The fill is
    // needed because a new QImage of a given size has uninitialised pixels.
    QString immagine(const char* nome, const char* formato) {
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::red);
        const QString percorso = immagini.filePath(QString::fromLatin1(nome));
        img.save(percorso, formato);
        return percorso;
    }
    // A logo file that cannot be opened reads as an empty array, so a test can compare before and
    // after even when there was no logo to begin with.
    QByteArray logo() const {
        QFile f(fileProgramma(QStringLiteral("logo")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // The order counts: old state is cleared, the archives are created, the first settings are
    // made, and only then is the connection opened on the result. If this slot fails, Qt Test
    // skips the test functions.
    void initTestCase() {
        Fixture::azzera();
        Schema::CreaArchivi();
        QVERIFY(PrimaImpostazione());
        c = std::make_unique<Connessione>(Archivio());
        // There is no WHERE, so each row of Societa gets these values. apertura later expects the
        // same name and web address in the window.
        c->esegui(
            QStringLiteral("UPDATE Societa SET Nome = 'Calzature Bianchi', Aliquota = 22, "
                           "Internet = 'www.esempio.it'"));
        host = std::make_unique<OspiteFinto>();
    }
    // Released in the reverse of the order in which they were made, so the connection outlives the
    // host.
    void cleanupTestCase() {
        host.reset();
        c.reset();
    }
    // Qt Test calls this after each test function and after each data row, so the dialog check
    // applies without a test having to ask for it.
    void cleanup() { VERIFICA_DIALOGHI(); }

    // Covers the state just after opening: captions, stored values, locked fields, which commands
    // are enabled, and the column widths.
    void apertura() {
        auto w = apri();
        QCOMPARE(w->windowTitle(), QStringLiteral("Gestione Dati Società..."));
        QCOMPARE(trova<QLineEdit>(w.get(), "Nome")->text(), QStringLiteral("Calzature Bianchi"));
        QCOMPARE(trova<QLineEdit>(w.get(), "Nome")->accessibleName(),
                 QStringLiteral("Ragione sociale: "));
        QCOMPARE(trova<QLineEdit>(w.get(), "Citta")->accessibleName(), QStringLiteral("Città: "));
        QCOMPARE(trova<QLineEdit>(w.get(), "Internet")->text(), QStringLiteral("www.esempio.it"));
        // The Internet box holds its stored value although it is hidden, so its text can be read
        // while it is not visible.
        QVERIFY(!trova<QLineEdit>(w.get(), "Internet")->isVisible());
        QVERIFY(trova<QLineEdit>(w.get(), "PIVA")->isVisible());
        // Fields locked and grey, visible or not; the lists open until protection is used.
        for (const char* nome : kCampi) {
            auto* box = trova<QLineEdit>(w.get(), nome);
            QVERIFY2(box->isReadOnly(), nome);
            QCOMPARE(box->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xE0));
        }
        VERIFICA_LEGGIBILI(w.get());
        QVERIFY(w->protetto());
        // The window already reports itself protected here, yet the lists are enabled. Triggering
        // ID_Protezione is what disables them, as protezioneGovernaCampiEElenchi shows.
        for (const char* nome : {"ElencoCategorie", "ElencoDestinazioni", "ElencoMarchi",
                                 "ElencoColori", "ElencoScadenze", "ElencoTaglie"})
            QVERIFY2(trova<QTableView>(w.get(), nome)->isEnabled(), nome);
        for (const char* nome :
             {"ID_Aggiungi", "ID_Conferma", "ID_Elimina", "ID_Ricerca", "ID_Stampa"})
            QVERIFY2(!trova<QAction>(w.get(), nome)->isEnabled(), nome);
        QVERIFY(trova<QAction>(w.get(), "ID_Uscita")->isEnabled());
        QCOMPARE(trova<QTableView>(w.get(), "ElencoScadenze")->accessibleName(),
                 QStringLiteral("ELENCO SCADENZE (DATA, DESCRIZIONE)"));
        // Widths, given again at every activation.
        auto* categorie = trova<QTableView>(w.get(), "ElencoCategorie");
        auto* scadenze = trova<QTableView>(w.get(), "ElencoScadenze");
        // Both widths are spoiled on purpose. Without this the comparisons below would pass on the
        // widths left by the first activation and prove nothing about the second.
        categorie->setColumnWidth(0, 10);
        scadenze->setColumnWidth(1, 10);
        // A second window has to take the activation away first, since activating a window that is
        // already active brings no new activation event.
        QWidget altra;
        altra.show();
        altra.activateWindow();
        QTRY_VERIFY(altra.isActiveWindow());
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        QCOMPARE(categorie->columnWidth(0), twip(6800));
        QCOMPARE(scadenze->columnWidth(0), twip(1200));
        // The date column has a fixed width and the description takes what is left, so together
        // they fill the viewport exactly.
        QCOMPARE(scadenze->columnWidth(0) + scadenze->columnWidth(1),
                 scadenze->viewport()->width());
    }

    // Every date shows whole, in a large font too, and stays in view when a description is
    // clicked: the description has the rest of the grid and no more.
    void dateScadenzeIntere_data() {
        // The value is a point size, where 0 means that the grid keeps the font it has.
        QTest::addColumn<int>("punti");
        QTest::newRow("carattere del sistema") << 0;
        QTest::newRow("carattere grande") << 20;
    }
    void dateScadenzeIntere() {
        QFETCH(int, punti);
        c->esegui(QStringLiteral("DELETE FROM Scadenze"));
        c->esegui(
            QStringLiteral("INSERT INTO Scadenze (Data, Descrizione) VALUES "
                           "('2026-12-15', 'Pagamento fattura Calzaturificio Rossi Srl, "
                           "seconda rata del campionario invernale'), "
                           "('2026-12-28', 'Versamento IVA')"));
        // Built here instead of through apri because the size and the font must be in place before
        // the window is first shown and activated, which is when the widths are worked out.
        AAAzienda w;
        w.resize(1024, 768);
        auto* scadenze = trova<QTableView>(&w, "ElencoScadenze");
        if (punti) {
            QFont f = scadenze->font();
            f.setPointSize(punti);
            scadenze->setFont(f);
        }
        w.show();
        w.activateWindow();
        QTRY_VERIFY(w.isActiveWindow());
        const QModelIndex descrizione = scadenze->model()->index(0, 1);
        // The click is sent to the viewport, which is the widget that receives mouse events in an
        // item view, and visualRect gives its coordinates relative to that viewport.
        QTest::mouseClick(scadenze->viewport(), Qt::LeftButton, {},
                          scadenze->visualRect(descrizione).center());
        QCOMPARE(scadenze->currentIndex(), descrizione);
        // A click brings its cell into view only once a double click can no longer come.
        QTest::qWait(QApplication::doubleClickInterval() + 200);
        // A position of 0 means the grid has not scrolled sideways, so the date column is still in
        // view after the click on the long description.
        QCOMPARE(scadenze->columnViewportPosition(0), 0);
        QCOMPARE(scadenze->columnWidth(0) + scadenze->columnWidth(1),
                 scadenze->viewport()->width());
        for (int r = 0; r < 2; ++r) {
            const QString data = scadenze->model()->index(r, 0).data().toString();
            QVERIFY(data.endsWith(QStringLiteral("/12/2026")));
            // The width is measured with the grid's own font, so the limit grows in the large font
            // row. The 4 extra pixels leave a little room beside the text.
            QVERIFY2(
                scadenze->fontMetrics().horizontalAdvance(data) + 4 <= scadenze->columnWidth(0),
                qPrintable(data));
        }
    }

    // Follows one field through unlocking, typing, locking and closing, to show that locking keeps
    // what was typed and that closing stores it.
    void protezioneGovernaCampiEElenchi() {
        auto w = apri();
        auto* telefono = trova<QLineEdit>(w.get(), "Telefono");
        auto* categorie = trova<QTableView>(w.get(), "ElencoCategorie");
        trova<QAction>(w.get(), "ID_Sprotezione")->trigger();
        QVERIFY(!telefono->isReadOnly());
        QVERIFY(!trova<QLineEdit>(w.get(), "CCP")->isReadOnly());
        QCOMPARE(telefono->palette().color(QPalette::Base),
                 QApplication::palette().color(QPalette::Base));
        QCOMPARE(QApplication::focusWidget(), trova<QLineEdit>(w.get(), "Nome"));
        // The keys go to the named widget even though the focus is on Nome. The exact comparison
        // further down relies on Telefono being empty at this point.
        QTest::keyClicks(telefono, QStringLiteral("0321 445566"));
        trova<QAction>(w.get(), "ID_Protezione")->trigger();
        QVERIFY(telefono->isReadOnly());
        QVERIFY(!categorie->isEnabled());
        // Locked: typing changes nothing, the value typed before stays.
        QTest::keyClicks(telefono, QStringLiteral("9"));
        QCOMPARE(telefono->text(), QStringLiteral("0321 445566"));
        const int righe = categorie->model()->rowCount();
        QTest::keyClicks(categorie, QStringLiteral("X"));
        QCOMPARE(categorie->model()->rowCount(), righe);
        // Stored as the window goes, and the commands come back.
        host->DisabilitaComandi();
        trova<QAction>(w.get(), "ID_Uscita")->trigger();
        // The commands were switched off just before the exit, so finding them active again can
        // only be the effect of closing the window.
        QVERIFY(host->comandiAttivi());
        QCOMPARE(societa("Telefono"), QStringLiteral("0321 445566"));
    }

    void categorieInOrdineAlfabetico() {
        {
            // The inner scope destroys this first window before the second one opens, so the
            // second has to read the list from the archive again.
            auto w = apri();
            auto* categorie = trova<QTableView>(w.get(), "ElencoCategorie");
            QStringList prima = colonna(categorie);
            QVERIFY(prima.contains(QStringLiteral("Abito")));
            // The last row is the blank one, so typing there adds a category instead of changing
            // one.
            digita(categorie, categorie->model()->rowCount() - 1, 0, QStringLiteral("anfibio"));
            // Counted while the window is still open: the row is stored when the cell is, not when
            // the window closes.
            QCOMPARE(c->valore(QStringLiteral("SELECT count(*) FROM CAT WHERE Categoria = "
                                              "'anfibio'"))
                         .toInt(),
                     1);
            // Until the list is read again the new row stays where it was typed.
            QCOMPARE(colonna(categorie).last(), QStringLiteral("anfibio"));
            trova<QAction>(w.get(), "ID_Uscita")->trigger();
        }
        auto w = apri();
        const QStringList dopo = colonna(trova<QTableView>(w.get(), "ElencoCategorie"));
        // Alphabetical without regard to case: after "Accessorio", before "Borsa".
        QCOMPARE(dopo.indexOf(QStringLiteral("anfibio")),
                 dopo.indexOf(QStringLiteral("Accessorio")) + 1);
        QStringList ordinata = dopo;
        // Sorting a copy with the same disregard for case and comparing it with the original shows
        // that the list was already in order. A case-sensitive order would put "anfibio" after the
        // capitalised names.
        std::sort(ordinata.begin(), ordinata.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        QCOMPARE(dopo, ordinata);
    }

    // One long scenario on the deadlines grid, where each step builds on the rows and the current
    // cell left by the step before.
    void scadenzeConDataValidata() {
        c->esegui(QStringLiteral("DELETE FROM Scadenze"));
        ScriviTesto(QStringLiteral("Elimina"), QStringLiteral("0"));
        auto w = apri();
        auto* scadenze = trova<QTableView>(w.get(), "ElencoScadenze");
        QCOMPARE(scadenze->model()->rowCount(), 1);  // the blank row only
        digita(scadenze, 0, 0, QStringLiteral("16/12/2026"));
        // The new row stays current, so that its description goes into the same record.
        QCOMPARE(scadenze->currentIndex().row(), 0);
        digita(scadenze, 0, 1, QStringLiteral("Pagare affitto"));
        // The date is typed as day/month/year and stored as year-month-day: 16/12/2026 becomes
        // 2026-12-16. Both values must sit in one record, although they were typed in two separate
        // edits.
        QCOMPARE(
            c->valore(QStringLiteral("SELECT Data || '|' || Descrizione FROM Scadenze")).toString(),
            QStringLiteral("2026-12-16|Pagare affitto"));
        QCOMPARE(scadenze->model()->index(0, 0).data().toString(), QStringLiteral("16/12/2026"));
        // Date, Tab, description on the blank row: one deadline.
        scadenze->setCurrentIndex(scadenze->model()->index(1, 0));
        // Done by hand because digita ends with Enter. The "1" opens the editor and the rest
        // completes 18/12/2026, after which Tab has to move on to the description.
        QTest::keyClicks(scadenze, QStringLiteral("1"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("8/12/2026"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(scadenze->currentIndex(), scadenze->model()->index(1, 1));
        // The whole text goes to the widget that has the focus after Tab, with no first key to
        // open an editor, so the description cell must already be in edit.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Bollo auto"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        // Joining text with a null gives null, and group_concat skips nulls. Without coalesce, a
        // date wrongly stored in a record of its own would drop out of the result unseen.
        QCOMPARE(c->valore(QStringLiteral("SELECT group_concat(Data || '|' || "
                                          "coalesce(Descrizione, ''), ',') FROM Scadenze"))
                     .toString(),
                 QStringLiteral("2026-12-16|Pagare affitto,2026-12-18|Bollo auto"));
        // The current row is the second one, so "Bollo auto" goes and the deadline of 2026-12-16
        // remains for the steps that follow.
        QTest::keyClick(scadenze, Qt::Key_Delete);  // "Elimina" is not "1": no question
        QCOMPARE(c->valore(QStringLiteral("SELECT count(*) FROM Scadenze")).toInt(), 1);
        // A date that is none: said in plain words, nothing stored.
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        digita(scadenze, 0, 0, QStringLiteral("32/13/2026"));
        QVERIFY(Fixture::dialoghi().lastText().startsWith(
            QStringLiteral("\"32/13/2026\" non è una data valida")));
        QCOMPARE(c->valore(QStringLiteral("SELECT Data FROM Scadenze")).toString(),
                 QStringLiteral("2026-12-16"));
        // If the refused date has left an editor open, Escape abandons that edit, so that the
        // deletion below starts from a settled grid.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Delete on a row asks first when "Elimina" says so.
        ScriviTesto(QStringLiteral("Elimina"), QStringLiteral("1"));
        scadenze->setFocus();
        scadenze->setCurrentIndex(scadenze->model()->index(0, 1));
        Fixture::dialoghi().answerMessage(MsgResult::No);
        QTest::keyClick(scadenze, Qt::Key_Delete);
        QCOMPARE(c->valore(QStringLiteral("SELECT count(*) FROM Scadenze")).toInt(), 1);
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        QTest::keyClick(scadenze, Qt::Key_Delete);
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("Si desidera realmente cancellare la riga corrente ?"));
        QCOMPARE(c->valore(QStringLiteral("SELECT count(*) FROM Scadenze")).toInt(), 0);
        QCOMPARE(scadenze->model()->rowCount(), 1);
        // The blank row is no record: Delete there does nothing.
        QTest::keyClick(scadenze, Qt::Key_Delete);
    }

    // Works on the model alone. Row numbers here count the blank row too, so three colours make
    // four rows.
    void modelloElenco() {
        c->esegui(QStringLiteral("DELETE FROM COL"));
        c->esegui(QStringLiteral("INSERT INTO COL VALUES ('verde'), ('Blu'), ('rosso')"));
        ModelloElenco m(*c);
        // Attached before the list is loaded, so it watches the load and the later changes to the
        // model; the QtTest mode turns a broken model rule into a test failure.
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Azienda::apriElenco(m, Azienda::Elenco::Colori);
        QCOMPARE(m.rowCount(), 4);
        QCOMPARE(m.index(0, 0).data().toString(), QStringLiteral("Blu"));
        QCOMPARE(m.headerData(3, Qt::Vertical).toString(), QStringLiteral("*"));
        // An empty value on the blank row adds nothing.
        QVERIFY(!m.setData(m.index(3, 0), QString()));
        QCOMPARE(m.rowCount(), 4);
        // Filling the blank row stores "Giallo" as row 3 and puts a new blank row below it: 5 rows
        // in the model, 4 in the archive.
        QVERIFY(m.setData(m.index(3, 0), QStringLiteral("Giallo")));
        QCOMPARE(m.rowCount(), 5);
        QCOMPARE(m.righeArchivio(), 4);
        // The rows are now Blu, rosso, verde, Giallo and the blank one. Row 0 is renamed to
        // Azzurro and row 2, verde, is removed, which leaves the blank row at index 3.
        QVERIFY(m.setData(m.index(0, 0), QStringLiteral("Azzurro")));
        QVERIFY(m.removeRows(2, 1));
        QVERIFY(!m.removeRows(3, 1));  // the blank row
        // Ordering by rowid shows that Azzurro took over the record of Blu. Had it been inserted
        // as a new record, it would stand last, after Giallo.
        QCOMPARE(c->valore(QStringLiteral("SELECT group_concat(Colore, ',') FROM (SELECT Colore "
                                          "FROM COL ORDER BY rowid)"))
                     .toString(),
                 QStringLiteral("Azzurro,rosso,Giallo"));
        // Edits leave rows where they are; reading again sorts them, so Giallo moves from row 2 to
        // row 1, ahead of rosso.
        m.ricarica();
        QCOMPARE(m.index(0, 0).data().toString(), QStringLiteral("Azzurro"));
        QCOMPARE(m.index(1, 0).data().toString(), QStringLiteral("Giallo"));
        QCOMPARE(m.index(2, 0).data().toString(), QStringLiteral("rosso"));
    }

    void sceltaLogo() {
        // Kept so that the cancelled and refused choices can be compared with the state before the
        // test, whatever it was.
        const QByteArray primo = logo();
        auto w = apri();
        auto* pulsante = trova<QPushButton>(w.get(), "SceltaLogo");
        QCOMPARE(pulsante->toolTip(), QStringLiteral("Scelta logo aziendale..."));

        // Cancelled dialog, then No: nothing changes.
        Fixture::dialoghi().answerOpenFile(QString());
        pulsante->click();
        const QString jpg = immagine("negozio.jpg", "JPG");
        Fixture::dialoghi().answerOpenFile(jpg);
        Fixture::dialoghi().answerMessage(MsgResult::No);
        pulsante->click();
        QCOMPARE(Fixture::dialoghi().lastText(), QStringLiteral("Si vuole impostare il file ") +
                                                     jpg +
                                                     QStringLiteral(" come logo dell'azienda?"));
        // The last dialog recorded is the yes or no question, so the file choice that came before
        // it is at size - 2.
        const auto domanda = Fixture::dialoghi().asked().at(Fixture::dialoghi().asked().size() - 2);
        QCOMPARE(domanda.title, QStringLiteral("Scelta logo aziendale..."));
        QCOMPARE(domanda.filters, QStringList({QStringLiteral("Immagine BMP (*.BMP)"),
                                               QStringLiteral("Immagine GIF (*.GIF)"),
                                               QStringLiteral("Immagine JPG (*.JPG)")}));
        QCOMPARE(logo(), primo);
        QCOMPARE(host->sfondi(), 0);

        // Yes: the picture's bytes become "logo" and the background is composed again.
        Fixture::dialoghi().answerOpenFile(jpg);
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        pulsante->click();
        QFile scelto(jpg);
        QVERIFY(scelto.open(QIODevice::ReadOnly));
        // Equal bytes mean that the file is copied as it is, not decoded and saved again, which
        // would alter a JPG.
        QCOMPARE(logo(), scelto.readAll());
        QCOMPARE(host->sfondi(), 1);

        // A file that is no picture is refused and the logo stays whole.
        const QString finto = immagini.filePath(QStringLiteral("finto.bmp"));
        QFile f(finto);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("non sono un'immagine");
        f.close();
        Fixture::dialoghi().answerOpenFile(finto);
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        pulsante->click();
        QVERIFY(
            Fixture::dialoghi().lastText().contains(QStringLiteral("non contiene un'immagine")));
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Exclamation);
        // The file was already read to its end above, so it is rewound first. If that failed, the
        // empty array would not match the stored logo and the test would fail.
        QCOMPARE(logo(), scelto.seek(0) ? scelto.readAll() : QByteArray());
        QCOMPARE(host->sfondi(), 1);
    }

    void comandoApreUnaVolta() {
        RegistroComandi registro;
        registraComandiAnagrafiche(registro, *host);
        QVERIFY(registro.esegui(QStringLiteral("ID_AnagraficaAzienda")));
        // Running the command a second time succeeds as well, but must leave a single window, as
        // the count below confirms.
        QVERIFY(registro.esegui(QStringLiteral("ID_AnagraficaAzienda")));
        QCOMPARE(registro.nomeGestore(QStringLiteral("ID_AnagraficaAzienda")),
                 QStringLiteral("apriAzienda"));
        QCOMPARE(host->figlie().count(QStringLiteral("AAAzienda")), 1);
        host->cornice().closeAllSubWindows();
        // Closed windows may leave the host's list only once the event loop has run, so the test
        // waits for the list to empty.
        QTRY_VERIFY(host->figlie().isEmpty());
    }
};

CALZORIA_TEST_MAIN(TestAAAzienda)
#include "tst_aaazienda.moc"
