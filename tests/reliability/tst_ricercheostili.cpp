// Search boxes, filters and code boxes fed what no shop owner means as a command. A word is
// looked for as written: a wildcard finds only itself, a quote never ends the statement; a
// code that is not one is told in Italian; and no search writes anything.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include "catalogue/Chiavi.h"
#include "catalogue/Serch.h"
#include "core/Applicazione.h"
#include "data/Connessione.h"
#include "data/ModelloFinestra.h"
#include "data/Schema.h"
#include "labels/Etichette.h"
#include "labels/RicercaEtichette.h"
#include "labels/SuperficieEtichetta.h"
#include "registry/AAClienti.h"
#include "registry/RicercaCliente.h"
#include "stock/CaricoScarico.h"
#include "support/Controlli.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"
#include "support/OspiteFinto.h"

using Controlli::trova;

namespace {

// Compared in full with the last dialog's text, so a change of one letter in the program's message
// must be made here too. It answers a description search that finds nothing, and also a code
// search when the text is a readable number that belongs to no product.
const QString kNessunProdotto =
    QStringLiteral("Nessun prodotto trovato nell'archivio specificato.");
const QString kNessunFornitore =
    QStringLiteral("Nessuna corrispondenza trovata nell'archivio specificato.");
// Told when the text is not a whole number that fits 64 bits: 2,5 and a run of twenty nines both
// end here, while -2 and 9223372036854775807 are read and end in kNessunProdotto.
const QString kCodiceNumero =
    QStringLiteral("Il codice del prodotto è un numero: scrivere soltanto cifre, ad esempio 42.");
// Shared by the counter and the label window, for a code that cannot be read. The two windows part
// ways when the code reads well but no product has it: kNessunoBanco for one, kNessunoEtichette
// for the other.
const QString kErrato =
    QStringLiteral("Codice prodotto errato. Non è possibile eseguire nessuna operazione.");
const QString kNessunoBanco = QStringLiteral(
    "Attenzione! Nessun prodotto in archivio. Non è possibile eseguire nessuna operazione.");
const QString kNessunoEtichette = QStringLiteral("Nessun prodotto con il seguente codice!");

// A name in the archive that a wildcard, an unescaped quote or a fold to upper case would
// match first, before the one written.
const QString kEsca = QStringLiteral("Aaa esca qualunque");

// Words typed into a search box, and the stored text holding each literally (empty: none does).
void paroleOstili() {
    // Three tests share this table and branch on cercato: an empty one means the message must come
    // at the first search. A text put in cercato must also be in nomiOstili(), and no other name
    // there may hold the word, since the tests expect a single match.
    QTest::addColumn<QString>("parola");
    QTest::addColumn<QString>("cercato");
    const QString lunga(10000, QLatin1Char('x'));
    // As a LIKE wildcard this would match any name, and the decoy would be found first.
    QTest::newRow("percento") << QStringLiteral("%") << QStringLiteral("Sconto 30% lana");
    QTest::newRow("trattino basso") << QStringLiteral("_") << QStringLiteral("rif_12");
    QTest::newRow("asterisco") << QStringLiteral("*") << QStringLiteral("Stella * rossa");
    QTest::newRow("punto interrogativo") << QStringLiteral("?") << QStringLiteral("Chi? Io");
    // The letters around the quote matter: a bare quote is also in the DELETE name, and the search
    // would then have two matches.
    QTest::newRow("apice") << QStringLiteral("d'a") << QStringLiteral("Scarpa d'autore");
    QTest::newRow("virgolette") << QStringLiteral("\"x") << QStringLiteral("Modello \"x\"");
    // The whole statement is itself a stored name, so it has to be found like any other text, and
    // the count of products taken afterwards shows that it was not run.
    QTest::newRow("istruzione") << QStringLiteral("'); DELETE FROM Prodotti; --")
                                << QStringLiteral("'); DELETE FROM Prodotti; --");
    QTest::newRow("barra rovescia") << QStringLiteral("\\") << QStringLiteral("C:\\negozio");
    // The y in front puts the match at the second character, so a search that looks just at the
    // start of the description would miss it.
    QTest::newRow("diecimila caratteri") << lunga << QStringLiteral("y") + lunga;
    QTest::newRow("emoji") << QStringLiteral("👟") << QStringLiteral("Scarpa 👟 estiva");
    QTest::newRow("da destra a sinistra")
        << QStringLiteral("حذاء") << QStringLiteral("Modello حذاء أحمر");
    // Typed with a small w and stored with a capital one, so the match must ignore case. Folding
    // with toUpper() would turn ß into SS.
    QTest::newRow("esse tedesca") << QStringLiteral("weiß") << QStringLiteral("Weiß Schuhe");
    // Nothing holds these: a wildcard must not stand for anything.
    QTest::newRow("percento assente") << QStringLiteral("%%") << QString();
    // As wildcards, three underscores would match any name of three characters or more. Taken
    // literally they match nothing: rif_12 has a single one.
    QTest::newRow("trattini assenti") << QStringLiteral("___") << QString();
    // In a GLOB pattern this stands for one small letter. No stored name holds these five
    // characters in a row.
    QTest::newRow("classe di caratteri") << QStringLiteral("[a-z]") << QString();
}

// The order counts. Products are written in this order after the decoy, so the first name gets
// code 2, and parolaChiave works out the expected position from the index. Insert a name at the
// top and parolaChiaveSulCodice follows it, since it asks for first().
QStringList nomiOstili() {
    QStringList r;
    r << QStringLiteral("Sconto 30% lana") << QStringLiteral("rif_12")
      << QStringLiteral("Stella * rossa") << QStringLiteral("Chi? Io")
      << QStringLiteral("Scarpa d'autore") << QStringLiteral("Modello \"x\"")
      << QStringLiteral("'); DELETE FROM Prodotti; --") << QStringLiteral("C:\\negozio")
      << QStringLiteral("y") + QString(10000, QLatin1Char('x')) << QStringLiteral("Scarpa 👟 estiva")
      << QStringLiteral("Modello حذاء أحمر") << QStringLiteral("Weiß Schuhe");
    return r;
}

// The card's "Trova parola chiave..." dialog, opened by its button, set on one field.
Serch* apriRicerca(OspiteFinto& ospite, Chiavi* scheda, const QString& campo) {
    // The dialog is looked up after the click, by object name under the host's frame. A null
    // result goes back to the caller, whose QVERIFY stops the test there.
    Controlli::pulsante(scheda, "Ricerca")->click();
    auto* serch = ospite.cornice().findChild<Serch*>(QStringLiteral("Serch"));
    if (!serch) return nullptr;
    auto* campi = serch->findChild<QComboBox*>(QStringLiteral("CampoRicerca"));
    if (!campi) return nullptr;
    // campo must be spelled as in the list: findText gives -1 for a text it does not have, and the
    // combo is then left with no field chosen.
    campi->setCurrentIndex(campi->findText(campo));
    return serch;
}

}  // namespace

