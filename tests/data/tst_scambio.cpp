/*
 * Tests the CSV reader and the amount parser on their own, then whole lists exported from an
 * archive and imported back. Before each test row init makes a fresh archive and opens it in c,
 * the one connection that riempi, conta and the tests share. Round trips call riempi, export,
 * import the same bytes and compare a second export with the first. Refusals must come as an
 * Errore whose description contains the expected words. Tests that end by checking the folder
 * close c first.
 */
#include <QSqlQuery>
#include <QTemporaryDir>

#include "core/Csv.h"
#include "data/Connessione.h"
#include "data/Scambio.h"
#include "data/Schema.h"
#include "data/Verifica.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"

using Scambio::Elenco;
// QTest keeps data columns in QVariant, so Elenco must be a declared metatype before addColumn and
// QFETCH can carry it.
Q_DECLARE_METATYPE(Elenco)

// Lists to and from a spreadsheet: the file's form, then export and import of each list.
class TestScambio : public QObject {
    Q_OBJECT

    std::unique_ptr<Connessione> c;

    // The table name goes in as quoted text because SQL cannot bind an identifier. NOT INDEXED
    // makes SQLite count the rows of the table itself and not the entries of an index.
    qint64 conta(const QString& tabella) {
        return c->valore(QStringLiteral("SELECT count(*) FROM \"%1\" NOT INDEXED").arg(tabella))
            .toLongLong();
    }
    static QByteArray csv(const char* testo) { return QByteArray(testo); }

    // A shop with what spreadsheets get wrong: accents, semicolons, quotes, line ends, blanks
    // at the ends, empty prices.
    void riempi() {
        using namespace DatiProva;
        // The supplier is written first because the product below stores its code. The semicolon,
        // quotes and line break in its fields each force the export to quote them.
        const qint64 f = Fornitore(QStringLiteral("Calzaturificio Città; \"Nord\""))
                             .testo(QStringLiteral("Citta"), QStringLiteral("Forlì"))
                             .testo(QStringLiteral("Note"), QStringLiteral("riga uno\nriga due"))
                             .scrivi(*c);
        Fornitore(QStringLiteral("Maglificio Àlba")).scrivi(*c);
        // Amounts are held in ten-thousandths of a euro: 12990 cents are 129,90, and a raw 523456
        // is 52,3456. In a fresh archive this product gets code 1, which the tests below write out
        // as a literal.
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
        // This one gets code 2 and has no stock, which the refused sale in rigaErrata_data relies
        // on.
        Prodotto(QStringLiteral("Sciarpa")).pezzi(0).scrivi(*c);  // no prices at all
        // One movement stands for one piece, so the two loadings account for the 2 pieces of p1.
        // Change one without the other and stock no longer agrees with movements.
        Movimento(p1, QStringLiteral("Carico"))
            .importo(Denaro::daGrezzo(523456))
            .modello(QStringLiteral("Décolleté"))
            .scrivi(*c);
        // No amount here, so the export also meets a movement that was given none.
        Movimento(p1, QStringLiteral("Carico")).scrivi(*c);
        // Gives the lists a value that another archive lacks; without it the import of lists into
        // a new archive would have nothing to add.
        c->esegui(QStringLiteral("INSERT INTO MAR (Marchio) VALUES ('Passo Lèggero')"));
    }

private slots:
    void initTestCase() { qRegisterMetaType<Elenco>(); }
    // Runs before each data row, not once per class. Codes and IDs therefore restart from 1, and
    // the tests can name products 1, 2 and 3 directly.
    void init() {
        Fixture::azzera();
        Schema::CreaArchivi();
        c = std::make_unique<Connessione>(Archivio());
    }
    // The connection goes before the next init clears the folder under it. Resetting is harmless
    // where a test has already closed it.
    void cleanup() {
        c.reset();
        VERIFICA_DIALOGHI();
    }

