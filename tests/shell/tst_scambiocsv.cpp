/*
 * Drives the export and import of ScambioCsv through scripted dialogs, then checks the messages
 * shown, the files written and the rows left in the archive. Each test starts from the one product
 * and one movement that init writes. Answers are queued in the order the dialogs will appear and
 * before the call that opens them; afterwards domanda reads the dialogs back from the latest, and
 * numero reads the archive. The temporary folder is shared by all the tests, so each one uses file
 * names of its own.
 */
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include "data/Connessione.h"
#include "data/Schema.h"
#include "shell/MDIForm1.h"
#include "shell/ScambioCsv.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"

using Scambio::Elenco;

// The spreadsheet lists from the "Gestione Dati" menu: the file chosen through the dialogs,
// an import that shows what it changes and writes only when told to.
class TestScambioCsv : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Opens its own connection for each query, so the figure comes from the archive itself. A text
    // that is not a number would give 0.
    static qint64 numero(const QString& sql) {
        Connessione c(Archivio());
        return c.valore(sql).toLongLong();
    }
    // Returns the full path, ready to be queued as a dialog answer. The QFile closes when it goes
    // out of scope, so the data is on disk before the import opens it.
    QString scriviFile(const char* nome, const QByteArray& dati) {
        const QString percorso = dir.filePath(QString::fromLatin1(nome));
        QFile f(percorso);
        f.open(QIODevice::WriteOnly);
        f.write(dati);
        return percorso;
    }
    // Counts back from the latest dialog: after three dialogs, domanda(0) is index 2 and
    // domanda(1) is index 1. At least daFondo + 1 dialogs must have been asked.
    const ScriptedInteraction::Question& domanda(int daFondo) {
        const auto& tutte = Fixture::dialoghi().asked();
        return tutte.at(tutte.size() - 1 - daFondo);
    }