// QtTest pairs the slots by name: X_data fills the rows, then X runs once for each, between init
// and cleanup. The connection c belongs to the test, apart from the windows under test, and is
// used to write the data beforehand and to count rows afterwards.
class TestRicercheOstili : public QObject {
    Q_OBJECT

    std::unique_ptr<Connessione> c;

    // NOT INDEXED makes SQLite count the rows of the table itself, where it could otherwise count
    // the entries of an index. The table name is put in as text because a name cannot be a bound
    // parameter; callers pass constants.
    qint64 conta(const char* tabella) {
        return c
            ->valore(
                QStringLiteral("SELECT count(*) FROM %1 NOT INDEXED").arg(QLatin1String(tabella)))
            .toLongLong();
    }
    qint64 movimenti() {
        return c->valore(QStringLiteral("SELECT count(*) FROM Operazioni")).toLongLong();
    }
    // After prodottiOstili() this is 27: 3 pieces of the decoy plus 2 for each of the 12 names.
    qint64 pezzi() {
        return c->valore(QStringLiteral("SELECT sum(pezzi) FROM Prodotti")).toLongLong();
    }

    // A product for each hostile name, after a decoy that comes first in every order.
    void prodottiOstili() {
        // Written first, the decoy takes code 1 and the hostile names 2 to 13. The supplier code
        // of each is the first 20 characters of its name, so the signs are there too when the
        // counter searches by supplier code; the longest becomes y and 19 x.
        DatiProva::Prodotto(kEsca).pezzi(3).scrivi(*c);
        for (const QString& n : nomiOstili())
            DatiProva::Prodotto(n)
                .pezzi(2)
                .testo(QStringLiteral("codiceprodfornitore"), n.left(20))
                .scrivi(*c);
    }

private slots:
    void init() {
        // The order matters: the connection opens the archive that CreaArchivi has just made.
        // Starting from new archives is what lets the tests expect exactly 0 movements and fixed
        // product codes.
        Fixture::azzera();
        Schema::CreaArchivi();
        c = std::make_unique<Connessione>(Archivio());
    }
    void cleanup() {
        // Closed before the dialogs are checked, so that a failure there cannot leave this
        // connection open while the next init() builds its archives.
        c.reset();
        VERIFICA_DIALOGHI();
    }