    void csvLetto_data() {
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QStringList>("righe");  // "linea:campo|campo"
        // The literal is split after the byte order mark because a hex escape takes as many hex
        // digits as follow: joined, the a would become part of \xBF.
        QTest::newRow("bom e crlf") << csv("\xEF\xBB\xBF"
                                           "a;b\r\nc;d\r\n")
                                    << QStringList{u"1:a|b"_qs, u"2:c|d"_qs};
        // A semicolon inside quotes belongs to the field, and a doubled quote stands for one.
        QTest::newRow("virgolette")
            << csv("\"x;y\";\"di \"\"lui\"\"\"\n") << QStringList{u"1:x;y|di \"lui\""_qs};
        QTest::newRow("a capo nel campo")
            << csv("\"uno\r\ndue\";z\nw;k") << QStringList{u"1:uno\ndue|z"_qs, u"3:w|k"_qs};
        QTest::newRow("righe vuote")
            << csv("a\n\n;;\n  \nb\n") << QStringList{u"1:a"_qs, u"5:b"_qs};
        // Two separators make three fields; trailing empty ones are kept.
        QTest::newRow("campi vuoti") << csv("a;;\n") << QStringList{u"1:a||"_qs};
        QTest::newRow("accenti") << csv("perch\xC3\xA9;\xE2\x82\xAC")
                                 << QStringList{u"1:perché|€"_qs};
    }
    void csvLetto() {
        QFETCH(QByteArray, dati);
        QFETCH(QStringList, righe);
        QStringList lette;
        for (const Csv::Riga& r : Csv::leggi(dati))
            lette << QString::number(r.linea) + QLatin1Char(':') + r.campi.join(QLatin1Char('|'));
        QCOMPARE(lette, righe);
    }

    void csvRifiutato_data() {
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("virgolette aperte") << csv("a;b\nc;\"aperta\nfine") << u"Riga 2"_qs;
        // Byte E0 is à in Latin-1, but in UTF-8 it opens a three-byte sequence, which the
        // semicolon after it breaks.
        QTest::newRow("non utf-8") << csv("citt\xE0;x") << u"UTF-8"_qs;
    }
    void csvRifiutato() {
        QFETCH(QByteArray, dati);
        QFETCH(QString, messaggio);
        try {
            Csv::leggi(dati);
            // QFAIL records the failure and returns; it is reached when leggi has thrown nothing.
            QFAIL("letto");
        } catch (const Errore& e) {
            QVERIFY2(e.descrizione().contains(messaggio), qPrintable(e.descrizione()));
        }
    }

