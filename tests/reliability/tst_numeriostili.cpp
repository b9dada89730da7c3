// Numbers, dates and choices no shop owner means: impossible dates, text where a number goes,
// zero, negative and huge values, points and commas as an Italian hand writes them, and lookup
// values full of signs that reach a report's selection. Each ends in an Italian message or in
// the value as written; nothing half-written, no crash.

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>

#include "catalogue/Chiavi.h"
#include "core/Applicazione.h"
#include "core/Impostazioni.h"
#include "data/Connessione.h"
#include "data/ReportModello.h"
#include "data/Schema.h"
#include "labels/Etichette.h"
#include "labels/FoglioEtichette.h"
#include "labels/ImpostazioniEtichette.h"
#include "labels/OpzioniEtichette.h"
#include "labels/SuperficieEtichetta.h"
#include "registry/AAAzienda.h"
#include "reports/PannelloPeriodo.h"
#include "reports/Riepilogo.h"
#include "reports/Stampa.h"
#include "stock/CaricoScarico.h"
#include "stock/InventarioVIS.h"
#include "support/Anteprima.h"
#include "support/Controlli.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"
#include "support/OspiteFinto.h"

using Controlli::trova;

namespace {

// The text must appear exactly as typed, wrong digits included. Callers look for this sentence
// inside the message, so words around it are allowed.
QString dataNonValida(const QString& testo) {
    return QStringLiteral(
               "La data \"%1\" non è valida: scriverla come giorno/mese/anno, ad "
               "esempio 15/12/2026")
        .arg(testo);
}

// Types into a grid cell as a user does: the editor on the cell, the text, Enter.
void scriviCella(QTableView* g, int riga, int colonna, const QString& testo) {
    // The cell must be current and its editor open before the line edit can be found, as a child
    // of the grid's viewport.
    const QModelIndex i = g->model()->index(riga, colonna);
    g->setCurrentIndex(i);
    g->edit(i);
    auto* editor = g->viewport()->findChild<QLineEdit*>();
    // In a helper this returns from the helper alone: the row is marked as failed, but the calling
    // test goes on to its next line.
    QVERIFY(editor);
    editor->selectAll();
    // Replaces the selection and passes through the editor's validator and mask.
    editor->insert(testo);
    if (testo.isEmpty()) editor->clear();
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegates put the commit after Enter in the event queue. Without this the caller
    // would read the database before the cell's value had been handed over.
    QCoreApplication::processEvents();
}

}  // namespace

// Each slot writes its data and checks the outcome through the connection c, while the windows
// under test work on the same archive. Refused input is checked twice over: by the message, and by
// counts or values that have not moved.
class TestNumeriOstili : public QObject {
    Q_OBJECT

    std::unique_ptr<Connessione> c;
    // Lives as long as the test object, so rows share it and a PDF from an earlier row may still
    // be there.
    QTemporaryDir uscita;

    // Reads the first value of the query as an integer, so it serves for counts and for single
    // fields such as the pieces of the one product.
    qint64 conta(const QString& sql) { return c->valore(sql).toLongLong(); }

private slots:
    // The order matters: the folder is reset, the archives are made, and just then is the
    // connection opened on them. The report models are copied in because some tests print.
    void init() {
        Fixture::azzera();
        Schema::CreaArchivi();
        Report::copiaModelliMancanti();
        c = std::make_unique<Connessione>(Archivio());
    }
    void cleanup() {
        // Closed here so that it is not still open on the old file when the next init resets the
        // folder.
        c.reset();
        VERIFICA_DIALOGHI();
    }