    // "Trova parola chiave..." on the description: the product holding the word as typed, and
    // then nothing more; or no product at all.
    void parolaChiave_data() { paroleOstili(); }
    void parolaChiave() {
        QFETCH(QString, parola);
        QFETCH(QString, cercato);
        prodottiOstili();
        // Taken after the products are written, so any difference at the end comes from the
        // search.
        const qint64 prodottiPrima = conta("Prodotti"), pezziPrima = pezzi();
        OspiteFinto ospite;
        auto* scheda = ospite.apriSchedaProdotti();
        QVERIFY(scheda);
        auto* serch = apriRicerca(ospite, scheda, QStringLiteral("prodotto"));
        QVERIFY(serch);
        auto* box = trova<QLineEdit>(serch, "TestoRicerca");
        // insert() goes through the box's validator and length limit, as typing does. The
        // comparison that follows shows that nothing was refused or cut, even with 10000
        // characters.
        box->insert(parola);
        QCOMPARE(box->text(), parola);
        auto* descrizione = trova<QLineEdit>(scheda, "prodotto");
        if (cercato.isEmpty()) {
            // The answer is prepared before the click because the message opens and closes inside
            // it.
            Fixture::dialoghi().answerMessage(MsgResult::Ok);
            trova<QPushButton>(serch, "OK")->click();
            QCOMPARE(Fixture::dialoghi().lastText(), kNessunProdotto);
        } else {
            trova<QPushButton>(serch, "OK")->click();
            QCOMPARE(Fixture::dialoghi().asked().size(), 0);
            // The box may show only the start of a very long description: the position tells.
            QVERIFY(cercato.startsWith(descrizione->text()) && !descrizione->text().isEmpty());
            // Plus 2 because the index starts from 0, the position from 1, and the decoy stands
            // first: "Sconto 30% lana" has index 0 and position 2, "Weiß Schuhe" index 11 and
            // position 13.
            QCOMPARE(trova<QLabel>(scheda, "Posizione")->text(),
                     QString::number(nomiOstili().indexOf(cercato) + 2));
            // Only that one holds it.
            Fixture::dialoghi().answerMessage(MsgResult::Ok);
            // The second click goes on from the product just found. A search that started again
            // from the top would find the same one and give no message.
            trova<QPushButton>(serch, "OK")->click();
            QCOMPARE(Fixture::dialoghi().lastText(), kNessunProdotto);
        }
        // One dialog in both branches: the first search of a word nobody holds, or the second
        // search of a word held once.
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        QCOMPARE(conta("Prodotti"), prodottiPrima);
        QCOMPARE(pezzi(), pezziPrima);
        QCOMPARE(movimenti(), 0);
        trova<QAction>(scheda, "ID_Uscita")->trigger();
    }

    // The same search on the code: a number finds its product, anything else is told.
    void parolaChiaveSulCodice_data() {
        QTest::addColumn<QString>("parola");
        QTest::addColumn<QString>("messaggio");  // empty: found product 2
        QTest::newRow("cifre") << QStringLiteral("2") << QString();
        // Leading zeros do not change the number, so this is product 2 as well.
        QTest::newRow("zeri davanti") << QStringLiteral("00002") << QString();
        QTest::newRow("lettere") << QStringLiteral("due") << kCodiceNumero;
        QTest::newRow("percento") << QStringLiteral("%") << kCodiceNumero;
        QTest::newRow("asterisco") << QStringLiteral("*") << kCodiceNumero;
        // Starts with a good code on purpose: reading the digits and dropping the rest would find
        // product 2.
        QTest::newRow("cifre e jolly") << QStringLiteral("2%") << kCodiceNumero;
        QTest::newRow("istruzione") << QStringLiteral("2 OR 1=1") << kCodiceNumero;
        // A decimal comma is refused, not cut down to 2.
        QTest::newRow("decimali") << QStringLiteral("2,5") << kCodiceNumero;
        // Twenty digits, beyond the largest 64-bit integer, so it counts as not a number and must
        // not wrap round to some other code.
        QTest::newRow("enorme") << QStringLiteral("99999999999999999999") << kCodiceNumero;
        QTest::newRow("negativo") << QStringLiteral("-2") << kNessunProdotto;
        QTest::newRow("zero") << QStringLiteral("0") << kNessunProdotto;
        // The largest 64-bit integer: still readable, so the answer is that no product has it.
        QTest::newRow("lungo ma valido")
            << QStringLiteral("9223372036854775807") << kNessunProdotto;
    }
    void parolaChiaveSulCodice() {
        QFETCH(QString, parola);
        QFETCH(QString, messaggio);
        prodottiOstili();
        OspiteFinto ospite;
        auto* scheda = ospite.apriSchedaProdotti();
        QVERIFY(scheda);
        auto* serch = apriRicerca(ospite, scheda, QStringLiteral("codice"));
        QVERIFY(serch);
        trova<QLineEdit>(serch, "TestoRicerca")->insert(parola);
        // Prepared just for the rows that expect a message; in the others asked() must stay empty.
        if (!messaggio.isEmpty()) Fixture::dialoghi().answerMessage(MsgResult::Ok);
        trova<QPushButton>(serch, "OK")->click();
        if (messaggio.isEmpty()) {
            QCOMPARE(Fixture::dialoghi().asked().size(), 0);
            QCOMPARE(trova<QLineEdit>(scheda, "prodotto")->text(), nomiOstili().first());
        } else {
            QCOMPARE(Fixture::dialoghi().lastText(), messaggio);
        }
        QCOMPARE(movimenti(), 0);
        trova<QAction>(scheda, "ID_Uscita")->trigger();
    }