private slots:
    // The tables must exist before the rows are written. The product gets code 1, which the files
    // and queries below rely on, and the movement is the single row of Operazioni that the later
    // counts start from.
    void init() {
        Fixture::azzera();
        Schema::CreaArchivi();
        Connessione c(Archivio());
        DatiProva::Prodotto(QStringLiteral("Décolleté"))
            .pezzi(1)
            .prezzo(Denaro::daEuro(90))
            .scrivi(c);
        DatiProva::Movimento(1, QStringLiteral("Carico")).scrivi(c);
    }
    void cleanup() { VERIFICA_DIALOGHI(); }

    // Every list has its two entries under the menu's own submenus.
    void voci() {
        MDIForm1 w;
        for (Elenco e : {Elenco::Prodotti, Elenco::Fornitori, Elenco::Elenchi, Elenco::Movimenti}) {
            for (const QString& id :
                 {ScambioCsv::comandoEsporta(e), ScambioCsv::comandoImporta(e)}) {
                QAction* a = w.comando(id);
                // Stops here with the command's id when the entry is missing; the next line would
                // otherwise follow a null pointer.
                QVERIFY2(a, qPrintable(id));
                QCOMPARE(a->text(), ScambioCsv::titolo(e) + u"..."_qs);
            }
            // Compares pointers, so the submenu must hold the very action that comando returns;
            // another entry with the same text would not do.
            QVERIFY(w.findChild<QMenu*>(u"EsportaCsv_menu"_qs)
                        ->actions()
                        .contains(w.comando(ScambioCsv::comandoEsporta(e))));
            QVERIFY(w.findChild<QMenu*>(u"ImportaCsv_menu"_qs)
                        ->actions()
                        .contains(w.comando(ScambioCsv::comandoImporta(e))));
        }
    }

    void esporta() {
        // No extension on purpose: the file opened further down is prodotti.csv, so the export has
        // to add it.
        const QString file = dir.filePath(u"prodotti"_qs);
        Fixture::dialoghi().answerSaveFile(file);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        ScambioCsv::Esporta(nullptr, Elenco::Prodotti);
        QCOMPARE(domanda(0).icon, MsgIcon::Information);
        QVERIFY2(domanda(0).text.startsWith(u"Esportati 1 record in "_qs),
                 qPrintable(domanda(0).text));
        QFile f(file + u".csv"_qs);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compared as bytes, so the accents must be written as UTF-8. The price has a decimal
        // comma and sits in quotes.
        QVERIFY(f.readAll().contains("1;Décolleté;;;;;;;;1;\"90,00\";"));

        // A name ending in .xlsx: a workbook.
        const QString cartella = dir.filePath(u"prodotti.xlsx"_qs);
        Fixture::dialoghi().answerSaveFile(cartella);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        ScambioCsv::Esporta(nullptr, Elenco::Prodotti);
        QVERIFY2(domanda(0).text.startsWith(u"Esportati 1 record in "_qs),
                 qPrintable(domanda(0).text));
        QFile x(cartella);
        QVERIFY(x.open(QIODevice::ReadOnly));
        // An xlsx workbook is a zip archive, and these four bytes open a zip's first entry. A CSV
        // saved under the wrong extension would fail here.
        QVERIFY(x.read(4) == "PK\x03\x04");

        Fixture::dialoghi().answerSaveFile(QString());  // cancelled: nothing asked after
        ScambioCsv::Esporta(nullptr, Elenco::Prodotti);
    }

    // A file that cannot be written: why, in Italian.
    void esportaDoveNonSiPuo() {
        // The folder "manca" is never created, so the file cannot be opened for writing.
        const QString file = dir.filePath(u"manca/prodotti.csv"_qs);
        Fixture::dialoghi().answerSaveFile(file);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        ScambioCsv::Esporta(nullptr, Elenco::Prodotti);
        QCOMPARE(domanda(0).icon, MsgIcon::Error);
        QVERIFY2(domanda(0).text.contains(u"Impossibile scrivere il file %1: la cartella %2 non "
                                          "esiste"_qs.arg(file, dir.filePath(u"manca"_qs))),
                 qPrintable(domanda(0).text));
    }

    // The counts before the question; No writes nothing, Yes writes it all.
    void importa() {
        // Product 1 exists at 90,00 and so counts as changed; code 2 is not in the archive and
        // counts as new.
        const QString file = scriviFile("p.csv",
                                        "codice;prodotto;pezzi;prezzo\n"
                                        "1;Décolleté;1;95,00\n"
                                        "2;Stivale;2;120\n");
        // No has to come first: it leaves the archive as it was, so the second pass meets the same
        // counts and the same question. After a Yes the text would differ.
        for (MsgResult risposta : {MsgResult::No, MsgResult::Yes}) {
            Fixture::dialoghi().answerOpenFile(file);
            Fixture::dialoghi().answerMessage(risposta);
            // Only a Yes leads to the closing message, which needs an answer too. That message is
            // then the latest dialog, so the question is one step further back.
            if (risposta == MsgResult::Yes) Fixture::dialoghi().answerMessage(MsgResult::Ok);
            ScambioCsv::Importa(nullptr, Elenco::Prodotti);
            const auto& q = domanda(risposta == MsgResult::Yes ? 1 : 0);
            QCOMPARE(q.icon, MsgIcon::Question);
            QCOMPARE(q.buttons, MsgButtons::YesNo);
            QCOMPARE(q.text,
                     u"Importazione di Prodotti dal file p.csv:\n1 nuovi, 1 cambiati, 0 "
                     "invariati.\nSaranno registrati 2 movimenti.\n\nModifiche:\nprodotto "
                     "00001, prezzo: «90,00» -> «95,00»\n\nScrivere le modifiche "
                     "nell'archivio?"_qs);
            // Yes adds the two movements announced in the question to the one from init: 1 + 2 =
            // 3.
            QCOMPARE(numero(u"SELECT count(*) FROM Operazioni"_qs),
                     risposta == MsgResult::Yes ? 3 : 1);
            // Prices are stored in ten-thousandths of a euro: 90,00 is 900000 and 95,00 is 950000.
            QCOMPARE(numero(u"SELECT prezzo FROM Prodotti WHERE codice = 1"_qs),
                     risposta == MsgResult::Yes ? 950000 : 900000);
        }
        QCOMPARE(domanda(0).text, u"Importazione completata: 1 nuovi, 1 cambiati"_qs);

        // The same file again: nothing to write, no question.
        Fixture::dialoghi().answerOpenFile(file);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        ScambioCsv::Importa(nullptr, Elenco::Prodotti);
        QCOMPARE(domanda(0).text, u"Nessuna modifica da importare: 2 record invariati"_qs);
    }

    // More changes than the question holds: the first ones in its text, all of them in its
    // details.
    void moltiCambi() {
        QByteArray dati("codice;prodotto;pezzi;prezzo\n");
        {
            // The inner block closes this connection before the import works on the archive. With
            // the product from init there are now twelve.
            Connessione c(Archivio());
            for (int i = 2; i <= 12; ++i) DatiProva::Prodotto(u"Modello %1"_qs.arg(i)).scrivi(c);
        }
        // Both %1 take the code and %2 the pieces, so the fourth row is "4;Nuovo 4;0;" with an
        // empty price. Product 1 keeps its one piece, so pieces add no change to the list.
        for (int i = 1; i <= 12; ++i)
            dati += QStringLiteral("%1;Nuovo %1;%2;\n").arg(i).arg(i == 1 ? 1 : 0).toUtf8();
        const QString file = scriviFile("molti.csv", dati);
        Fixture::dialoghi().answerOpenFile(file);
        Fixture::dialoghi().answerMessage(MsgResult::No);
        ScambioCsv::Importa(nullptr, Elenco::Prodotti);
        const QString testo = domanda(0).text;
        // Question and details arrive as one text split by a blank line. The mark searched for is
        // 16 characters long, hence the 16 skipped below to reach the first line of the details.
        const qsizetype dettagli = testo.indexOf(u"nell'archivio?\n\n"_qs);
        QVERIFY2(dettagli > 0, qPrintable(testo));
        const QString domandaVera = testo.left(dettagli), elenco = testo.mid(dettagli + 16);
        // Twelve descriptions and the first product's price (90,00 to empty): 13 changes.
        QVERIFY2(domandaVera.contains(u"prodotto 00004, prodotto: «Modello 4» -> «Nuovo 4»\n"
                                      "... e altre 8 (l'elenco completo è nei dettagli)"_qs),
                 qPrintable(domandaVera));
        // The question holds five changes: two for product 1 and one each for products 2, 3 and 4.
        // That leaves 13 - 5 = 8 for its last line, and product 5 appears only in the details.
        QVERIFY(!domandaVera.contains(u"prodotto 00005"_qs));
        // Thirteen lines with no newline after the last one give twelve newlines.
        QCOMPARE(elenco.count(u'\n'), 12);
        QVERIFY(elenco.endsWith(u"prodotto 00012, prodotto: «Modello 12» -> «Nuovo 12»"_qs));
        QCOMPARE(numero(u"SELECT count(*) FROM Prodotti WHERE prodotto LIKE 'Nuovo%'"_qs), 0);
    }

    void fileRifiutato() {
        // The header is row 1, so the bad date is on row 3. Dates are day first, which makes 13
        // the month; row 2 is valid.
        const QString file = scriviFile("m.csv",
                                        "Data;Tipo;Codice\n01/12/2026;Carico;1\n"
                                        "01/13/2026;Carico;1\n");
        Fixture::dialoghi().answerOpenFile(file);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        ScambioCsv::Importa(nullptr, Elenco::Movimenti);
        QCOMPARE(domanda(0).icon, MsgIcon::Exclamation);
        QVERIFY2(domanda(0).text.startsWith(u"Il file m.csv non può essere importato.\nRiga 3, "
                                            "campo Data: «01/13/2026»"_qs),
                 qPrintable(domanda(0).text));
        // Still only the movement from init: one bad row refuses the whole file, including the
        // valid row before it.
        QCOMPARE(numero(u"SELECT count(*) FROM Operazioni"_qs), 1);
    }
};

CALZORIA_TEST_MAIN(TestScambioCsv)
#include "tst_scambiocsv.moc"