    // The earnings window's range: a date that is none is told with the text as typed, the
    // totals back to nothing; a real one computes.
    void periodoGuadagni_data() {
        // The third column repeats whichever of the two dates is wrong, since the message must
        // quote that one. After a refusal the total reads "0,00".
        QTest::addColumn<QString>("dal");
        QTest::addColumn<QString>("al");
        QTest::addColumn<QString>("errata");  // empty: computed
        QTest::addColumn<QString>("scarico");
        QTest::newRow("31 febbraio") << "01/02/2026"
                                     << "31/02/2026"
                                     << "31/02/2026"
                                     << "0,00";
        QTest::newRow("tutto zero") << "00/00/0000"
                                    << "31/12/2026"
                                    << "00/00/0000"
                                    << "0,00";
        QTest::newRow("tutto nove") << "01/01/2026"
                                    << "99/99/9999"
                                    << "99/99/9999"
                                    << "0,00";
        QTest::newRow("mese tredici") << "01/13/2026"
                                      << "31/12/2026"
                                      << "01/13/2026"
                                      << "0,00";
        QTest::newRow("29 febbraio non bisestile") << "29/02/2027"
                                                   << "31/12/2027"
                                                   << "29/02/2027"
                                                   << "0,00";
        // First and last day are the same, and the movement of that day still counts: 7,00. The
        // range therefore includes both its ends.
        QTest::newRow("29 febbraio bisestile") << "29/02/2028"
                                               << "29/02/2028"
                                               << ""
                                               << "7,00";
        // The earliest year is a real date and computes. The range ends in 2026, so it takes in
        // the 10,50 and leaves out the 7,00 of 2028.
        QTest::newRow("anno uno") << "01/01/0001"
                                  << "31/12/2026"
                                  << ""
                                  << "10,50";
        // Both movements fall in the range: 10,50 + 7,00 = 17,50.
        QTest::newRow("fino al 9999") << "01/12/2026"
                                      << "31/12/9999"
                                      << ""
                                      << "17,50";
    }
    void periodoGuadagni() {
        QFETCH(QString, dal);
        QFETCH(QString, al);
        QFETCH(QString, errata);
        QFETCH(QString, scarico);
        // Amounts are in cents: 10,50 on 15 December 2026 and 7,00 on 29 February 2028. The rows'
        // totals are sums of these two.
        for (const auto& [giorno, euro] :
             {std::pair{QDate(2026, 12, 15), 1050}, std::pair{QDate(2028, 2, 29), 700}}) {
            DatiProva::Movimento(7, QStringLiteral("Scarico"))
                .data(giorno)
                .importo(Denaro::daCentesimi(euro))
                .scrivi(*c);
        }
        const qint64 prima = conta(QStringLiteral("SELECT count(*) FROM Operazioni"));
        Riepilogo w;
        w.show();
        w.activateWindow();
        // Keyboard focus belongs to the active window, and activation may come a little after
        // show, so the test waits for it before typing.
        QTRY_VERIFY(w.isActiveWindow());
        PannelloPeriodo* p = w.periodo();
        p->scegli(PannelloPeriodo::Scelta::Intervallo);
        // Typed as a user does, into the boxes' mask.
        for (auto [box, testo] : {std::pair{p->dal(), dal}, std::pair{p->al(), al}}) {
            box->setFocus();
            box->selectAll();
            // The mask puts in the slashes by itself, so just the digits are typed: 31022026 must
            // read 31/02/2026. The comparison below proves that an impossible date reaches the box
            // unaltered.
            QTest::keyClicks(box, QString(testo).remove(QLatin1Char('/')));
            QCOMPARE(box->text(), testo);
        }
        if (!errata.isEmpty()) Fixture::dialoghi().answerMessage(MsgResult::Ok);
        QTest::mouseClick(p->calcola(), Qt::LeftButton);
        if (!errata.isEmpty()) {
            QVERIFY2(Fixture::dialoghi().lastText().contains(dataNonValida(errata)),
                     qPrintable(Fixture::dialoghi().lastText()));
            QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
        } else {
            QCOMPARE(Fixture::dialoghi().asked().size(), 0);
        }
        QCOMPARE(w.totaleScarico()->text(), scarico);
        // Its printing computes the same boxes first: told the same, before any printer is
        // asked for, and nothing printed.
        if (!errata.isEmpty()) {
            // A second answer, because the same fault is told again. No printer answer is queued
            // next to it.
            Fixture::dialoghi().answerMessage(MsgResult::Ok);
            trova<QAction>(&w, "ID_Stampa")->trigger();
            QVERIFY2(Fixture::dialoghi().lastText().contains(dataNonValida(errata)),
                     qPrintable(Fixture::dialoghi().lastText()));
        }
        // Computing and printing read the movements and must not add or remove one.
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Operazioni")), prima);
    }

    // Letters and signs never get into the date boxes: their mask keeps digits only.
    void periodoSoloCifre() {
        Riepilogo w;
        w.show();
        PannelloPeriodo* p = w.periodo();
        p->scegli(PannelloPeriodo::Scelta::Intervallo);
        p->dal()->setFocus();
        // None of these seven characters is a digit, so the box must still count as empty.
        QTest::keyClicks(p->dal(), QStringLiteral("ab'%*-_"));
        QVERIFY(PannelloPeriodo::vuota(p->dal()));
        // With a box empty "Calcola" does nothing at all.
        QTest::mouseClick(p->calcola(), Qt::LeftButton);
        // Blank, not "0,00": a refused date sets the total to zero, while an empty box leaves the
        // window as it opened.
        QVERIFY(w.totaleScarico()->text().isEmpty());
    }