    // The supplier registry's "Ricerca": the surname holding the words as typed (the box shows
    // them in capitals), then no other.
    void ricercaFornitori_data() { paroleOstili(); }
    void ricercaFornitori() {
        QFETCH(QString, parola);
        QFETCH(QString, cercato);
        DatiProva::Fornitore(kEsca).scrivi(*c);
        for (const QString& n : nomiOstili()) DatiProva::Fornitore(n).scrivi(*c);
        const qint64 prima = conta("Incaricati");
        OspiteFinto ospite;
        AAClienti w;
        w.show();
        w.activateWindow();
        // Activation comes through the event loop, so the test waits for it before using the
        // keyboard.
        QTRY_VERIFY(w.isActiveWindow());
        trova<QAction>(&w, "ID_Ricerca")->trigger();
        auto* box = trova<QLineEdit>(&w, "Espressione");
        box->insert(parola);
        // Compared in small letters because the box shows capitals. The ß must survive them: had
        // it become SS, the text would come back as weiss and differ from weiß.
        QCOMPARE(box->text().toLower(), parola.toLower());
        if (cercato.isEmpty()) {
            Fixture::dialoghi().answerMessage(MsgResult::Ok);
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(Fixture::dialoghi().lastText(), kNessunFornitore);
        } else {
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(Fixture::dialoghi().asked().size(), 0);
            // The field must show the surname as stored, with its own capitals and at full length,
            // although the search box works in capitals.
            QCOMPARE(trova<QLineEdit>(&w, "Cognome")->text(), cercato);
            Fixture::dialoghi().answerMessage(MsgResult::Ok);
            QTest::keyClick(box, Qt::Key_Return);  // "Trova Successivo"
            QCOMPARE(Fixture::dialoghi().lastText(), kNessunFornitore);
        }
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        QCOMPARE(conta("Incaricati"), prima);
    }

    // The supplier choice's filters: only the suppliers whose surname, or name, begins with
    // the words as typed; none at all empties the boxes.
    void sceltaFornitore_data() { paroleOstili(); }
    void sceltaFornitore() {
        QFETCH(QString, parola);
        QFETCH(QString, cercato);
        DatiProva::Fornitore(kEsca).testo(QStringLiteral("Nome"), kEsca).scrivi(*c);
        for (const QString& n : nomiOstili()) {
            // The filters look at the start of the field.
            const qsizetype dove = n.indexOf(parola, 0, Qt::CaseInsensitive);
            // Cuts the wanted name so that it begins with the word: for % "Sconto 30% lana" is
            // stored as "% lana". Names without the word stay whole, and so do all of them in the
            // rows where nothing must match.
            const QString inizio = dove >= 0 && !cercato.isEmpty() ? n.mid(dove) : n;
            DatiProva::Fornitore(inizio).testo(QStringLiteral("Nome"), inizio).scrivi(*c);
        }
        RicercaCliente scelta;
        scelta.show();
        auto* g = trova<QTableWidget>(&scelta, "GrigliaFornitori");
        // The same window serves both filters in turn, so the box is emptied at the end of each
        // round; otherwise the surname typed first would still be there when the name is tried.
        for (const char* filtro : {"FiltroCognome", "FiltroNome"}) {
            auto* box = trova<QLineEdit>(&scelta, filtro);
            box->setFocus();
            box->clear();
            box->insert(parola);
            // The grid follows the key released in the box.
            QTest::keyRelease(box, Qt::Key_End);
            if (cercato.isEmpty()) {
                QCOMPARE(g->rowCount(), 0);
                QCOMPARE(box->text(), QString());
            } else {
                QCOMPARE(box->text().toLower(), parola.toLower());
                QCOMPARE(g->rowCount(), 1);
                // The grid shows capitals, made here with toUpper(): for weiß the expected text is
                // "WEISS SCHUHE", with SS, unlike the box. Surname and name were stored alike, so
                // the first column serves for both filters.
                const QString atteso =
                    cercato.mid(cercato.indexOf(parola, 0, Qt::CaseInsensitive)).toUpper();
                QCOMPARE(g->item(0, 0)->text(), atteso);
            }
            box->clear();
        }
    }

