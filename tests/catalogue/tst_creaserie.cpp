/*
 * Drives the card's "Crea serie" dialog through its widgets and checks what a run writes: one
 * product for each size and colour with pieces, and one load movement for each piece. Each test
 * starts from a fresh archive holding one supplier and one model product, opens the product card
 * in a fake host, and works on the modal dialog from inside a callback. Answers to message boxes
 * are queued before the click that raises them. Results are then read back from the dialog's
 * widgets, the tables, the card and, in the fullest test, the printed label sheet.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "catalogue/Chiavi.h"
#include "catalogue/CreaSerie.h"
#include "core/Applicazione.h"
#include "core/Formato.h"
#include "core/Impostazioni.h"
#include "data/Connessione.h"
#include "data/Schema.h"
#include "labels/ComandiEtichette.h"
#include "labels/Etichette.h"
#include "labels/FoglioEtichette.h"
#include "support/CodiciABarre.h"
#include "support/Controlli.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"
#include "support/OspiteFinto.h"

using namespace Controlli;

namespace {

// Ticks the values in a list of the dialog (and unticks the others when solo).
void spunta(QWidget* dialogo, const char* lista, const QStringList& valori, bool solo = false) {
    // Values are matched on the exact text of the entry, and one that is not in the list is passed
    // over in silence. Without solo the ticks already there stay, so the card's own colour remains
    // part of the run.
    auto* l = trova<QListWidget>(dialogo, lista);
    for (int i = 0; i < l->count(); ++i) {
        QListWidgetItem* voce = l->item(i);
        if (valori.contains(voce->text()))
            voce->setCheckState(Qt::Checked);
        else if (solo)
            voce->setCheckState(Qt::Unchecked);
    }
}

// Cuts a text at each bar, so "Blu S|Blu L" gives two entries. It is read as UTF-8, as the
// literals in the tests are.
QStringList lista(const char* valori) {
    return QString::fromUtf8(valori).split(QLatin1Char('|'));
}

// The box of one size in one colour, found by its object name: size S in Nero is "Pezzi|S|Nero".
// The box exists only while both are ticked in the lists, so look it up again after changing the
// ticks.
QSpinBox* cella(QWidget* dialogo, const QString& taglia, const QString& colore) {
    return trova<QSpinBox>(dialogo, QStringLiteral("Pezzi|%1|%2").arg(taglia, colore));
}

}  // namespace

// Qt Test runs the private slots as tests, with init before and cleanup after each one, and again
// for each row of a _data slot. Helpers stay outside that section, or they would be taken for
// tests.
class TestCreaSerie : public QObject {
    Q_OBJECT

    std::unique_ptr<Connessione> c;
    // Declared after the connection, so it is destroyed first even if cleanup has not run.
    std::unique_ptr<OspiteFinto> ospite;
    qint64 origine = 0;

    // First value of the query as a whole number; the values fill the question marks of the
    // statement in order.
    qint64 conta(const QString& sql, const QVariantList& valori = {}) {
        return c->valore(sql, valori).toLongLong();
    }

    // Opens the product card in a new host, replacing the one of an earlier call. The label
    // commands are registered before the card opens, so that a run can go on to the label sheet.
    Chiavi* apri() {
        ospite = std::make_unique<OspiteFinto>();
        registraComandiEtichette(ospite->registro(), *ospite);
        return ospite->apriSchedaProdotti();
    }

    // Runs the steps on the run's dialog, opened from the card's "Crea serie".
    void suSerie(Chiavi* scheda, std::function<void(QWidget*)> passi) {
        // Set only when the steps have come to their end. If the dialog does not open, or has
        // another name, it stays false and the check after the click fails, where the test would
        // otherwise pass with nothing tried.
        bool fatto = false;
        // Armed before the click, because the click does not return until the modal dialog is
        // closed. A failed check inside a lambda leaves only that lambda: the test is marked as
        // failed but its caller goes on.
        suModale([&](QWidget* dialogo) {
            QCOMPARE(dialogo->objectName(), QStringLiteral("CreaSerie"));
            passi(dialogo);
            fatto = true;
        });
        // The steps run inside this call, so they must end with the dialog closed, by a run that
        // succeeds or by "Annulla".
        pulsante(scheda, "CreaSerie")->click();
        QVERIFY(fatto);
    }

private slots:
    // The order matters: the tables come before the connection's first write, and the supplier
    // before the product that refers to it as number 1. The product gets code 1, so the first run
    // in a test creates codes from 00002.
    void init() {
        Fixture::azzera();
        Schema::CreaArchivi();
        c = std::make_unique<Connessione>(Archivio());
        DatiProva::Fornitore(QStringLiteral("ROSSI SRL")).scrivi(*c);
        // The model the runs start from: a polo, red, size M, two pieces.
        origine = DatiProva::Prodotto(QStringLiteral("Polo piquet"))
                      .prezzo(Denaro::daEuro(30))
                      .prezzoAcquisto(Denaro::daEuro(15))
                      .pezzi(2)
                      .fornitore(1)
                      .testo(QStringLiteral("categoria"), QStringLiteral("Polo"))
                      .testo(QStringLiteral("destinazione"), QStringLiteral("Uomo"))
                      .testo(QStringLiteral("marca"), QStringLiteral("Senza marca"))
                      .testo(QStringLiteral("stagione"), QStringLiteral("Primavera/Estate"))
                      .testo(QStringLiteral("annomagazzino"), QStringLiteral("2026"))
                      .testo(QStringLiteral("colore"), QStringLiteral("Rosso"))
                      .testo(QStringLiteral("numerodimarticolo"), QStringLiteral("M"))
                      .testo(QStringLiteral("codiceprodfornitore"), QStringLiteral("PO123"))
                      .scrivi(*c);
    }
    // Taken down in the reverse order of building: the host with its windows first, then the
    // connection, and the check on the dialogs last, when no window is left to raise one.
    void cleanup() {
        ospite.reset();
        c.reset();
        VERIFICA_DIALOGHI();
    }

    // The run the shop asks for: three sizes in two colours, two pieces each, in one go, and
    // a label for each piece, printed and read back.
    void treTaglieDueColori() {
        Chiavi* scheda = apri();
        QVERIFY(scheda);
        // An edit still on the card goes into the run: the product is stored first.
        auto* note = trova<QPlainTextEdit>(scheda, QStringLiteral("note"));
        // The keys go to the note as a user would type them, so the card holds an unsaved change
        // when the button is pressed.
        note->setFocus();
        QTest::keyClicks(note, QStringLiteral("Cotone"));
        // The answer to the question about the labels, which comes only after the products are
        // made; it has to be queued now because the click on "CreaProdotti" raises it at once.
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        suSerie(scheda, [&](QWidget* d) {
            QVERIFY(etichetta(d, "Modello").contains(QStringLiteral("Polo piquet")));
            QVERIFY(etichetta(d, "Modello").contains(QStringLiteral("1 (ROSSI SRL)")));
            // The card's own colour is ticked to start with.
            QCOMPARE(trova<QTableWidget>(d, "Griglia")->rowCount(), 0);
            // No size is ticked at the start, not even the card's M, which is why the grid had no
            // rows. Rosso is already ticked, so adding Blu gives two colours.
            spunta(d, "TAGLIE", {QStringLiteral("S"), QStringLiteral("L"), QStringLiteral("XL")});
            spunta(d, "COLORI", {QStringLiteral("Blu")});
            auto* griglia = trova<QTableWidget>(d, "Griglia");
            QCOMPARE(griglia->rowCount(), 3);
            // Column 0 stands before the colours, so two colours make three columns and the first
            // colour is at index 1.
            QCOMPARE(griglia->columnCount(), 3);
            QCOMPARE(griglia->horizontalHeaderItem(1)->text(), QStringLiteral("Blu"));
            QCOMPARE(griglia->horizontalHeaderItem(2)->text(), QStringLiteral("Rosso"));
            QCOMPARE(griglia->verticalHeaderItem(0)->text(), QStringLiteral("S"));
            QCOMPARE(griglia->verticalHeaderItem(2)->text(), QStringLiteral("XL"));
            trova<QSpinBox>(d, "PezziPerTutte")->setValue(2);
            pulsante(d, "ApplicaATutte")->click();
            // Three sizes in two colours make 6 products, and 2 pieces in each make 12 pieces and
            // as many labels.
            QCOMPARE(
                etichetta(d, "Riepilogo"),
                QStringLiteral("Prodotti da creare: 6    Pezzi da caricare (ed etichette): 12"));
            pulsante(d, "CreaProdotti")->click();
        });
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Question);
        // Code 1 is the model, so six new products take the codes from 2 to 7.
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("Sono stati creati 6 prodotti (codici da 00002 a 00007) e caricati "
                                "12 pezzi.\n\nSi desidera mettere le 12 etichette nel foglio delle "
                                "etichette?"));

        // Colour by colour, each in the order of its sizes; every other attribute as stored
        // on the card, the supplier's article code left out as the memory leaves it.
        QSqlQuery q = c->esegui(QStringLiteral(
            "SELECT codice, colore, numerodimarticolo, pezzi, note, categoria, annomagazzino, "
            "prezzoacquisto, prezzo, prodotto, destinazione, marca, fornitore, stagione, "
            "codiceprodfornitore FROM Prodotti WHERE codice > 1 ORDER BY codice"));
        // Blu comes before Rosso although Rosso was ticked first: the order is that of the grid's
        // columns, not of the ticks.
        const QStringList attese = lista("Blu S|Blu L|Blu XL|Rosso S|Rosso L|Rosso XL");
        for (const QString& attesa : attese) {
            QVERIFY(q.next());
            // The index passed to value() is the place in the SELECT list above, from 0 for codice
            // to 14 for codiceprodfornitore. A column put in the middle of that list shifts the
            // numbers below.
            QCOMPARE(q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString(), attesa);
            QCOMPARE(q.value(3).toLongLong(), 2);
            QCOMPARE(q.value(4).toString(), QStringLiteral("Cotone"));
            QCOMPARE(q.value(5).toString(), QStringLiteral("Polo"));
            QCOMPARE(q.value(6).toString(), QStringLiteral("2026"));
            // Amounts are stored in ten-thousandths of a euro: 15 euro is 150000 and the price of
            // 30 euro is 300000.
            QCOMPARE(q.value(7).toLongLong(), 150000);
            QCOMPARE(q.value(8).toLongLong(), 300000);
            QCOMPARE(q.value(9).toString(), QStringLiteral("Polo piquet"));
            QCOMPARE(q.value(10).toString(), QStringLiteral("Uomo"));
            QCOMPARE(q.value(11).toString(), QStringLiteral("Senza marca"));
            QCOMPARE(q.value(12).toLongLong(), 1);
            QCOMPARE(q.value(13).toString(), QStringLiteral("Primavera/Estate"));
            QVERIFY(q.value(14).isNull());
            // A load is one movement for each piece, at the cost of one piece: 2 pieces give two
            // records of 150000, not one of 300000.
            QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Operazioni WHERE Codice = ? AND "
                                          "Tipo = 'Carico' AND Data = '2026-12-15' AND Importo = "
                                          "150000 AND Modello = 'Polo piquet' AND Costo = 150000"),
                           {q.value(0)}),
                     2);
        }
        QVERIFY(!q.next());
        // Six products by two pieces. The model adds none, since the test data writes its 2 pieces
        // straight into the product without a movement.
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Operazioni")), 12);
        QCOMPARE(conta(QStringLiteral("SELECT pezzi FROM Prodotti WHERE codice = 1")), 2);
        // The note typed on the card was stored on the model too, not just copied to the new
        // products.
        QCOMPARE(c->valore(QStringLiteral("SELECT note FROM Prodotti WHERE codice = 1")).toString(),
                 QStringLiteral("Cotone"));

        // The label sheet in front of the card, one label a piece in the order made.
        QCOMPARE(ospite->figlie(),
                 QStringList({QStringLiteral("Chiavi"), QStringLiteral("Etichette")}));
        auto* etichette = trova<Etichette>(&ospite->cornice(), "Etichette");
        QStringList attesiNelFoglio, attesiLetti;
        // Two lists for the same twelve labels: a cell of the sheet holds the code followed by the
        // price, as in "0000230,00", while the printed symbol gives back the code alone, "00002".
        for (qint64 codice = 2; codice <= 7; ++codice)
            for (int pezzo = 0; pezzo < 2; ++pezzo) {
                attesiNelFoglio << Formato::codice(codice) + QStringLiteral("30,00");
                attesiLetti << Formato::codice(codice);
            }
        QStringList nelFoglio;
        for (int n = 0; n < 12; ++n) nelFoglio << etichette->foglio()->cellaDi(0, n);
        QCOMPARE(nelFoglio, attesiNelFoglio);
        // The cell after the twelfth is still empty, so no label was added beyond the pieces
        // loaded.
        QCOMPARE(etichette->foglio()->cellaDi(0, 12), FoglioEtichette::vuota());
        // The folder is deleted when this object goes out of scope, so it has to outlive both the
        // printing and the reading of the PDF.
        QTemporaryDir uscita;
        const QString pdf = uscita.filePath(QStringLiteral("serie.pdf"));
        // The printer is set up later, when the print command asks for it, so the lambda keeps its
        // own copy of the path.
        Fixture::dialoghi().answerPrinter(true, [pdf](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
        });
        trova<QAction>(etichette, "ID_Stampa")->trigger();
        const QList<QImage> fogli = pagine(pdf, 300);
        QCOMPARE(fogli.size(), 1);
        // Column by column: a decoder reads one symbol of each text in a picture, and the two
        // labels of a product stand side by side.
        const QImage& foglio = fogli.first();
        // The page is cut into four strips of equal width: 1000 dots would give strips starting at
        // 0, 250, 500 and 750. Each strip may hold several symbols, which come back one to a line.
        QStringList letti;
        for (int colonna = 0; colonna < 4; ++colonna)
            letti << decodifica(foglio.copy(colonna * foglio.width() / 4, 0, foglio.width() / 4,
                                            foglio.height()))
                         .split(QLatin1Char('\n'));
        // The strips give the codes column by column, while the expected list goes up by code.
        // Codes are padded with zeros, so sorting them as text puts them in number order.
        letti.sort();
        QCOMPARE(letti, attesiLetti);
        // Closing the sheet leaves the card open and the main commands still off.
        trova<QAction>(etichette, "ID_Uscita")->trigger();
        // Closing a window leaves its deletion posted for the event loop, which does not run here.
        // Without this flush the sheet would still be among the host's children.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(ospite->figlie(), QStringList{QStringLiteral("Chiavi")});
        QVERIFY(!ospite->comandiAttivi());

        // The card stands on the first new product; the others follow it.
        QCOMPARE(etichetta(scheda, "Posizione"), QStringLiteral("2"));
        // The model and the six new products; the card has moved from position 1 to 2.
        QCOMPARE(etichetta(scheda, "Conteggio"), QStringLiteral("7"));
        QCOMPARE(casella(scheda, "codice")->text(), QStringLiteral("00002"));
        // The card's load grid shows the two movements just written for this product, one for each
        // piece.
        QCOMPARE(trova<QTableView>(scheda, QStringLiteral("GrigliaCarico"))->model()->rowCount(),
                 2);
        pulsante(scheda, "Successivo")->click();
        QCOMPARE(casella(scheda, "codice")->text(), QStringLiteral("00003"));
        QCOMPARE(trova<QComboBox>(scheda, QStringLiteral("numerodimarticolo"))->currentText(),
                 QStringLiteral("L"));
        trova<QAction>(scheda, "ID_Uscita")->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The main commands come back only with the last window closed; they were still off when
        // the sheet had gone and the card remained.
        QVERIFY(ospite->comandiAttivi());
    }

    // Pieces by cell, by size for every colour, and for every cell; what was typed stays while
    // sizes and colours come and go.
    void grigliaDeiPezzi() {
        Chiavi* scheda = apri();
        suSerie(scheda, [&](QWidget* d) {
            // Two sizes, and with Rosso ticked from the card three colours: six cells, each
            // starting at 1 piece.
            spunta(d, "TAGLIE", {QStringLiteral("S"), QStringLiteral("L")});
            spunta(d, "COLORI", {QStringLiteral("Blu"), QStringLiteral("Nero")});
            QCOMPARE(cella(d, QStringLiteral("S"), QStringLiteral("Nero"))->value(), 1);
            auto* rigaS = trova<QSpinBox>(d, "Riga|S");
            QCOMPARE(rigaS->value(), 1);
            // The size's own box writes to the cells of that size in all three colours; size L
            // keeps its 1, as checked below.
            rigaS->setValue(4);
            for (const char* colore : {"Blu", "Nero", "Rosso"})
                QCOMPARE(cella(d, QStringLiteral("S"), QString::fromLatin1(colore))->value(), 4);
            QCOMPARE(cella(d, QStringLiteral("L"), QStringLiteral("Blu"))->value(), 1);
            // One colour apart: the size's box says they differ.
            cella(d, QStringLiteral("S"), QStringLiteral("Blu"))->setValue(0);
            QCOMPARE(rigaS->text(), QStringLiteral("—"));
            // S now has 0, 4 and 4 pieces and L has 1 in each of three colours: 8 + 3 = 11. The
            // cell at 0 makes no product, so five of the six combinations count.
            QCOMPARE(
                etichetta(d, "Riepilogo"),
                QStringLiteral("Prodotti da creare: 5    Pezzi da caricare (ed etichette): 11"));
            // A colour taken away and ticked again keeps its pieces.
            spunta(d, "COLORI", {QStringLiteral("Blu"), QStringLiteral("Rosso")}, true);
            QCOMPARE(trova<QTableWidget>(d, "Griglia")->columnCount(), 3);
            spunta(d, "COLORI", {QStringLiteral("Nero")});
            QCOMPARE(cella(d, QStringLiteral("S"), QStringLiteral("Nero"))->value(), 4);
            QCOMPARE(cella(d, QStringLiteral("S"), QStringLiteral("Blu"))->value(), 0);
            // A new size takes the pieces "for every combination".
            trova<QSpinBox>(d, "PezziPerTutte")->setValue(3);
            // The 3 was only typed, not applied: it fills the cells of the new size and leaves the
            // others alone until "ApplicaATutte" is pressed.
            spunta(d, "TAGLIE", {QStringLiteral("XL")});
            QCOMPARE(cella(d, QStringLiteral("XL"), QStringLiteral("Rosso"))->value(), 3);
            QCOMPARE(trova<QSpinBox>(d, "Riga|XL")->value(), 3);
            pulsante(d, "ApplicaATutte")->click();
            // Applying to all overwrites a cell set to 0 by hand as well.
            QCOMPARE(cella(d, QStringLiteral("S"), QStringLiteral("Blu"))->value(), 3);
            QCOMPARE(cella(d, QStringLiteral("S"), QStringLiteral("Blu"))->maximum(),
                     CreaSerie::kMassimoCella);
            // Enter after typing pieces makes nothing.
            QSpinBox* s = cella(d, QStringLiteral("L"), QStringLiteral("Nero"));
            // In a Qt dialog Enter normally presses the default button, which here could start a
            // run in the middle of typing. Both the main Enter key and the one on the keypad are
            // tried.
            s->setFocus();
            QTest::keyClick(s, Qt::Key_Return);
            QTest::keyClick(s, Qt::Key_Enter);
            QVERIFY(d->isVisible());
            pulsante(d, "Annulla")->click();
        });
        // Only the model is left: cancelling writes neither products nor movements, and the card
        // stays where it was.
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Prodotti")), 1);
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Operazioni")), 0);
        QCOMPARE(etichetta(scheda, "Posizione"), QStringLiteral("1"));
    }

    // Each refusal leaves the dialog open to be put right, and nothing written.
    void rifiuti_data() {
        // The sizes are ticked on top of an empty choice, while the colours replace the ticked
        // one, so an empty list of colours really leaves none.
        QTest::addColumn<QStringList>("taglie");
        QTest::addColumn<QStringList>("colori");  // replace the card's own colour
        // Applied to all the cells of the grid before the run is tried.
        QTest::addColumn<int>("pezzi");
        QTest::addColumn<QString>("messaggio");
        const QStringList rosso{QStringLiteral("Rosso")};
        QTest::newRow("nessuna taglia")
            << QStringList() << rosso << 1
            << QStringLiteral("Scegliere almeno una taglia della serie nell'elenco TAGLIE.");
        QTest::newRow("nessun colore")
            << QStringList{QStringLiteral("S")} << QStringList() << 1
            << QStringLiteral("Scegliere almeno un colore della serie nell'elenco COLORI.");
        QTest::newRow("nessun pezzo")
            << QStringList{QStringLiteral("S"), QStringLiteral("L")} << rosso << 0
            << QStringLiteral(
                   "Indicare i pezzi di almeno una taglia in un colore: le "
                   "combinazioni a 0 pezzi non creano prodotti.");
        // Sizes 36 to 46 are eleven; in one colour at 999 pieces each they make 10,989, above the
        // limit of 9,999 for a run even though no single cell is too large.
        QStringList undici;
        for (int n = 36; n <= 46; ++n) undici << QString::number(n);
        QTest::newRow("troppi pezzi")
            << undici << rosso << 999
            << QStringLiteral(
                   "Una serie può caricare al più 9.999 pezzi: ne sono indicati "
                   "10.989. Dividerla in più serie.");
        // The card's own size and colour, and one stored with other case and blanks.
        QTest::newRow("già in archivio")
            << QStringList{QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("XL")}
            << QStringList{QStringLiteral("Rosso"), QStringLiteral("Nero")} << 1
            << QStringLiteral(
                   "Esistono già 2 prodotti di questo modello (stesso fornitore e "
                   "stessa descrizione) in taglie e colori della serie. Mettere a 0 "
                   "i loro pezzi nella griglia: nessun prodotto è stato creato.\n\n"
                   "00001  M  Rosso\n00004  xl  nero");
    }
    void rifiuti() {
        QFETCH(QStringList, taglie);
        QFETCH(QStringList, colori);
        QFETCH(int, pezzi);
        QFETCH(QString, messaggio);
        // The same description under another supplier is another model; the same model in
        // another case is the same.
        const auto altro = [&](const char* descrizione, qint64 fornitore, const char* taglia,
                               const char* colore) {
            DatiProva::Prodotto(QString::fromUtf8(descrizione))
                .fornitore(fornitore)
                .testo(QStringLiteral("numerodimarticolo"), QString::fromUtf8(taglia))
                .testo(QStringLiteral("colore"), QString::fromUtf8(colore))
                .scrivi(*c);
        };
        // These three take codes 2, 3 and 4. The first differs by supplier and the second by
        // description, so their S Rosso does not clash. The third is the same model once case and
        // outer blanks are ignored, and its "xl " and " nero" match XL and Nero: it is the 00004
        // in the last row's message, beside the model itself as 00001.
        altro("Polo piquet", 2, "S", "Rosso");
        altro("Polo piquetto", 1, "S", "Rosso");
        altro(" POLO PIQUET", 1, "xl ", " nero");
        // Counted after the extra products are written, so the check at the end measures the
        // refused run alone.
        const qint64 prodotti = conta(QStringLiteral("SELECT count(*) FROM Prodotti"));
        Chiavi* scheda = apri();
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        suSerie(scheda, [&](QWidget* d) {
            spunta(d, "TAGLIE", taglie);
            spunta(d, "COLORI", colori, true);
            trova<QSpinBox>(d, "PezziPerTutte")->setValue(pezzi);
            pulsante(d, "ApplicaATutte")->click();
            pulsante(d, "CreaProdotti")->click();
            // Checked while the dialog is still open, since the refusal must not close it.
            // "Annulla" then ends the modal loop and lets the click in suSerie return.
            QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Exclamation);
            QCOMPARE(Fixture::dialoghi().lastText(), messaggio);
            QVERIFY(d->isVisible());
            pulsante(d, "Annulla")->click();
        });
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Prodotti")), prodotti);
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Operazioni")), 0);
    }

    // A failure half-way (the movement log refuses its fifth record) leaves no product and no
    // movement; once the fault is gone the same run is made whole.
    void guastoNonLasciaNulla() {
        // The same fault in two dialects. PostgreSQL needs a function for the trigger to call. In
        // SQLite, ABORT undoes only the failing INSERT and leaves the transaction open, so the
        // first four movements disappear only if the run rolls its own work back.
        if (c->suServer())
            c->comando(QStringLiteral(
                "CREATE FUNCTION guasto() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF (SELECT "
                "count(*) FROM \"Operazioni\") >= 4 THEN RAISE EXCEPTION 'disco guasto'; END "
                "IF; RETURN NEW; END$$; CREATE TRIGGER guasto BEFORE INSERT ON \"Operazioni\" "
                "FOR EACH ROW EXECUTE FUNCTION guasto()"));
        else
            c->esegui(QStringLiteral(
                "CREATE TRIGGER guasto BEFORE INSERT ON Operazioni WHEN (SELECT count(*) FROM "
                "Operazioni) >= 4 BEGIN SELECT RAISE(ABORT, 'disco guasto'); END"));
        Chiavi* scheda = apri();
        // Answers are used in order: Ok closes the error of the first attempt, No declines the
        // labels after the second.
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        Fixture::dialoghi().answerMessage(MsgResult::No);
        suSerie(scheda, [&](QWidget* d) {
            // With the card's Rosso this makes three products of 2 pieces, six movements in all,
            // enough to reach the refused fifth one.
            spunta(d, "TAGLIE", {QStringLiteral("S"), QStringLiteral("L"), QStringLiteral("XL")});
            trova<QSpinBox>(d, "PezziPerTutte")->setValue(2);
            pulsante(d, "ApplicaATutte")->click();
            pulsante(d, "CreaProdotti")->click();
            QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
            // The server's own wording of a failure stays out of the message.
            if (!c->suServer())
                QVERIFY(Fixture::dialoghi().lastText().contains(QStringLiteral("disco guasto")));
            QVERIFY(d->isVisible());
            QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Prodotti")), 1);
            QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Operazioni")), 0);
            // Dropped while the dialog is open, so the second click repeats the run with the same
            // choices. On the server the trigger goes before its function, which cannot be dropped
            // while the trigger depends on it.
            c->comando(c->suServer() ? QStringLiteral("DROP TRIGGER guasto ON \"Operazioni\"; "
                                                      "DROP FUNCTION guasto()")
                                     : QStringLiteral("DROP TRIGGER guasto"));
            pulsante(d, "CreaProdotti")->click();
        });
        // The model and three new products, with 3 x 2 = 6 movements: nothing of the failed
        // attempt is counted twice.
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Prodotti")), 4);
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Operazioni")), 6);
        // The first new product (a server's counter does not give back the numbers of the
        // products rolled back).
        QCOMPARE(casella(scheda, "codice")->text(),
                 Formato::codice(conta(QStringLiteral("SELECT min(codice) FROM Prodotti WHERE "
                                                      "codice > 1"))));
    }

    // "Aggiungi" set: asked first, as for a new card; No makes nothing. One product and one
    // piece are told as such.
    void domandaPrimaDiAggiungere() {
        PrimaImpostazione();
        ScriviTesto(QStringLiteral("Aggiungi"), QStringLiteral("1"));
        Chiavi* scheda = apri();
        auto& dialoghi = Fixture::dialoghi();
        // Three questions, answered in this order: No to adding two products, Yes to adding one,
        // No to putting its label on the sheet.
        dialoghi.answerMessage(MsgResult::No);
        dialoghi.answerMessage(MsgResult::Yes);
        dialoghi.answerMessage(MsgResult::No);
        suSerie(scheda, [&](QWidget* d) {
            spunta(d, "TAGLIE", {QStringLiteral("S"), QStringLiteral("L")});
            pulsante(d, "CreaProdotti")->click();
            QCOMPARE(dialoghi.lastText(),
                     QStringLiteral("Si desidera aggiungere 2 nuove cartelle all'archivio ?"));
            // A No keeps the dialog open with its grid, so the choice can be changed and tried
            // again.
            QVERIFY(d->isVisible());
            QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Prodotti")), 1);
            // With L at 0 only S in Rosso is left, 1 piece by default, and the wording changes
            // from "2 nuove cartelle" to "una nuova cartella".
            cella(d, QStringLiteral("L"), QStringLiteral("Rosso"))->setValue(0);
            pulsante(d, "CreaProdotti")->click();
            QCOMPARE(dialoghi.lastText(),
                     QStringLiteral("Si desidera aggiungere una nuova cartella all'archivio ?"));
        });
        QCOMPARE(dialoghi.lastText(),
                 QStringLiteral("È stato creato il prodotto 00002 e caricato 1 pezzo.\n\nSi "
                                "desidera mettere la sua etichetta nel foglio delle etichette?"));
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Prodotti")), 2);
        // The label was declined, so no sheet was opened beside the card.
        QCOMPARE(ospite->figlie(), QStringList{QStringLiteral("Chiavi")});
    }

    // Nothing to start from: an empty table or a new card still being filled.
    void senzaProdottoDaCuiPartire() {
        c->esegui(QStringLiteral("DELETE FROM Prodotti"));
        Chiavi* scheda = apri();
        bool aperta = false;
        // Set before the click: if a dialog did open, its event loop would run this timer, which
        // notes the fact and closes it, so the test fails instead of hanging.
        QTimer::singleShot(0, qApp, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                aperta = true;
                d->done(QDialog::Rejected);
            }
        });
        pulsante(scheda, "CreaSerie")->click();
        // With no dialog the timer is still waiting. It has to run here, while the local flag it
        // refers to still exists.
        QCoreApplication::processEvents();
        QVERIFY(!aperta);
        // While a new card is being filled there is no stored product to start from, so the button
        // is off; cancelling the card turns it on again, even with an empty table.
        pulsante(scheda, "Inserisci")->click();
        QVERIFY(!pulsante(scheda, "CreaSerie")->isEnabled());
        pulsante(scheda, "Annulla")->click();
        QVERIFY(pulsante(scheda, "CreaSerie")->isEnabled());
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Prodotti")), 0);
    }

    // Letter sizes come first, from small to large and without regard to case, with 3XL beside
    // XXXL. Numbers follow by value, the comma read as a decimal sign, so 36,5 comes before 38.
    // Texts that are neither, such as "m/l" and "Unica", go last in alphabetical order. The
    // spelling of each is kept.
    void ordineTaglie() {
        QCOMPARE(CreaSerie::ordinaTaglie(lista("XL|38|S|Unica|m/l|M|36,5|xxs|40|3XL|L|XXXL")),
                 lista("xxs|S|M|L|XL|3XL|XXXL|36,5|38|40|m/l|Unica"));
    }
};

// The class is declared in a .cpp, so the code moc generates for it has to be included after it;
// otherwise the class with Q_OBJECT would not link.
CALZORIA_TEST_MAIN(TestCreaSerie)
#include "tst_creaserie.moc"
