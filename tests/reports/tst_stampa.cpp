/*
 * Drives the printing window end to end against a freshly built database: a test picks an option,
 * triggers the print action, lets a scripted dialog answer for the printer, captures the preview
 * as a PDF and compares the text read back from it. One set of suppliers and products, inserted
 * once in initTestCase, serves the whole run, so a test that adds rows has to take them out again.
 * Qt Test runs the slots in declaration order, and some expectations depend on that order or on
 * the codes given to the first rows.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "core/Applicazione.h"
#include "data/Connessione.h"
#include "data/ReportModello.h"
#include "data/Schema.h"
#include "reports/MotoreReport.h"
#include "reports/Stampa.h"
#include "shell/MDIForm1.h"
#include "support/Anteprima.h"
#include "support/Controlli.h"
#include "support/Fixture.h"
#include "widgets/QtInteraction.h"

// The product-list window: every option printed through its preview to PDF and read back.
class TestStampa : public QObject {
    Q_OBJECT

    std::unique_ptr<Connessione> c;
    // Holds the PDFs in a directory of their own, which Qt deletes with the test object. The tests
    // that count *.tmp files look in the program's folder instead, so this output does not disturb
    // them.
    QTemporaryDir uscita;
    // Lets the expected lists name products by description while the comparison runs on codes. The
    // key is the description, so two products with the same text would leave just the later code
    // here.
    QHash<QString, qint64> codici;  // product description -> code

    // Returns the key the database gave the new row. Surnames may repeat: initTestCase inserts
    // "Rossi" twice to get two suppliers that differ by code alone.
    qint64 fornitore(const QString& cognome) {
        c->esegui(QStringLiteral("INSERT INTO Incaricati (Cognome) VALUES (?)"), {cognome});
        return c->ultimaChiave();
    }
    // Takes the supplier as a code, not a surname; 0 stands for a product without one. Season and
    // year default to the pair shared by the first two products, so the rows meant for the totals
    // of another season or year must pass their own.
    void prodotto(const QString& descrizione, int pezzi, QVariant fornitore, const QString& taglia,
                  const QString& stagione = QStringLiteral("Autunno/Inverno"),
                  const QString& anno = QStringLiteral("2026")) {
        c->esegui(QStringLiteral("INSERT INTO Prodotti (prodotto, pezzi, fornitore, "
                                 "numerodimarticolo, stagione, annomagazzino, prezzo) "
                                 "VALUES (?, ?, ?, ?, ?, ?, 450000)"),
                  {descrizione, pezzi, fornitore, taglia, stagione, anno});
        // The key has to be read before another insert on this connection replaces it.
        codici.insert(descrizione, c->ultimaChiave());
    }

    // Prints the window's current choice; returns the preview's text ("" when none opened).
    std::shared_ptr<AnteprimaVista> stampa(Stampa& s, const QString& pdf) {
        // Both the printer answer and the capture must be in place before the action fires,
        // because trigger() runs the connected slots before it returns and the preview opens and
        // closes inside that call. The caller gets the capture record: its "vista" flag tells
        // whether a preview appeared, and the PDF has to be read separately with testoPdf.
        Fixture::dialoghi().answerPrinter(true);
        auto vista = catturaAnteprima(pdf);
        s.findChild<QAction*>(QStringLiteral("ID_Stampa"))->trigger();
        vista->smetti = true;
        return vista;
    }

    // Finds a control by object name and type at any depth in the window. A missing one aborts the
    // whole run through qFatal, so callers use the pointer without checking it.
    template <typename W>
    static W* controllo(Stampa& s, const char* nome) {
        W* w = s.findChild<W*>(QString::fromLatin1(nome));
        if (!w) qFatal("control %s missing", nome);
        return w;
    }

private slots:
    void initTestCase() {
        // The order matters: the tables must exist before the connection below inserts into them,
        // and the report templates must be in place before a window prints.
        Fixture::azzera();
        Schema::CreaArchivi();
        Report::copiaModelliMancanti();
        c = std::make_unique<Connessione>(Archivio());
        // An UPDATE, so it relies on a company row being there already. The name is looked for
        // later in the printed page.
        c->esegui(QStringLiteral("UPDATE Societa SET Nome = 'Calzature Rossi di Prova'"));
        // The insertion order fixes the codes: the first Rossi gets 1, Bianchi 2, the second Rossi
        // 3. The controlli test expects "1" and "2" literally.
        const qint64 rossi = fornitore(QStringLiteral("Rossi"));
        const qint64 bianchi = fornitore(QStringLiteral("Bianchi"));
        const qint64 rossiBis = fornitore(QStringLiteral("Rossi"));
        // A size and a season containing double quotes, so that choosing them shows whether the
        // value survives being put into the report's selection.
        c->esegui(QStringLiteral("INSERT INTO TAG (Taglia) VALUES ('4\"2')"));
        c->esegui(QStringLiteral("INSERT INTO Stagione (Stagione) VALUES ('Saldi \"extra\"')"));
        // The pieces decide which list a product falls in: 0 is sold out, 1 is running out, 2 or
        // more is just in stock. With 0, 1, 5, 2, 3 and 1 pieces, two products are running out and
        // five are in stock. The codes rise in this order, and colonneStrette and
        // elencoSuPiuPagine rely on "Senza F" having the highest when they delete what they added.
        prodotto(QStringLiteral("Esaurito A"), 0, rossi, QStringLiteral("42"));
        prodotto(QStringLiteral("Ultimo B"), 1, rossi, QStringLiteral("42"));
        prodotto(QStringLiteral("Scorta C"), 5, bianchi, QStringLiteral("40"),
                 QStringLiteral("Tutto l'anno"), QStringLiteral("2025"));
        prodotto(QStringLiteral("Virgolette D"), 2, rossi, QStringLiteral("4\"2"),
                 QStringLiteral("Saldi \"extra\""));
        prodotto(QStringLiteral("Omonimo E"), 3, rossiBis, QStringLiteral("42"),
                 QStringLiteral("Tutto l'anno"), QStringLiteral("2025"));
        prodotto(QStringLiteral("Senza F"), 1, 0, QStringLiteral("40"),
                 QStringLiteral("Tutto l'anno"), QStringLiteral("2025"));
    }
    void cleanupTestCase() { c.reset(); }
    // Qt Test calls this after every test function and after each data row, so the scripted
    // dialogs are checked case by case.
    void cleanup() { VERIFICA_DIALOGHI(); }

    // Three prints in one run use ~temp0.tmp, ~temp01.tmp and ~temp02.tmp (a cancelled
    // printer dialog then uses ~temp03.tmp, and copies nothing); opening the window again
    // deletes them. Runs first: the counter belongs to the whole program.
    void temporanei() {
        {
            // The inner scope destroys this window before the files are listed, which shows that
            // the copies outlive the window that made them and go away when the next one opens.
            Stampa s;
            controllo<QRadioButton>(s, "ElencoNumeriTaglie")->click();
            for (int i = 0; i < 3; ++i) {
                const auto v = stampa(s, uscita.filePath(QStringLiteral("t.pdf")));
                QVERIFY(v->vista);
            }
            // A refused printer still uses up a number. That is why three files are found below
            // and yet the next name is ~temp04.tmp, not ~temp03.tmp.
            Fixture::dialoghi().answerPrinter(false);
            s.findChild<QAction*>(QStringLiteral("ID_Stampa"))->trigger();
        }
        const QStringList attesi = {QStringLiteral("~temp0.tmp"), QStringLiteral("~temp01.tmp"),
                                    QStringLiteral("~temp02.tmp")};
        QCOMPARE(
            QDir(Fixture::cartella()).entryList({QStringLiteral("*.tmp")}, QDir::Files, QDir::Name),
            attesi);
        QCOMPARE(Stampa::prossimoTemporaneo(), QStringLiteral("~temp04.tmp"));
        // A file the program did not create itself: opening the window clears whatever matches
        // *.tmp in the folder, not just its own numbered copies. The template 04.rpt must survive
        // that.
        QFile altro(fileProgramma(QStringLiteral("vecchio.TMP.tmp")));
        QVERIFY(altro.open(QIODevice::WriteOnly));
        altro.close();
        Stampa s;
        QVERIFY(
            QDir(Fixture::cartella()).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());
        QVERIFY(QFile::exists(fileProgramma(QStringLiteral("04.rpt"))));
    }

    void elenchi_data() {
        QTest::addColumn<QString>("opzione");
        QTest::addColumn<QString>("fornitore");  // chosen surname, "" none
        QTest::addColumn<QString>("taglia");
        QTest::addColumn<QString>("titolo");
        // The order of the names counts, since elenchi compares the printed codes as a sequence.
        QTest::addColumn<QStringList>("prodotti");

        QTest::newRow("nessuna giacenza")
            << "NessunaGiacenza"
            << ""
            << ""
            << "Elenco prodotti: ESAURITI." << QStringList{QStringLiteral("Esaurito A")};
        // One piece left is the case to catch: "Virgolette D" with 2 and "Esaurito A" with 0 both
        // stay out.
        QTest::newRow("in esaurimento")
            << "InEsaurimento"
            << ""
            << ""
            << "Elenco prodotti: IN ESAURIMENTO."
            << QStringList{QStringLiteral("Ultimo B"), QStringLiteral("Senza F")};
        QTest::newRow("elenco completo")
            << "ElencoCompleto"
            << ""
            << ""
            << "Elenco prodotti: ELENCO COMPLETO"
            << QStringList{QStringLiteral("Esaurito A"), QStringLiteral("Ultimo B"),
                           QStringLiteral("Scorta C"),   QStringLiteral("Virgolette D"),
                           QStringLiteral("Omonimo E"),  QStringLiteral("Senza F")};
        QTest::newRow("presenti in magazzino")
            << "PresentiInMagazzino"
            << ""
            << ""
            << "Elenco prodotti: IN MAGAZZINO"
            << QStringList{QStringLiteral("Ultimo B"), QStringLiteral("Scorta C"),
                           QStringLiteral("Virgolette D"), QStringLiteral("Omonimo E"),
                           QStringLiteral("Senza F")};
        // Two suppliers share the surname: the first one's products only.
        QTest::newRow("fornitore e taglia")
            << "ElencoPerNumeroTaglia"
            << "Rossi"
            << "42"
            << "Elenco prodotti: ROSSI. TAGLIA n.42"
            << QStringList{QStringLiteral("Esaurito A"), QStringLiteral("Ultimo B")};
        // Without a size, the title loses its "TAGLIA" part and the supplier's products of all
        // sizes appear, so "Virgolette D" joins the two of size 42. "Omonimo E" stays out, as it
        // belongs to the second Rossi.
        QTest::newRow("fornitore senza taglia")
            << "ElencoPerNumeroTaglia"
            << "Rossi"
            << ""
            << "Elenco prodotti: ROSSI"
            << QStringList{QStringLiteral("Esaurito A"), QStringLiteral("Ultimo B"),
                           QStringLiteral("Virgolette D")};
        QTest::newRow("taglia con virgolette") << "ElencoPerNumeroTaglia"
                                               << "Rossi"
                                               << "4\"2"
                                               << "Elenco prodotti: ROSSI. TAGLIA n.4\"2"
                                               << QStringList{QStringLiteral("Virgolette D")};
    }
    void elenchi() {
        QFETCH(QString, opzione);
        QFETCH(QString, fornitore);
        QFETCH(QString, taglia);
        QFETCH(QString, titolo);
        QFETCH(QStringList, prodotti);
        Stampa s;
        s.show();
        controllo<QRadioButton>(s, qPrintable(opzione))->click();
        if (!fornitore.isEmpty()) {
            auto* f = controllo<QComboBox>(s, "Fornitore");
            // The data gives a surname that two suppliers share, so the choice by text cannot tell
            // them apart; the expected products show which of the two the window took.
            f->setCurrentIndex(f->findText(fornitore));
        }
        if (!taglia.isEmpty()) {
            auto* t = controllo<QComboBox>(s, "Taglia");
            t->setCurrentIndex(t->findText(taglia));
            // findText gives -1 for a text not in the list. This stops the row here if the size
            // was not found, instead of printing a list without a size filter.
            QVERIFY(t->currentIndex() > 0);
        }
        const QString pdf = uscita.filePath(QStringLiteral("elenco.pdf"));
        const auto vista = stampa(s, pdf);
        QVERIFY(vista->vista);
        QCOMPARE(vista->titolo,
                 QStringLiteral("Calzoria - Anteprima di Stampa...(CTRL+PgDn o CTRL+PgUp per "
                                "scorrere le pagine)"));
        QVERIFY(vista->massimizzata);
        // The longest list here has six products, which fit on one page. Lists that break over
        // pages are covered by elencoSuPiuPagine.
        QCOMPARE(vista->pagine, 1);
        const QString testo = testoPdf(pdf);
        QVERIFY2(testo.contains(titolo), qPrintable(testo));
        QVERIFY(testo.contains(QStringLiteral("Calzature Rossi di Prova")));
        QVERIFY(testo.contains(QStringLiteral("15/12/2026")));
        QVERIFY(testo.contains(QStringLiteral("Pagina 1")));
        QList<qint64> attesi;
        for (const QString& p : prodotti) attesi << codici.value(p);
        // Comparing the whole sequence of codes catches missing, extra, repeated and misplaced
        // rows at once; the titles alone would not.
        QCOMPARE(codiciStampati(testo), attesi);
        QVERIFY(testo.contains(QStringLiteral("Prodotti: %1").arg(prodotti.size())));
    }

    // Total pieces per supplier of one season and year, the season holding quotes.
    void totalePezzi() {
        Stampa s;
        controllo<QRadioButton>(s, "TotalePezzi")->click();
        auto* stagione = controllo<QComboBox>(s, "Stagione");
        // This season holds an apostrophe, the one chosen further down holds double quotes, so
        // both kinds of quote pass through the selection.
        stagione->setCurrentIndex(stagione->findText(QStringLiteral("Tutto l'anno")));
        auto* giu = controllo<QToolButton>(s, "AnnoGiu");
        // The year box starts at 2026, and one step down reaches the year of products C, E and F.
        giu->click();
        QCOMPARE(controllo<QLineEdit>(s, "Anno")->text(), QStringLiteral("2025"));
        const QString pdf = uscita.filePath(QStringLiteral("totale.pdf"));
        QVERIFY(stampa(s, pdf)->vista);
        const QString testo = testoPdf(pdf);
        QVERIFY2(testo.contains(
                     QStringLiteral("Elenco totale pezzi stagione: Tutto l'anno - Anno; 2025.")),
                 qPrintable(testo));
        // Bianchi 5 pieces, the second Rossi 3, no supplier 1; nothing of other seasons.
        const QRegularExpression bianchi(
            QStringLiteral("Fornitore: Bianchi\\s+Prodotti: 1\\s+Totale pezzi: 5"));
        QVERIFY2(bianchi.match(testo).hasMatch(), qPrintable(testo));
        QVERIFY(
            QRegularExpression(QStringLiteral("Fornitore: Rossi\\s+Prodotti: 1\\s+Totale pezzi: 3"))
                .match(testo)
                .hasMatch());
        QVERIFY(QRegularExpression(
                    QStringLiteral("Fornitore: \\(nessuno\\)\\s+Prodotti: 1\\s+Totale pezzi: 1"))
                    .match(testo)
                    .hasMatch());
        // The grand total of the three groups: 1 + 1 + 1 products and 5 + 3 + 1 = 9 pieces.
        QVERIFY(QRegularExpression(QStringLiteral("Prodotti: 3\\s+Totale pezzi: 9"))
                    .match(testo)
                    .hasMatch());

        stagione->setCurrentIndex(stagione->findText(QStringLiteral("Saldi \"extra\"")));
        // Back up to 2026, where the season with quotes has one product, "Virgolette D" with 2
        // pieces. The second print goes to the same PDF, so the file has to be read again.
        controllo<QToolButton>(s, "AnnoSu")->click();
        QVERIFY(stampa(s, pdf)->vista);
        QVERIFY(
            QRegularExpression(QStringLiteral("Fornitore: Rossi\\s+Prodotti: 1\\s+Totale pezzi: 2"))
                .match(testoPdf(pdf))
                .hasMatch());
    }

    // The size list holds every size of the list.
    void taglie() {
        // Counted from the table rather than written as a number, since the table holds more sizes
        // than the one added in initTestCase. "XXL", checked below, is one of those.
        const qint64 n = c->valore(QStringLiteral("SELECT count(*) FROM TAG")).toLongLong();
        Stampa s;
        controllo<QRadioButton>(s, "ElencoNumeriTaglie")->click();
        const QString pdf = uscita.filePath(QStringLiteral("taglie.pdf"));
        QVERIFY(stampa(s, pdf)->vista);
        const QString testo = testoPdf(pdf);
        QVERIFY2(testo.contains(QStringLiteral("Numeri e taglie: %1").arg(n)), qPrintable(testo));
        QVERIFY(testo.contains(QStringLiteral("4\"2")));
        QVERIFY(testo.contains(QStringLiteral("XXL")));
    }

    // A list that needs a choice not made says so, and prints nothing: "Totale pezzi" without
    // a season, "Elenco per Numero/Taglia" without a supplier.
    void datiMancanti_data() {
        QTest::addColumn<QString>("opzione");
        QTest::addColumn<QString>("testo");
        QTest::newRow("stagione") << "TotalePezzi"
                                  << "Inserire prima tutti i dati di ricerca. Grazie.";
        QTest::newRow("fornitore")
            << "ElencoPerNumeroTaglia"
            << "Scegliere prima il fornitore dall'elenco \"Fornitore/Marca\". Grazie.";
    }
    void datiMancanti() {
        QFETCH(QString, opzione);
        QFETCH(QString, testo);
        Stampa s;
        controllo<QRadioButton>(s, qPrintable(opzione))->click();
        // The printer is accepted on purpose, so that a cancelled choice cannot be the reason why
        // no preview appears.
        Fixture::dialoghi().answerPrinter(true);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        auto vista = catturaAnteprima(uscita.filePath(QStringLiteral("no.pdf")));
        s.findChild<QAction*>(QStringLiteral("ID_Stampa"))->trigger();
        vista->smetti = true;
        QVERIFY(!vista->vista);
        QCOMPARE(Fixture::dialoghi().lastText(), testo);
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Exclamation);
    }

    void annullata() {
        Stampa s;
        // Counted after the window is built, because opening it deletes the temporary files left
        // by earlier tests. Counted before, the number could differ without the cancelled print
        // having done anything.
        const int prima = QDir(Fixture::cartella()).entryList({QStringLiteral("*.tmp")}).size();
        Fixture::dialoghi().answerPrinter(false);
        auto vista = catturaAnteprima(uscita.filePath(QStringLiteral("no.pdf")));
        s.findChild<QAction*>(QStringLiteral("ID_Stampa"))->trigger();
        vista->smetti = true;
        QVERIFY(!vista->vista);
        QCOMPARE(QDir(Fixture::cartella()).entryList({QStringLiteral("*.tmp")}).size(), prima);
    }

    // A damaged template is refused with its error, and nothing is shown.
    void modelloDanneggiato() {
        const QString percorso = fileProgramma(QStringLiteral("04.rpt"));
        // The good template is set aside under another name, so the window finds the damaged one
        // at the usual path.
        QFile::rename(percorso, percorso + QStringLiteral(".buono"));
        {
            // The block closes the file before printing starts, so the three lines are on disk
            // when the template is read. The error must point to the third, the column line.
            QFile f(percorso);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("calzoria-modello 1\ntabella Prodotti\ncolonna Prodotti.codice \"C\"\n");
        }
        Stampa s;
        Fixture::dialoghi().answerPrinter(true);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        auto vista = catturaAnteprima(uscita.filePath(QStringLiteral("no.pdf")));
        s.findChild<QAction*>(QStringLiteral("ID_Stampa"))->trigger();
        vista->smetti = true;
        // The template is put back before the checks, because a failing QVERIFY leaves the
        // function at once and later tests would print with the damaged file. The removal comes
        // first since QFile::rename does not overwrite an existing file.
        QFile::remove(percorso);
        QFile::rename(percorso + QStringLiteral(".buono"), percorso);
        QVERIFY(!vista->vista);
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
        QVERIFY2(
            Fixture::dialoghi().lastText().contains(QStringLiteral("è danneggiato alla riga 3")),
            qPrintable(Fixture::dialoghi().lastText()));
    }

    // "Stampa Elenco Prodotti" opens the window modal, centred, and releases it on closing.
    void dalMenu() {
        MDIForm1 m;
        m.show();
        bool vista = false;
        // Queued before the menu command, because that call does not return while the modal window
        // is open: the timer fires inside the window's own event loop, inspects it and closes it.
        // One pixel of difference is allowed for rounding when the window is centred.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* s = qobject_cast<Stampa*>(w); s && s->isVisible()) {
                    vista =
                        s->isModal() && qAbs(s->geometry().center().x() -
                                             s->screen()->availableGeometry().center().x()) <= 1;
                    s->findChild<QAction*>(QStringLiteral("ID_Uscita"))->trigger();
                }
        });
        m.Esegui(QStringLiteral("ID_StampeRiepilogative"));
        QVERIFY(vista);
        // The window must be gone from the main form's children, not merely hidden, or each use of
        // the menu would leave one behind.
        QVERIFY(m.findChildren<Stampa*>().isEmpty());
    }

    // The printer is chosen once: the preview's own "print" sends the list there (here a PDF
    // file) without a second printer dialog, and closes.
    void stampaDallAnteprima() {
        Stampa s;
        controllo<QRadioButton>(s, "ElencoCompleto")->click();
        const QString pdf = uscita.filePath(QStringLiteral("dallanteprima.pdf"));
        // A PDF left from before could otherwise satisfy the checks even if nothing were printed.
        QFile::remove(pdf);
        Fixture::dialoghi().answerPrinter(true, [pdf](QPrinter& p) { p.setOutputFileName(pdf); });
        bool stampata = false;
        bool secondaScelta = false;
        QTimer sorveglia;
        // The preview blocks inside trigger(), so a repeating timer plays the user. It also
        // rejects a second printer dialog, recording that it appeared, since an open one would
        // hold up the test.
        QObject::connect(&sorveglia, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* d = qobject_cast<QPrintDialog*>(w); d && d->isVisible()) {
                    secondaScelta = true;
                    d->reject();
                }
                auto* a = qobject_cast<QPrintPreviewDialog*>(w);
                if (!a || !a->isVisible() || stampata) continue;
                // Set before the button is triggered, because printing may process events and let
                // the timer fire again; the flag keeps the button from being pressed twice.
                stampata = true;
                // What the user clicks: the preview's print button.
                auto* azione = a->findChild<QAction*>(QStringLiteral("StampaDaAnteprima"));
                if (azione) azione->trigger();
                // A fallback that lets trigger() return when the preview is still open, for
                // instance because the button was not found.
                if (a->isVisible()) a->reject();
            }
        });
        sorveglia.start(10);
        s.findChild<QAction*>(QStringLiteral("ID_Stampa"))->trigger();
        sorveglia.stop();
        QVERIFY(stampata);
        QVERIFY(!secondaScelta);
        const QString testo = testoPdf(pdf);
        QVERIFY2(testo.contains(QStringLiteral("Elenco prodotti: ELENCO COMPLETO")),
                 qPrintable(testo));
        QCOMPARE(codiciStampati(testo).size(), codici.size());
    }

    // The report printer dialog offers a PDF file among its printers.
    void pdfTraLeStampanti() {
        // The real dialog is wanted here, so the test calls QtInteraction itself instead of the
        // scripted answers of the fixture.
        QtInteraction finestre;
        QPrinter stampante(QPrinter::HighResolution);
        const QString pdf = uscita.filePath(QStringLiteral("scelto.pdf"));
        bool offerto = false;
        // Registered before the dialog is opened, since chooseReportPrinter blocks until it is
        // closed. A QVERIFY in here leaves just the lambda, which is why "offerto" is checked
        // again in the test body.
        Controlli::suModale([&](QWidget* dialogo) {
            auto* stampanti = dialogo->findChild<QComboBox*>(QStringLiteral("printers"));
            QVERIFY(stampanti);
            for (int i = 0; i < stampanti->count(); ++i)
                if (stampanti->itemText(i).contains(QStringLiteral("PDF"))) {
                    stampanti->setCurrentIndex(i);
                    offerto = true;
                }
            QVERIFY(offerto);
            auto* file = dialogo->findChild<QLineEdit*>(QStringLiteral("filename"));
            QVERIFY(file);
            file->setText(pdf);
            static_cast<QDialog*>(dialogo)->accept();
        });
        QVERIFY(finestre.chooseReportPrinter(nullptr, stampante));
        QVERIFY(offerto);
        QCOMPARE(stampante.outputFormat(), QPrinter::PdfFormat);
        QCOMPARE(stampante.outputFileName(), pdf);
    }

    // Columns fit what they print: texts wider than their column go on over more lines, so
    // that suppliers, brands and descriptions that begin alike read apart; a runaway text
    // stops after a few lines.
    void colonneStrette() {
        const QStringList cognomi = {
            QStringLiteral("Calzaturificio Ambrosiano"), QStringLiteral("Calzaturificio Brenta"),
            QStringLiteral("Calzaturificio Cusiano"), QStringLiteral("Calzaturificio Dolomiti"),
            QStringLiteral("Calzaturificio Elbano")};
        // A copy to restore later, so that the map again matches the six products that remain in
        // the table.
        const QHash<QString, qint64> prima = codici;
        for (const QString& cognome : cognomi) {
            const qint64 f = fornitore(cognome);
            // The part after the first space, such as "Brenta" from "Calzaturificio Brenta". It
            // ends the supplier, the brand and the description alike, so it is lost if any of the
            // three is cut short.
            const QString parte = cognome.section(QLatin1Char(' '), 1);
            prodotto(QStringLiteral("Stivaletto in pelle scamosciata con fibbia ") + parte, 1, f,
                     QStringLiteral("41"));
            c->esegui(QStringLiteral("UPDATE Prodotti SET marca = ? WHERE codice = ?"),
                      {QStringLiteral("Manifattura Italiana ") + parte,
                       codici.value(QStringLiteral("Stivaletto in pelle scamosciata con fibbia ") +
                                    parte)});
        }
        // Far longer than the few lines a row may take, so it must end in an ellipsis instead of
        // filling pages.
        prodotto(QString(10000, QLatin1Char('x')), 1, 0, QStringLiteral("41"));
        Stampa s;
        controllo<QRadioButton>(s, "ElencoCompleto")->click();
        const QString pdf = uscita.filePath(QStringLiteral("strette.pdf"));
        const auto vista = stampa(s, pdf);
        // Cleaned up before the checks, so a failure cannot leave rows behind. Later tests depend
        // on it: elencoSuPiuPagine expects exactly 156 products, and controlli expects three
        // entries in the supplier list.
        c->esegui(QStringLiteral("DELETE FROM Prodotti WHERE codice > ?"),
                  {codici.value(QStringLiteral("Senza F"))});
        c->esegui(QStringLiteral("DELETE FROM Incaricati WHERE Cognome LIKE 'Calzaturificio%'"));
        codici = prima;
        QVERIFY(vista->vista);
        QCOMPARE(vista->pagine, 1);
        const QString testo = testoPdf(pdf);
        for (const QString& cognome : cognomi) {
            const QString parte = cognome.section(QLatin1Char(' '), 1);
            // Supplier, brand and description each show the word that tells them apart.
            QVERIFY2(testo.count(parte) >= 3, qPrintable(parte + QLatin1Char('\n') + testo));
        }
        QVERIFY(!testo.contains(QStringLiteral("Calzaturifici…")));
        QVERIFY(testo.contains(QStringLiteral("xxx…")));
        // The six products of initTestCase, the five with long names and the runaway one.
        QCOMPARE(codiciStampati(testo).size(), 12);
    }

    // A list over many pages prints every product once, in order: the row that opens a new
    // page stands under the headings, not in their place.
    void elencoSuPiuPagine() {
        const QHash<QString, qint64> prima = codici;
        QList<qint64> attesi;
        // Listed by hand because a QHash has no useful order, while the printed list is compared
        // in sequence.
        for (const QString& p : {QStringLiteral("Esaurito A"), QStringLiteral("Ultimo B"),
                                 QStringLiteral("Scorta C"), QStringLiteral("Virgolette D"),
                                 QStringLiteral("Omonimo E"), QStringLiteral("Senza F")})
            attesi << codici.value(p);
        for (int i = 0; i < 150; ++i) {
            // Every third row over two lines, so that rows of both heights open pages.
            const QString descrizione =
                i % 3 ? QStringLiteral("Sandalo %1").arg(i)
                      : QStringLiteral("Stivaletto in pelle scamosciata con fibbia e tacco %1")
                            .arg(i);
            prodotto(descrizione, 1, 0, QStringLiteral("41"));
            attesi << codici.value(descrizione);
        }
        Stampa s;
        controllo<QRadioButton>(s, "ElencoCompleto")->click();
        const QString pdf = uscita.filePath(QStringLiteral("pagine.pdf"));
        const auto vista = stampa(s, pdf);
        c->esegui(QStringLiteral("DELETE FROM Prodotti WHERE codice > ?"),
                  {codici.value(QStringLiteral("Senza F"))});
        codici = prima;
        QVERIFY(vista->vista);
        QVERIFY(vista->pagine >= 3);
        const QString testo = testoPdf(pdf);
        QCOMPARE(codiciStampati(testo), attesi);
        static const QRegularExpression intestazione(QStringLiteral("^\\s*Codice\\s+Descrizione"),
                                                     QRegularExpression::MultilineOption);
        // One heading line per page: fewer would mean a row took the heading's place, more that it
        // was repeated within a page.
        QCOMPARE(testo.count(intestazione), vista->pagine);
        QVERIFY(testo.contains(QStringLiteral("Prodotti: 156")));
    }

    void controlli() {
        Stampa s;
        // Shown so that the visibility check on the supplier code box means something: in a window
        // not yet shown, every child reports itself as not visible.
        s.show();
        QCOMPARE(s.windowTitle(), QStringLiteral("Stampa Elenco prodotti per..."));
        QVERIFY(s.isModal());
        QVERIFY(!(s.windowFlags() & Qt::WindowCloseButtonHint));
        // The option a new window starts with, and so the list printed by the tests that trigger
        // the action without choosing one.
        QVERIFY(controllo<QRadioButton>(s, "InEsaurimento")->isChecked());
        auto* fornitore = controllo<QComboBox>(s, "Fornitore");
        auto* taglia = controllo<QComboBox>(s, "Taglia");
        QVERIFY(!fornitore->isEnabled() && !taglia->isEnabled());
        controllo<QRadioButton>(s, "ElencoPerNumeroTaglia")->click();
        QVERIFY(fornitore->isEnabled() && taglia->isEnabled());
        controllo<QRadioButton>(s, "TotalePezzi")->click();
        QVERIFY(fornitore->isEnabled() && taglia->isEnabled());
        controllo<QRadioButton>(s, "ElencoCompleto")->click();
        QVERIFY(!fornitore->isEnabled() && !taglia->isEnabled());

        // The hidden box follows the surname: the first supplier of that name.
        auto* codice = controllo<QLineEdit>(s, "CodiceFornitore");
        QVERIFY(!codice->isVisible());
        QVERIFY(codice->text().isEmpty());
        // Setting the index from code works although the list is disabled at this point, and the
        // code box still follows it.
        fornitore->setCurrentIndex(fornitore->findText(QStringLiteral("Bianchi")));
        QCOMPARE(codice->text(), QStringLiteral("2"));
        fornitore->setCurrentIndex(fornitore->findText(QStringLiteral("Rossi")));
        QCOMPARE(codice->text(), QStringLiteral("1"));
        QCOMPARE(fornitore->count(), 3);

        // The year moves freely past any four-digit year.
        auto* anno = controllo<QLineEdit>(s, "Anno");
        QVERIFY(anno->isReadOnly());
        QCOMPARE(anno->text(), QStringLiteral("2026"));
        // Read-only stops typing, not setText, so the test can start from any year. Two steps down
        // from 1 pass through 0 to -1, and one step up from 9999 gives 10000: neither end is
        // clamped.
        anno->setText(QStringLiteral("1"));
        controllo<QToolButton>(s, "AnnoGiu")->click();
        controllo<QToolButton>(s, "AnnoGiu")->click();
        QCOMPARE(anno->text(), QStringLiteral("-1"));
        anno->setText(QStringLiteral("9999"));
        controllo<QToolButton>(s, "AnnoSu")->click();
        QCOMPARE(anno->text(), QStringLiteral("10000"));

        s.findChild<QAction*>(QStringLiteral("ID_Uscita"))->trigger();
        QVERIFY(!s.isVisible());
    }
};

CALZORIA_TEST_MAIN(TestStampa)
#include "tst_stampa.moc"