    // The label window's product search: lookup values full of signs, chosen in its filters,
    // list only the products that hold them.
    void ricercaEtichette_data() {
        QTest::addColumn<QString>("valore");
        for (const QString& v :
             {QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("*"),
              QStringLiteral("l'orso"), QStringLiteral("\"x\""), QStringLiteral("\\"),
              QStringLiteral("'); DELETE FROM Prodotti; --"), QStringLiteral("👟"),
              QStringLiteral("حذاء"), QString(10000, QLatin1Char('x'))})
            QTest::newRow(qPrintable(v.left(20))) << v;
    }
    void ricercaEtichette() {
        QFETCH(QString, valore);
        // Ties a filter's combo box to the product field it searches and to the lookup table and
        // column that supply its choices.
        struct Filtro {
            const char* casella;
            const char* campo;
            const char* tabella;
            const char* colonna;
        };
        const Filtro filtri[] = {{"FiltroCategoria", "categoria", "CAT", "Categoria"},
                                 {"FiltroMarca", "marca", "MAR", "Marchio"},
                                 {"FiltroDestinazione", "destinazione", "DES", "Destinazione"}};
        // From the product field to the code of the one product that holds the value in it, as
        // returned by scrivi().
        QHash<QString, qint64> cercati;
        for (const Filtro& f : filtri) {
            // Table and column names come from the constants above, while the value is bound, so
            // its quotes and signs reach the table as they are. It is written before the window
            // opens, since the combo must list it.
            c->esegui(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                          .arg(QLatin1String(f.tabella), QLatin1String(f.colonna)),
                      {valore});
            const QString campo = QString::fromLatin1(f.campo);
            DatiProva::Prodotto(QStringLiteral("esca")).testo(campo, kEsca).scrivi(*c);
            cercati.insert(
                campo,
                DatiProva::Prodotto(QStringLiteral("cercato")).testo(campo, valore).scrivi(*c));
        }
        const qint64 prima = conta("Prodotti");
        Etichette w;
        w.resize(1400, 900);
        w.show();
        trova<QToolButton>(&w, "CercaProdotto")->click();
        QVERIFY(w.ricerca()->isVisible());
        for (const Filtro& f : filtri) {
            // Back to the first entry, which filters nothing, before each choice. A filter left
            // from the previous round would be combined with the new one, and no product here
            // holds the value in two fields.
            for (const Filtro& altro : filtri)
                trova<QComboBox>(&w, altro.casella)->setCurrentIndex(0);
            auto* box = trova<QComboBox>(&w, f.casella);
            const int i = box->findText(valore);
            // Both -1, value not listed, and 0, the entry used above for no filter, must fail.
            QVERIFY(i > 0);
            box->setCurrentIndex(i);
            // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the
            // user, so the test emits it.
            emit box->activated(i);
            ModelloFinestra* m = w.ricerca()->modello();
            QCOMPARE(m->rowCount(), 1);
            // A single row is not enough, as the decoy would be one too: the code in the first
            // column tells which product it is.
            QCOMPARE(m->valore(0, 0).toLongLong(), cercati.value(QString::fromLatin1(f.campo)));
        }
        QCOMPARE(conta("Prodotti"), prima);
        QCOMPARE(movimenti(), 0);
    }