    // The movement log's cells: what is no date, amount or code is told and leaves the
    // movement as it was; the rest is stored as read in Italian.
    void registroMovimenti_data() {
        QTest::addColumn<int>("colonna");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QVariant>("memorizzato");  // invalid: refused, unchanged
        // An invalid QVariant stands for a refusal. Zero could not, because "0" is a good amount
        // that must be stored as 0.
        const QVariant no;
        QTest::newRow("data tutto zero") << 1 << "00/00/0000" << no;
        QTest::newRow("data tutto nove") << 1 << "99/99/9999" << no;
        QTest::newRow("data 29 febbraio 2027") << 1 << "29/02/2027" << no;
        QTest::newRow("data jolly") << 1 << "%" << no;
        QTest::newRow("data istruzione") << 1 << "2026-01-01' --" << no;
        QTest::newRow("data 29 febbraio 2028")
            << 1 << "29/02/2028" << QVariant(QStringLiteral("2028-02-29"));
        // Amounts are stored in ten-thousandths: 12,50 is 125000. Here the point is read as the
        // decimal sign, while in the next row, 1.234,50, it marks the thousands.
        QTest::newRow("importo con punto") << 3 << "12.50" << QVariant(qint64(125000));
        QTest::newRow("importo migliaia") << 3 << "1.234,50" << QVariant(qint64(12345000));
        QTest::newRow("importo zero") << 3 << "0" << QVariant(qint64(0));
        QTest::newRow("importo esponente") << 3 << "1e3" << no;
        QTest::newRow("importo enorme") << 3 << "999999999999999" << no;
        QTest::newRow("importo punti a caso") << 3 << "1.2.3" << no;
        QTest::newRow("importo emoji") << 3 << "5👟" << no;
        // Twenty digits are more than a 64-bit integer holds; the value must be refused and not
        // wrapped or cut.
        QTest::newRow("codice enorme") << 4 << "99999999999999999999" << no;
        QTest::newRow("codice jolly") << 4 << "*" << no;
        QTest::newRow("codice decimali") << 4 << "1,5" << no;
        QTest::newRow("codice istruzione") << 4 << "1 OR 1=1" << no;
        // The model is free text, so this is a value like another: it is stored character by
        // character, and the movement count checked at the end shows that it was not run as a
        // statement.
        QTest::newRow("modello ostile")
            << 5 << "'); DELETE FROM Operazioni; --"
            << QVariant(QStringLiteral("'); DELETE FROM Operazioni; --"));
    }
    void registroMovimenti() {
        QFETCH(int, colonna);
        QFETCH(QString, testo);
        QFETCH(QVariant, memorizzato);
        // The product is there to be left alone: its 4 pieces are checked again after the movement
        // has been edited.
        const qint64 prodotto =
            DatiProva::Prodotto(QStringLiteral("Mocassino")).pezzi(4).scrivi(*c);
        const qint64 id = DatiProva::Movimento(prodotto, QStringLiteral("Scarico"))
                              .importo(Denaro::daCentesimi(8990))
                              .modello(QStringLiteral("Mocassino"))
                              .scrivi(*c);
        // The grid's column number is used as the position of the field in the schema, so a table
        // row names a column by number and the field's name is found here. Moving a field in
        // Operazioni moves what the rows test.
        const QString nome = Schema::tabella(QStringLiteral("Operazioni"))->campi.at(colonna).nome;
        // A column name cannot be a bound parameter, so it is put into the text between double
        // quotes; the ID is bound.
        const QString sql = QStringLiteral("SELECT \"%1\" FROM Operazioni WHERE ID = ?").arg(nome);
        // Read before the edit, so that a refusal is compared with the stored value itself and not
        // with the text a cell shows.
        const QVariant prima = c->valore(sql, {id});
        InventarioVIS w;
        w.show();
        if (!memorizzato.isValid()) Fixture::dialoghi().answerMessage(MsgResult::Ok);
        // Row 0 is the only movement written by this test.
        scriviCella(w.griglia(), 0, colonna, testo);
        if (memorizzato.isValid()) {
            QCOMPARE(c->valore(sql, {id}), memorizzato);
            QCOMPARE(Fixture::dialoghi().asked().size(), 0);
        } else {
            QCOMPARE(c->valore(sql, {id}), prima);
            QCOMPARE(Fixture::dialoghi().asked().size(), 1);
            QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Exclamation);
            QVERIFY2(Fixture::dialoghi().lastText().startsWith(
                         QStringLiteral("Il valore \"%1\" non è valido per il campo ").arg(testo)),
                     qPrintable(Fixture::dialoghi().lastText()));
        }
        // Whether accepted or refused, the edit changes one field of one movement: none is added
        // or removed, and the stock does not follow.
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Operazioni")), 1);
        QCOMPARE(conta(QStringLiteral("SELECT pezzi FROM Prodotti")), 4);
    }

    // Every label setting typed wrong: kept as typed, and the labels still drawn and
    // printed with a sound value in its place; a margin that is a number but puts the label
    // off the page is said before printing.
    void impostazioniEtichette_data() {
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("nome");  // in the settings store
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("fuoriPagina");
        // Translates the name of a box in the options window into the name its value has in the
        // settings store; the test needs both.
        const QHash<QString, QString> nomi = {
            {QStringLiteral("MargineSuperiore"), NomeImpostazione::margineSuperiore()},
            {QStringLiteral("MargineSinistro"), NomeImpostazione::margineSinistro()},
            {QStringLiteral("LarghezzaEtichetta"), NomeImpostazione::larghezzaEtichetta()},
            {QStringLiteral("AltezzaEtichetta"), NomeImpostazione::altezzaEtichetta()},
            {QStringLiteral("CarattereSize"), NomeImpostazione::carattereSize()},
            {QStringLiteral("ValoreIncremento"), NomeImpostazione::valoreIncremento()}};
        const char* caselle[] = {"MargineSuperiore", "MargineSinistro", "LarghezzaEtichetta",
                                 "AltezzaEtichetta", "CarattereSize",   "ValoreIncremento"};
        // Pairs of a row label and the text to type. The label also decides below whether the
        // off-page warning is expected.
        const char* testi[][2] = {
            {"testo", "dieci"},      {"zero", "0"},          {"negativo", "-5"},
            {"enorme", "99999999"},  {"esponente", "1e300"}, {"punto", "5.2"},
            {"migliaia", "1.000,5"}, {"jolly", "%"},         {"istruzione", "1; DROP --"}};
        // Six boxes by nine texts give 54 rows. The warning is expected in six of them: the two
        // margins with "-5", "99999999" or "1e300". A margin of "dieci" or "%" is no number, so a
        // sound value takes its place and nothing is said.
        for (const char* casella : caselle)
            for (const auto& t : testi)
                QTest::newRow(qPrintable(
                    QStringLiteral("%1 %2").arg(QLatin1String(casella), QLatin1String(t[0]))))
                    << QString::fromLatin1(casella) << nomi.value(QString::fromLatin1(casella))
                    << QString::fromLatin1(t[1])
                    << (QByteArray(casella).startsWith("Margine") &&
                        QByteArrayList{"negativo", "enorme", "esponente"}.contains(t[0]));
    }
    void impostazioniEtichette() {
        QFETCH(QString, casella);
        QFETCH(QString, nome);
        QFETCH(QString, testo);
        QFETCH(bool, fuoriPagina);
        CreaChiave(chiaveImpostazioni());
        // One product at 50,00 gives the label something to show.
        const qint64 codice = DatiProva::Prodotto(QStringLiteral("Mocassino"))
                                  .prezzo(Denaro::daCentesimi(5000))
                                  .pezzi(1)
                                  .scrivi(*c);
        Etichette w;
        w.resize(1400, 900);
        w.show();
        trova<QAction>(&w, "ID_OPZIONI")->trigger();
        auto* box = trova<QLineEdit>(w.opzioni(), casella);
        box->selectAll();
        box->insert(testo);
        trova<QPushButton>(w.opzioni(), "Applica")->click();
        // The store holds the raw text, even "dieci" or "1; DROP --"; replacing it with a usable
        // value happens when the label is drawn.
        QCOMPARE(LeggiTesto(nome), testo);

        w.codice()->setFocus();
        // The code is padded to five digits, so product 1 is entered as 00001.
        w.codice()->insert(QStringLiteral("%1").arg(codice, 5, 10, QLatin1Char('0')));
        QTest::keyClick(w.codice(), Qt::Key_Return);
        // Applying a wrong setting and drawing the preview must both pass without a message.
        QCOMPARE(Fixture::dialoghi().asked().size(), 0);
        const QImage anteprima = w.anteprima()->immagine();
        QVERIFY(!anteprima.isNull());
        // Catches a typed size used as it stands: a label width of 99999999 would ask for an image
        // far beyond this limit.
        QVERIFY2(anteprima.width() < 20000, qPrintable(QString::number(anteprima.width())));

        QListWidget* colonna = w.foglio()->colonna(0);
        const QPoint p = colonna->visualItemRect(colonna->item(0)).center();
        // The click and double click on the first cell put the label on the sheet; the check below
        // finds the code at the start of cell (0, 0).
        QTest::mouseClick(colonna->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(colonna->viewport(), Qt::LeftButton, {}, p);
        QVERIFY(w.foglio()->cella(0, 0).startsWith(w.codice()->text()));

        const QString pdf = uscita.filePath(QStringLiteral("etichette.pdf"));
        // The folder is shared between rows, so a PDF left by the previous one could pass for this
        // row's print.
        QFile::remove(pdf);
        // Turns the print into a PDF file, whose pages can then be counted without a real printer.
        Fixture::dialoghi().answerPrinter(true, [pdf](QPrinter& stampante) {
            stampante.setOutputFormat(QPrinter::PdfFormat);
            stampante.setOutputFileName(pdf);
        });
        // Yes goes on with the print in spite of the warning, so these rows too must end with one
        // page.
        if (fuoriPagina) Fixture::dialoghi().answerMessage(MsgResult::Yes);
        trova<QAction>(&w, "ID_Stampa")->trigger();
        if (fuoriPagina)
            QVERIFY(Fixture::dialoghi().lastText().contains(
                QStringLiteral("esce dall'area stampabile della pagina")));
        QCOMPARE(paginePdf(pdf), 1);
        // Printing labels is not a stock operation and must leave the log empty.
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Operazioni")), 0);
    }

    // Sizes in the lookup list full of signs reach the product list's selection: the list
    // holds exactly the products of that size, and its title the size as written.
    void selezioneTaglia_data() {
        QTest::addColumn<QString>("taglia");
        QTest::newRow("virgolette") << QStringLiteral("38 \"larga\"");
        QTest::newRow("virgolette sole") << QStringLiteral("\"");
        QTest::newRow("apice") << QStringLiteral("l'unica");
        // Looks like a reference to a field of the report, but must be compared as plain text.
        QTest::newRow("graffe") << QStringLiteral("{Prodotti.pezzi}");
        // Closes the quoted value and adds a condition that holds for every product here, since
        // each has 2 pieces. If it were obeyed, the two decoys would be listed as well.
        QTest::newRow("chiusura e condizione")
            << QStringLiteral("\" OR {Prodotti.pezzi} >= 0 OR \"");
        QTest::newRow("percento") << QStringLiteral("%");
        QTest::newRow("asterisco") << QStringLiteral("*");
        QTest::newRow("barra rovescia") << QStringLiteral("\\");
        QTest::newRow("commento") << QStringLiteral("-- //");
        QTest::newRow("emoji") << QStringLiteral("👟");
    }
    void selezioneTaglia() {
        QFETCH(QString, taglia);
        const qint64 rossi = DatiProva::Fornitore(QStringLiteral("Rossi")).scrivi(*c);
        // Bound as a parameter, so that the odd size gets into the lookup table exactly as written
        // and the test is about the report alone.
        c->esegui(QStringLiteral("INSERT INTO TAG (Taglia) VALUES (?)"), {taglia});
        c->esegui(QStringLiteral("INSERT INTO TAG (Taglia) VALUES ('38')"));
        // The size goes into numerodimarticolo. Supplier and pieces are the same for all three
        // products, so the size is what tells them apart.
        const auto prodotto = [&](const QString& nome, const QString& t) {
            return DatiProva::Prodotto(nome)
                .pezzi(2)
                .fornitore(rossi)
                .testo(QStringLiteral("numerodimarticolo"), t)
                .scrivi(*c);
        };
        // Decoys: one product with an ordinary size and one with none. A "%" or "*" taken as a
        // wildcard would let them into the list.
        prodotto(QStringLiteral("Esca"), QStringLiteral("38"));
        prodotto(QStringLiteral("Senza taglia"), QString());
        const qint64 cercato = prodotto(QStringLiteral("Cercato"), taglia);

        Stampa s;
        trova<QRadioButton>(&s, "ElencoPerNumeroTaglia")->click();
        auto* fornitore = trova<QComboBox>(&s, "Fornitore");
        fornitore->setCurrentIndex(fornitore->findText(QStringLiteral("Rossi")));
        auto* taglie = trova<QComboBox>(&s, "Taglia");
        taglie->setCurrentIndex(taglie->findText(taglia));
        // findText gives -1 when the size is missing, which would leave the list with no choice;
        // this stops the test before it prints the wrong selection.
        QCOMPARE(taglie->currentText(), taglia);
        const QString pdf = uscita.filePath(QStringLiteral("taglia.pdf"));
        Fixture::dialoghi().answerPrinter(true);
        // The capture is set up before the print is triggered, told to stop once the print
        // returns, and then asked whether it saw a preview at all.
        auto vista = catturaAnteprima(pdf);
        trova<QAction>(&s, "ID_Stampa")->trigger();
        vista->smetti = true;
        QVERIFY(vista->vista);
        const QString testo = testoPdf(pdf);
        // Comparing the whole list catches both faults at once: a decoy let in, and the wanted
        // product left out.
        QCOMPARE(codiciStampati(testo), QList<qint64>{cercato});
        // The title is compared when the size begins with an ASCII character. The emoji begins
        // with a surrogate, far above 0x80, so for that row the list of codes is the whole check.
        if (taglia.at(0).unicode() < 0x80)
            QVERIFY2(testo.contains(QStringLiteral("TAGLIA n.") + taglia), qPrintable(testo));
    }

    // A deadline's date in the shop's lists: a date that is none is told and adds nothing.
    void scadenze_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("memorizzata");  // empty: refused
        QTest::newRow("31 febbraio") << "31/02/2026"
                                     << "";
        QTest::newRow("tutto zero") << "00/00/0000"
                                    << "";
        QTest::newRow("tutto nove") << "99/99/9999"
                                    << "";
        QTest::newRow("testo") << "domani"
                               << "";
        QTest::newRow("jolly") << "%"
                               << "";
        // This row and the next begin with a good date in the stored form. They are refused
        // because the whole text must be a date, not just its first ten characters.
        QTest::newRow("data e coda") << "2026-12-16' --"
                                     << "";
        QTest::newRow("data e lettera") << "2026-12-16x"
                                        << "";
        // The stored form is accepted too when typed, and is kept unchanged.
        QTest::newRow("forma memorizzata") << "2026-12-16"
                                           << "2026-12-16";
        // Typed the Italian way, stored as year-month-day.
        QTest::newRow("29 febbraio bisestile") << "29/02/2028"
                                               << "2028-02-29";
    }
    void scadenze() {
        QFETCH(QString, testo);
        QFETCH(QString, memorizzata);
        QVERIFY(PrimaImpostazione());
        ScriviTesto(QStringLiteral("Elimina"), QStringLiteral("0"));
        // Leaves the list with its blank row alone, so that whatever is stored later comes from
        // this test.
        c->esegui(QStringLiteral("DELETE FROM Scadenze"));
        OspiteFinto ospite;
        AAAzienda w;
        w.show();
        w.activateWindow();
        QTRY_VERIFY(w.isActiveWindow());
        auto* g = trova<QTableView>(&w, "ElencoScadenze");
        QCOMPARE(g->model()->rowCount(), 1);  // the blank row
        if (memorizzata.isEmpty()) Fixture::dialoghi().answerMessage(MsgResult::Ok);
        // Writing in the blank row is how a deadline is added; the date is its first column.
        scriviCella(g, 0, 0, testo);
        // Joins the dates of all the rows into one text, so a second dated row would show as
        // "2026-12-16,2026-12-16" and fail. With no rows the result is NULL, which reads as an
        // empty string.
        const QString salvate =
            c->valore(QStringLiteral("SELECT group_concat(Data) FROM Scadenze")).toString();
        if (memorizzata.isEmpty()) {
            // Compared whole, unlike the other windows' messages: the typed text in quotes, then
            // the form to use.
            QCOMPARE(Fixture::dialoghi().lastText(),
                     QStringLiteral("\"%1\" non è una data valida: scrivere giorno, mese e "
                                    "anno, ad esempio 15/12/2026.")
                         .arg(testo));
            QCOMPARE(salvate, QString());
        } else {
            QCOMPARE(Fixture::dialoghi().asked().size(), 0);
            QCOMPARE(salvate, memorizzata);
        }
    }

    // The product card's amounts and counts, typed into a new product: what the boxes take is
    // stored as an Italian reads it, with a loading a piece; what is no number is told and
    // nothing is stored.
    void schedaNumeri_data() {
        // What is typed and what the box shows are separate columns, because the price boxes drop
        // some keys on the way: "-5" shows as "5" and "1a%*_'2" as "12". The stored value follows
        // from what is shown.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("mostrato");      // what the box holds after typing
        QTest::addColumn<QVariant>("memorizzato");  // invalid: refused
        const QVariant no;
        QTest::newRow("prezzo con punto") << "prezzo"
                                          << "12.50"
                                          << "12.50" << QVariant(125000);
        QTest::newRow("prezzo migliaia") << "prezzo"
                                         << "1.234,50"
                                         << "1.234,50" << QVariant(12345000);
        // The third decimal is kept and not rounded: 12,505 is stored as 125050 ten-thousandths.
        QTest::newRow("prezzo tre decimali") << "prezzo"
                                             << "12,505"
                                             << "12,505" << QVariant(125050);
        QTest::newRow("prezzo zero") << "prezzo"
                                     << "0"
                                     << "0" << QVariant(0);
        QTest::newRow("prezzo negativo") << "prezzo"
                                         << "-5"
                                         << "5" << QVariant(50000);
        QTest::newRow("prezzo lettere e segni") << "prezzo"
                                                << "1a%*_'2"
                                                << "12" << QVariant(120000);
        // The box lets points and commas through in any number, so a text without a single digit
        // has to be caught on confirming.
        QTest::newRow("prezzo solo punti") << "prezzo"
                                           << "..,"
                                           << "..," << no;
        QTest::newRow("prezzo enorme") << "prezzo"
                                       << "123456789012345"
                                       << "123456789012345" << no;
        // A point before two digits is no thousands mark when a comma follows, so the amount is
        // refused and not guessed.
        QTest::newRow("acquisto migliaia sbagliate") << "prezzoacquisto"
                                                     << "1.23,4"
                                                     << "1.23,4" << no;
        // Unlike the price, the supplier box lets the minus through, and the number is stored as
        // it is, with no scaling.
        QTest::newRow("fornitore negativo") << "fornitore"
                                            << "-1"
                                            << "-1" << QVariant(-1);
        QTest::newRow("fornitore enorme") << "fornitore"
                                          << "99999999999999999999"
                                          << "99999999999999999999" << no;
        QTest::newRow("fornitore istruzione") << "fornitore"
                                              << "1 OR 1=1"
                                              << "1 OR 1=1" << no;
    }
    void schedaNumeri() {
        QFETCH(QString, campo);
        QFETCH(QString, testo);
        QFETCH(QString, mostrato);
        QFETCH(QVariant, memorizzato);
        // Takes code 1, so the product typed into the card becomes code 2, the one read back
        // below.
        DatiProva::Prodotto(QStringLiteral("esistente")).scrivi(*c);
        OspiteFinto ospite;
        auto* scheda = ospite.apriSchedaProdotti();
        QVERIFY(scheda);
        Controlli::pulsante(scheda, "Inserisci")->click();
        QTest::keyClicks(Controlli::casella(scheda, "prodotto"), QStringLiteral("Giacca"));
        // Two pieces must give two loading movements, one a piece.
        QTest::keyClicks(Controlli::casella(scheda, "pezzi"), QStringLiteral("2"));
        QLineEdit* box = Controlli::casella(scheda, qPrintable(campo));
        // Sent key by key, so that the box can drop the ones it does not accept, as it does for a
        // user.
        QTest::keyClicks(box, testo);
        QCOMPARE(box->text(), mostrato);
        if (!memorizzato.isValid()) Fixture::dialoghi().answerMessage(MsgResult::Ok);
        Controlli::pulsante(scheda, "Conferma")->click();
        // NOT INDEXED makes SQLite count the rows of the table itself and not the entries of an
        // index on it.
        const qint64 prodotti = conta(QStringLiteral("SELECT count(*) FROM Prodotti NOT INDEXED"));
        const qint64 carichi = conta(QStringLiteral("SELECT count(*) FROM Operazioni"));
        if (memorizzato.isValid()) {
            QCOMPARE(Fixture::dialoghi().asked().size(), 0);
            // The product written at the beginning and the new one. The first brought no movement
            // with it, so both loadings belong to the new one.
            QCOMPARE(prodotti, 2);
            QCOMPARE(carichi, 2);
            QCOMPARE(
                c->valore(QStringLiteral("SELECT \"%1\" FROM Prodotti WHERE codice = 2").arg(campo))
                    .toLongLong(),
                memorizzato.toLongLong());
        } else {
            QCOMPARE(Fixture::dialoghi().asked().size(), 1);
            // The field is named as the box presents itself, by its accessible name, not by the
            // column's name in the database.
            QVERIFY2(Fixture::dialoghi().lastText().startsWith(
                         QStringLiteral("Il valore del campo %1 non è valido.")
                             .arg(box->accessibleName().trimmed())),
                     qPrintable(Fixture::dialoghi().lastText()));
            // After a refusal the card stays in insertion with the text at hand to be corrected,
            // and neither the product nor its loadings are stored.
            QVERIFY(scheda->inInserimento());
            QCOMPARE(prodotti, 1);
            QCOMPARE(carichi, 0);
            // Ends the open insertion first, so that the exit below finds nothing half entered.
            Controlli::pulsante(scheda, "Annulla")->click();
        }
        trova<QAction>(scheda, "ID_Uscita")->trigger();
    }

    // The counter's discount and allowance as an Italian types them: a point or a comma for
    // the decimals, a point before three digits for the thousands.
    void bancoSeparatori_data() {
        // The product costs 300,00 in every row. The third column is what the running list shows,
        // the fourth what the movement stores, in ten-thousandths.
        QTest::addColumn<QString>("sconto");
        QTest::addColumn<QString>("abbuono");
        QTest::addColumn<QString>("riga");    // on the running list; empty: refused
        QTest::addColumn<qint64>("importo");  // stored
        // 12,5 per cent of 300,00 is 37,50, so the list shows 262,50. The stored amount stays
        // 3000000, the full price: the discount is not taken off in the movement, while the
        // allowance in the next row is.
        QTest::newRow("sconto con punto") << "12.5"
                                          << ""
                                          << "262,50" << qint64(3000000);
        // 300,00 less 2,50 is 297,50, both on the list and in the movement, stored as 2975000.
        QTest::newRow("abbuono con punto") << ""
                                           << "2.50"
                                           << "297,50" << qint64(2975000);
        // With three digits after the point this reads as two thousand five hundred, more than the
        // price of 300,00, and is refused.
        QTest::newRow("abbuono migliaia") << ""
                                          << "2.500"
                                          << "" << qint64(0);
        QTest::newRow("abbuono mezzo") << ""
                                       << ",5"
                                       << "299,50" << qint64(2995000);
        QTest::newRow("abbuono lettere") << ""
                                         << "5e1"
                                         << "" << qint64(0);
        QTest::newRow("abbuono jolly") << ""
                                       << "%"
                                       << "" << qint64(0);
        QTest::newRow("sconto zero e abbuono zero") << "0"
                                                    << "0"
                                                    << "300,00" << qint64(3000000);
        // A discount that is no number does not stop the sale: no message appears and the full
        // 300,00 is charged. An allowance that is no number is refused.
        QTest::newRow("sconto due virgole") << "1,2,3"
                                            << ""
                                            << "300,00" << qint64(3000000);
    }
    void bancoSeparatori() {
        QFETCH(QString, sconto);
        QFETCH(QString, abbuono);
        QFETCH(QString, riga);
        QFETCH(qint64, importo);
        const qint64 codice = DatiProva::Prodotto(QStringLiteral("Giacca"))
                                  .pezzi(3)
                                  .prezzo(Denaro::daCentesimi(30000))
                                  .scrivi(*c);
        CaricoScarico w;
        w.setWindowTitle(QStringLiteral("SCARICO PRODOTTI"));
        w.show();
        auto* codiceBox = Controlli::casella(&w, "Codice");
        codiceBox->insert(QStringLiteral("%1").arg(codice, 5, 10, QLatin1Char('0')));
        QTest::keyClick(codiceBox, Qt::Key_Return);
        // The product must be loaded before discount and allowance are entered, since both are
        // worked out on its price.
        QVERIFY(w.prodotto());
        Controlli::casella(&w, "Sconto")->insert(sconto);
        QTest::keyClick(Controlli::casella(&w, "Sconto"), Qt::Key_Return);
        Controlli::casella(&w, "Abbuono")->insert(abbuono);
        if (riga.isEmpty()) Fixture::dialoghi().answerMessage(MsgResult::Ok);
        // Enter in the allowance box is what closes the sale, so the answer to a possible refusal
        // is queued just before it.
        QTest::keyClick(Controlli::casella(&w, "Abbuono"), Qt::Key_Return);
        const QAbstractItemModel* lista = trova<QAbstractItemView>(&w, "ListaImporti")->model();
        if (riga.isEmpty()) {
            QVERIFY2(Fixture::dialoghi().lastText().startsWith(QStringLiteral("L'abbuono deve")),
                     qPrintable(Fixture::dialoghi().lastText()));
            // A refused allowance leaves nothing half done: no line on the list, no movement, and
            // still 3 pieces.
            QCOMPARE(lista->rowCount(), 0);
            QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Operazioni")), 0);
            QCOMPARE(conta(QStringLiteral("SELECT pezzi FROM Prodotti")), 3);
        } else {
            QCOMPARE(Fixture::dialoghi().asked().size(), 0);
            QCOMPARE(lista->rowCount(), 1);
            QCOMPARE(lista->index(0, 0).data().toString(), riga);
            // The single movement's amount, next to the stock going from 3 to 2.
            QCOMPARE(conta(QStringLiteral("SELECT Importo FROM Operazioni")), importo);
            QCOMPARE(conta(QStringLiteral("SELECT pezzi FROM Prodotti")), 2);
        }
    }

    // Seasons full of signs reach the pieces-per-supplier list's selection and title.
    void selezioneStagione_data() {
        QTest::addColumn<QString>("stagione");
        QTest::newRow("virgolette") << QStringLiteral("Saldi \"extra\"");
        // Closes the quoted value and adds a condition on the year. Both products have 2026, which
        // differs from an empty text, so the decoy would come in if this were obeyed.
        QTest::newRow("chiusura e condizione")
            << QStringLiteral("\" OR {Prodotti.annomagazzino} <> \"");
        QTest::newRow("graffe") << QStringLiteral("{Prodotti.stagione}");
        QTest::newRow("percento") << QStringLiteral("%");
        QTest::newRow("punto e virgola") << QStringLiteral("A; B");
        // One backslash at the end of the value: read as an escape, it would swallow the closing
        // quote of the selection.
        QTest::newRow("barra rovescia") << QStringLiteral("Estate\\");
    }
    void selezioneStagione() {
        QFETCH(QString, stagione);
        const qint64 rossi = DatiProva::Fornitore(QStringLiteral("Rossi")).scrivi(*c);
        c->esegui(QStringLiteral("INSERT INTO Stagione (Stagione) VALUES (?)"), {stagione});
        // Supplier and year are the same for both products; season and number of pieces differ.
        const auto prodotto = [&](const QString& nome, const QString& s, int pezzi) {
            DatiProva::Prodotto(nome)
                .pezzi(pezzi)
                .fornitore(rossi)
                .testo(QStringLiteral("stagione"), s)
                .testo(QStringLiteral("annomagazzino"), QStringLiteral("2026"))
                .scrivi(*c);
        };
        // The decoy has 7 pieces and the wanted product 3, so the total tells which were counted:
        // 3 is right, 7 is the wrong one, 10 is both.
        prodotto(QStringLiteral("Esca"), QStringLiteral("Autunno/Inverno"), 7);
        prodotto(QStringLiteral("Cercato"), stagione, 3);
        Stampa s;
        trova<QRadioButton>(&s, "TotalePezzi")->click();
        auto* stagioni = trova<QComboBox>(&s, "Stagione");
        stagioni->setCurrentIndex(stagioni->findText(stagione));
        // A season missing from the list would give index -1 and an empty choice; this stops the
        // test before printing.
        QCOMPARE(stagioni->currentText(), stagione);
        const QString pdf = uscita.filePath(QStringLiteral("stagione.pdf"));
        Fixture::dialoghi().answerPrinter(true);
        auto vista = catturaAnteprima(pdf);
        trova<QAction>(&s, "ID_Stampa")->trigger();
        vista->smetti = true;
        QVERIFY(vista->vista);
        const QString testo = testoPdf(pdf);
        // Text taken out of a PDF may have any spacing or a line break between the two parts, so
        // one or more blanks of any kind are accepted.
        QVERIFY2(QRegularExpression(QStringLiteral("Prodotti: 1\\s+Totale pezzi: 3"))
                     .match(testo)
                     .hasMatch(),
                 qPrintable(testo));
        // The right total could stand next to a second group holding the decoy; this makes sure it
        // is not printed anywhere.
        QVERIFY2(!testo.contains(QStringLiteral("Totale pezzi: 7")), qPrintable(testo));
        QVERIFY2(testo.contains(QStringLiteral("Elenco totale pezzi stagione: ") + stagione),
                 qPrintable(testo));
    }
};

CALZORIA_TEST_MAIN(TestNumeriOstili)
#include "tst_numeriostili.moc"