    // Expected values are in ten-thousandths, so 12,50 is 125000. As -1 marks a refusal, no row
    // may use -0,0001, whose raw value is also -1.
    void importi_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<qint64>("grezzo");  // -1: refused
        QTest::newRow("virgola") << u"12,50"_qs << qint64(125000);
        QTest::newRow("migliaia") << u"1.234,5"_qs << qint64(12345000);
        QTest::newRow("intero") << u"12"_qs << qint64(120000);
        // With no comma, the digits after the dot decide: three make it a thousands separator,
        // giving 12500 euro, while the two in the next row make it a decimal point, giving 12,50.
        QTest::newRow("migliaia senza decimali") << u"12.500"_qs << qint64(125000000);
        QTest::newRow("punto decimale") << u"12.50"_qs << qint64(125000);
        QTest::newRow("negativo") << u"-3,5"_qs << qint64(-35000);
        QTest::newRow("euro") << u"€ 9,90"_qs << qint64(99000);
        QTest::newRow("quattro decimali") << u"0,0001"_qs << qint64(1);
        // A fifth decimal is below the smallest unit, so the text is refused instead of being
        // rounded to 0.
        QTest::newRow("cinque decimali") << u"0,00001"_qs << qint64(-1);
        QTest::newRow("lettere") << u"12,5x"_qs << qint64(-1);
        QTest::newRow("due virgole") << u"1,2,3"_qs << qint64(-1);
    }
    void importi() {
        QFETCH(QString, testo);
        QFETCH(qint64, grezzo);
        const auto d = Csv::leggiImporto(testo);
        QCOMPARE(d ? d->grezzo() : qint64(-1), grezzo);
        // What the export writes must read back to the same raw value, down to 0,0001. Refused
        // texts have no amount and skip this.
        if (d) QCOMPARE(Csv::leggiImporto(Csv::importo(*d))->grezzo(), grezzo);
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
        // The UTF-8 byte order mark is what lets a spreadsheet recognise the encoding and show the
        // accents.
        QVERIFY(dati.startsWith("\xEF\xBB\xBF"));
        if (elenco == Elenco::Prodotti) {
            QVERIFY(dati.contains("\"Décolleté in pelle; tacco 8\""));
            // Amounts get two decimals, and four where the value needs them: 1299000 becomes
            // 129,90 but 523456 becomes 52,3456.
            QVERIFY(dati.contains(";129,90;52,3456;"));
        }
        if (elenco == Elenco::Movimenti) QVERIFY(dati.contains("01/12/2026;Carico;52,3456;"));
        const Scambio::Esito e = Scambio::importa(*c, elenco, dati);
        QCOMPARE(e.nuovi, 0);
        QCOMPARE(e.cambiati, 0);
        // Guards against an import that reads no rows, which would also report nothing new and
        // nothing changed.
        QVERIFY(e.invariati > 0);
        QCOMPARE(Scambio::esporta(*c, elenco), dati);
    }

    // Into an archive that does not have them, the records come back the same; a product's
    // pieces bring their loadings, so the new archive's stock agrees with its movements.
    void ritornoSuUnArchivioNuovo_data() {
        QTest::addColumn<Elenco>("elenco");
        QTest::newRow("prodotti") << Elenco::Prodotti;
        QTest::newRow("fornitori") << Elenco::Fornitori;
        QTest::newRow("elenchi") << Elenco::Elenchi;
    }
    void ritornoSuUnArchivioNuovo() {
        QFETCH(Elenco, elenco);
        QTemporaryDir origine;
        const QString file = origine.filePath(Archivio());
        Schema::CreaFile(Archivio(), file, true);
        QByteArray dati;
        // riempi and esporta work through c, so c points at the source archive for a while and
        // then returns to the empty one made by init. That also closes the source file before its
        // temporary folder is removed.
        c = std::make_unique<Connessione>(file);
        riempi();
        dati = Scambio::esporta(*c, elenco);
        c = std::make_unique<Connessione>(Archivio());
        // esamina counts what an import would do without writing: the movements table is still
        // empty afterwards, and importa must then report the same number of new records.
        const Scambio::Esito e = Scambio::esamina(*c, elenco, dati);
        QCOMPARE(conta(QStringLiteral("Operazioni")), 0);
        QVERIFY(e.nuovi > 0);
        QCOMPARE(Scambio::importa(*c, elenco, dati).nuovi, e.nuovi);
        QCOMPARE(Scambio::esporta(*c, elenco), dati);
        if (elenco == Elenco::Prodotti) {
            // Two pieces of the first product and none of the second make two loadings.
            QCOMPARE(e.movimenti, 2);
            QSqlQuery q = c->esegui(
                QStringLiteral("SELECT Data, Tipo, Importo, Codice FROM Operazioni ORDER BY ID"));
            for (int i = 0; i < 2; ++i) {
                QVERIFY(q.next());
                // Not the 01/12/2026 of the movements in riempi: these loadings are made by the
                // import. Both carry the purchase price, although the second original had no
                // amount.
                QCOMPARE(q.value(0).toString(), u"2026-12-15"_qs);
                QCOMPARE(q.value(1).toString(), u"Carico"_qs);
                QCOMPARE(q.value(2).toLongLong(), 523456);
                QCOMPARE(q.value(3).toLongLong(), 1);
            }
            QVERIFY(!q.next());
            // verificaCartella takes no connection, so this one is closed before the archive is
            // checked.
            c.reset();
            const Verifica::Rapporto r = Verifica::verificaCartella();
            QVERIFY2(r.inOrdine(), qPrintable(r.differenze.join(QLatin1Char('\n'))));
        }
    }

    // What a changed or added row does: stored values change, stock follows new movements.
    void cambiamenti() {
        riempi();
        QByteArray dati = Scambio::esporta(*c, Elenco::Prodotti);
        // Matches just the first product, since the second has no price; hence one changed and one
        // unchanged below.
        dati.replace(";129,90;", ";99,00;");
        // An empty code asks for a new product, which becomes 3. Its 3 pieces bring the 3
        // movements counted below; 80 and 40 are the sale and purchase prices.
        dati += "\"\";Stivale;;;;;;;;3;80;40;;;\r\n";
        const Scambio::Esito e = Scambio::importa(*c, Elenco::Prodotti, dati);
        QCOMPARE(e.nuovi, 1);
        QCOMPARE(e.cambiati, 1);
        QCOMPARE(e.invariati, 1);
        QCOMPARE(e.movimenti, 3);
        QCOMPARE(c->valore(u"SELECT prezzo FROM Prodotti WHERE codice = 1"_qs).toLongLong(),
                 990000);

        // A sale from another till: the stock follows it.
        const QByteArray vendita =
            csv("Data;Tipo;Importo;Codice;Modello\n"
                "14/12/2026;scarico;79,90;3;Stivale\n");
        // The file has no ID column, so its row is a new movement. The sale takes product 3 from 3
        // pieces to 2, and the lowercase type is stored as Scarico.
        const Scambio::Esito v = Scambio::importa(*c, Elenco::Movimenti, vendita);
        QCOMPARE(v.nuovi, 1);
        QCOMPARE(c->valore(u"SELECT pezzi FROM Prodotti WHERE codice = 3"_qs).toLongLong(), 2);
        QCOMPARE(c->valore(u"SELECT Tipo FROM Operazioni ORDER BY ID DESC"_qs).toString(),
                 u"Scarico"_qs);
        c.reset();
        QVERIFY(Verifica::verificaCartella().inOrdine());
    }

    // Any bad row refuses the whole file, naming the row and the field; nothing is written,
    // not even the good rows before it.
    void rigaErrata_data() {
        QTest::addColumn<Elenco>("elenco");
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QString>("messaggio");
        // The heading is row 1 and a valid product row 2, so the bad row is usually 3. The valid
        // one would show up in the counts if an import wrote before checking the rest.
        const QByteArray p("codice;prodotto;pezzi;prezzo\n;Buono;1;10,00\n");
        QTest::newRow("importo") << Elenco::Prodotti << p + ";Cattivo;1;12,5x\n"
                                 << u"Riga 3, campo prezzo: «12,5x»"_qs;
        QTest::newRow("pezzi negativi") << Elenco::Prodotti << p + ";X;-1;1\n"
                                        << u"Riga 3, campo pezzi"_qs;
        // Product 1 has 2 pieces. Stock of an existing product cannot be set to 7 from the list,
        // as no movement would explain the difference.
        QTest::newRow("giacenza cambiata") << Elenco::Prodotti << p + "1;X;7;1\n"
                                           << u"Riga 3, campo pezzi: la giacenza"_qs;
        QTest::newRow("codice ripetuto")
            << Elenco::Prodotti << p + "9;X;0;1\n9;Y;0;1\n"
            << u"Riga 4, campo codice: il codice 9 compare già alla riga 3"_qs;
        QTest::newRow("troppo lungo")
            << Elenco::Prodotti << p + ";" + QByteArray(101, 'x') + ";0;1\n"
            << u"Riga 3, campo prodotto"_qs;
        QTest::newRow("troppi campi") << Elenco::Prodotti << p + ";X;0;1;in più\n" << u"Riga 3"_qs;
        // An unknown heading is refused, not skipped, so a misspelt column cannot lose its data
        // silently.
        QTest::newRow("colonna ignota")
            << Elenco::Prodotti << csv("codice;prezo\n;1\n") << u"Riga 1: la colonna «prezo»"_qs;
        QTest::newRow("senza data") << Elenco::Movimenti << csv("Tipo;Codice\nCarico;1\n")
                                    << u"Riga 1: manca la colonna «Data»"_qs;
        QTest::newRow("file vuoto") << Elenco::Fornitori << QByteArray() << u"vuoto"_qs;
        const QByteArray m("ID;Data;Tipo;Importo;Codice;Modello\n;01/12/2026;Carico;0;1;x\n");
        QTest::newRow("data") << Elenco::Movimenti << m + ";31/02/2026;Carico;0;1;x\n"
                              << u"Riga 3, campo Data"_qs;
        QTest::newRow("tipo") << Elenco::Movimenti << m + ";01/12/2026;Reso;0;1;x\n"
                              << u"Riga 3, campo Tipo"_qs;
        // The message shows the code padded to five digits, 77 as 00077.
        QTest::newRow("prodotto assente") << Elenco::Movimenti << m + ";01/12/2026;Carico;0;77;x\n"
                                          << u"Riga 3, campo Codice: il prodotto 00077"_qs;
        // Product 2 has no pieces left to sell.
        QTest::newRow("scarico senza pezzi")
            << Elenco::Movimenti << m + ";01/12/2026;Scarico;5;2;x\n"
            << u"Riga 3, campo Tipo"_qs;
        // Movement 1 is a loading in riempi; a row with its ID may not turn it into a sale.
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
        // The tables that the rows above would write to: products, movements, suppliers and, for
        // Marchi, MAR.
        const QStringList tabelle{u"Prodotti"_qs, u"Operazioni"_qs, u"Incaricati"_qs, u"MAR"_qs};
        QList<qint64> prima;
        for (const QString& t : tabelle) prima << conta(t);
        // The dry run and the real import must refuse with the same message. Counts are compared
        // after both, so a row left behind by either is caught.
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
    }
};

CALZORIA_TEST_MAIN(TestScambio)
#include "tst_scambio.moc"