    // The counter's code box, with either kind of code: a wrong code is told and nothing is
    // recorded; a number that is no product's is told as such.
    void codiceBanco_data() {
        QTest::addColumn<bool>("perFornitore");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("messaggio");
        // The same eleven codes are tried twice, and the suffix keeps the row names distinct.
        for (const bool f : {false, true}) {
            const char* modo = f ? " (fornitore)" : " (interno)";
            const auto riga = [&](const char* nome) -> QTestData& {
                return QTest::newRow(qPrintable(QLatin1String(nome) + QLatin1String(modo)));
            };
            riga("lettere") << f << QStringLiteral("abc") << kErrato;
            riga("percento") << f << QStringLiteral("%") << kErrato;
            riga("asterisco") << f << QStringLiteral("*") << kErrato;
            riga("trattino basso") << f << QStringLiteral("1_") << kErrato;
            riga("apice") << f << QStringLiteral("1'") << kErrato;
            // The digits before an SQL comment mark: it must not be read as code 1, which is the
            // decoy's.
            riga("commento") << f << QStringLiteral("1--") << kErrato;
            riga("emoji") << f << QStringLiteral("👟") << kErrato;
            riga("negativo") << f << QStringLiteral("-1") << kNessunoBanco;
            riga("zero") << f << QStringLiteral("0") << kNessunoBanco;
            // Here a decimal comma passes as a number and is answered as a code without product,
            // unlike the keyword search, which refuses 2,5. Rounding or cutting it would reach
            // product 2 or 1.
            riga("decimali") << f << QStringLiteral("1,5") << kNessunoBanco;
            riga("enorme") << f << QStringLiteral("99999") << kNessunoBanco;
        }
    }
    void codiceBanco() {
        QFETCH(bool, perFornitore);
        QFETCH(QString, codice);
        QFETCH(QString, messaggio);
        prodottiOstili();
        const qint64 pezziPrima = pezzi();
        CaricoScarico w;
        w.setWindowTitle(QStringLiteral("SCARICO PRODOTTI"));
        w.show();
        if (perFornitore)
            QTest::mouseClick(trova<QRadioButton>(&w, "CercaCodiceFornitore"), Qt::LeftButton);
        auto* box = Controlli::casella(&w, "Codice");
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        box->insert(codice);  // as a reader sends it
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(Fixture::dialoghi().lastText(), messaggio);
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        // The window must hold no product after the message, or the confirmation that follows
        // would have something to sell.
        QVERIFY(!w.prodotto());
        // Confirming the sale now records nothing.
        QTest::keyClick(Controlli::casella(&w, "Abbuono"), Qt::Key_Return);
        QCOMPARE(movimenti(), 0);
        QCOMPARE(pezzi(), pezziPrima);
    }

    // The label window's code box: five digits of a product, or a message.
    void codiceEtichette_data() {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("lettere") << QStringLiteral("abcde") << kErrato;
        // Five characters, like the others in this table, so that the refusal comes from the signs
        // and not from a short code. As a wildcard the last one would match codes 1 to 9.
        QTest::newRow("jolly") << QStringLiteral("0000%") << kErrato;
        QTest::newRow("asterischi") << QStringLiteral("*****") << kErrato;
        QTest::newRow("trattini bassi") << QStringLiteral("_____") << kErrato;
        // Refused for its sign, whereas the counter reads -1 as a number and looks for it.
        QTest::newRow("negativo") << QStringLiteral("-0001") << kErrato;
        // Qt's number conversion skips blanks at both ends and would read 1, the decoy's code.
        QTest::newRow("spazi") << QStringLiteral("  1  ") << kErrato;
        QTest::newRow("zero") << QStringLiteral("00000") << kNessunoEtichette;
        QTest::newRow("senza prodotto") << QStringLiteral("99999") << kNessunoEtichette;
    }
    void codiceEtichette() {
        QFETCH(QString, codice);
        QFETCH(QString, messaggio);
        prodottiOstili();
        Etichette w;
        w.show();
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w.codice()->insert(codice);
        // Shows that the box took the code whole, so the message is about these five characters
        // and not about what a validator left of them.
        QCOMPARE(w.codice()->text(), codice);
        QTest::keyClick(w.codice(), Qt::Key_Return);
        QCOMPARE(Fixture::dialoghi().lastText(), messaggio);
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        // Nothing of any product is shown.
        QVERIFY(w.anteprima()->immagine().isNull() ||
                w.anteprima()->immagine().pixel(0, 0) == qRgb(255, 255, 255));
        QCOMPARE(movimenti(), 0);
    }
};

CALZORIA_TEST_MAIN(TestRicercheOstili)
#include "tst_ricercheostili.moc"
