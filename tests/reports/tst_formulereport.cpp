/*
 * Runs the report engine's text readers over tables of good and bad input and checks what comes
 * back, or which error number and message fragment is thrown. Each selezione row goes through
 * leggiSelezione and then traduciSelezione against a template, ending as an SQL condition with its
 * values held apart; formula rows stop at leggiFormula. QTest pairs a slot with the slot of the
 * same name ending in _data and runs it once per row. Templates for these checks come from the
 * program's resources, while the last two tests work on files in the program's folder, which stay
 * changed from one step to the next.
 */
#include <QDir>
#include <QFile>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "data/Connessione.h"
#include "data/ReportDati.h"
#include "data/ReportFormula.h"
#include "data/ReportModello.h"
#include "data/Schema.h"
#include "support/Fixture.h"

// The report engine's readers: formulas, selection formulas and templates, and the
// statement a selection becomes.
class TestFormuleReport : public QObject {
    Q_OBJECT

    static ModelloReport spedito(const QString& nome) {
        // The ":/" prefix reads the copy built into the program, so the files that copiaModelli
        // edits or removes on disk do not affect tests that use this helper.
        QFile f(QStringLiteral(":/modelli/") + nome);
        // QVERIFY returns from a void function and cannot be used in a helper that returns a
        // value, so a missing resource stops the whole run here.
        if (!f.open(QIODevice::ReadOnly)) qFatal("template missing from the resources");
        return Report::leggiModello(f.readAll(), nome);
    }

private slots:
    // Runs once, before the first test. There is no per-test init, so files and rows left by one
    // test are still there for the next.
    void initTestCase() { Fixture::azzera(); }
    // QTest calls this after each row of a data-driven test as well as after each plain test, so a
    // failure here belongs to the row just run.
    void cleanup() { VERIFICA_DIALOGHI(); }

    // A row fills either condizione and valori, when the formula must be accepted, or errore, a
    // piece of the message it must be refused with.
    void selezione_data() {
        QTest::addColumn<QString>("modello");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("condizione");  // empty: refused
        QTest::addColumn<QVariantList>("valori");
        QTest::addColumn<QString>("errore");

        // The two templates read different tables: 04.rpt has Prodotti with Incaricati linked to
        // it, 01.rpt has Operazioni, whose Data field serves the date rows.
        const QString p = QStringLiteral("04.rpt");
        const QString o = QStringLiteral("01.rpt");
        // The formula writes the table in lower case, yet the condition carries "Prodotti": names
        // match without regard to case and come out in the schema's spelling. The 0 leaves the
        // text and becomes a bound value.
        QTest::newRow("esauriti") << p << "{prodotti.pezzi} = 0"
                                  << "\"Prodotti\".\"pezzi\" = ?" << QVariantList{0} << "";
        QTest::newRow("fornitore con due spazi")
            << p << "{Prodotti.fornitore}=12  "
            << "\"Prodotti\".\"fornitore\" = ?" << QVariantList{12} << "";
        // Inside a quoted text two quotes stand for one, so "4""2" is bound as 4"2. An AND also
        // brings its own brackets into the condition.
        QTest::newRow("taglia con virgolette")
            << p << "{Prodotti.fornitore}=0 AND {Prodotti.numerodimarticolo}=\"4\"\"2\""
            << "(\"Prodotti\".\"fornitore\" = ? AND \"Prodotti\".\"numerodimarticolo\" = ?)"
            << QVariantList{0, QStringLiteral("4\"2")} << "";
        // The doubled quote after x keeps the text open up to the last quote, so the whole of x"
        // OR 1=1 -- is one value and the condition has a single placeholder.
        QTest::newRow("sql nel testo resta un valore")
            << p << "{Prodotti.stagione}=\"x\"\" OR 1=1 --\""
            << "\"Prodotti\".\"stagione\" = ?" << QVariantList{QStringLiteral("x\" OR 1=1 --")}
            << "";
        // Here a single quote mark closes the text after x, so the semicolon is read as part of
        // the formula, where no such character exists.
        QTest::newRow("sql dopo il testo") << p << "{Prodotti.stagione}=\"x\"; DROP TABLE Prodotti"
                                           << "" << QVariantList{} << "carattere \";\"";
        QTest::newRow("apice singolo") << p << "{Prodotti.stagione}='x' OR '1'='1'"
                                       << "" << QVariantList{} << "carattere \"'\"";
        // The comparison is complete after 0; what follows must be refused by name and not
        // silently dropped.
        QTest::newRow("parola sconosciuta") << p << "{prodotti.pezzi} = 0 UNION SELECT 1"
                                            << "" << QVariantList{} << "UNION";
        QTest::newRow("campo sconosciuto") << p << "{Prodotti.nonesiste} = 1"
                                           << "" << QVariantList{} << "non ha il campo nonesiste";
        // Operazioni is a real table, read by 01.rpt, but 04.rpt does not read it. The check is
        // against the template's tables, so it gets the same answer as the invented table in the
        // next row.
        QTest::newRow("tabella non letta")
            << p << "{Operazioni.Data}= Date (2010,05,01)"
            << "" << QVariantList{} << "non legge la tabella Operazioni";
        QTest::newRow("tabella inesistente")
            << p << "{Pippo.x} = 1"
            << "" << QVariantList{} << "non legge la tabella Pippo";
        QTest::newRow("campo senza tabella") << p << "{pezzi} = 1"
                                             << "" << QVariantList{} << "{tabella.campo}";
        // Half-open range: from 1 May up to but not including 1 June. Dates are bound as
        // yyyy-MM-dd text, whose alphabetical order is also their date order.
        QTest::newRow("mese")
            << o
            << "({Operazioni.Data}>= Date (2010,05,01) AND {Operazioni.Data}< Date (2010,06,01))"
            << "(\"Operazioni\".\"Data\" >= ? AND \"Operazioni\".\"Data\" < ?)"
            << QVariantList{QStringLiteral("2010-05-01"), QStringLiteral("2010-06-01")} << "";
        QTest::newRow("giorno senza spazio")
            << o << "{Operazioni.Data}=Date(2026,12,15)"
            << "\"Operazioni\".\"Data\" = ?" << QVariantList{QStringLiteral("2026-12-15")} << "";
        // The literal is well formed, but 2023 is not a leap year, so the calendar check must
        // refuse 29 February separately from the syntax check.
        QTest::newRow("data inesistente") << o << "{Operazioni.Data}= Date (2023,02,29)"
                                          << "" << QVariantList{} << "la data non esiste";
        QTest::newRow("data scritta male") << o << "{Operazioni.Data}= Date (2023-02-01)"
                                           << "" << QVariantList{} << "Date (aaaa,mm,gg)";
        // The field decides which literal is allowed. The next row shows that annomagazzino is a
        // text field, so even a year must be quoted.
        QTest::newRow("numero contro testo") << p << "{prodotti.pezzi} = \"0\""
                                             << "" << QVariantList{} << "vuole un numero";
        QTest::newRow("testo contro numero") << p << "{Prodotti.annomagazzino} = 2010"
                                             << "" << QVariantList{} << "vuole un testo";
        QTest::newRow("data contro testo") << o << "{Operazioni.Data} = \"2010-05-01\""
                                           << "" << QVariantList{} << "vuole una data";
        // Amounts are bound as whole ten-thousandths: 12.5 x 10000 = 125000, and -0.25 gives
        // -2500. A count such as pezzi is bound unscaled.
        QTest::newRow("importo esatto")
            << p << "{Prodotti.prezzo} >= 12.5"
            << "\"Prodotti\".\"prezzo\" >= ?" << QVariantList{125000} << "";
        QTest::newRow("importo negativo")
            << p << "{Prodotti.prezzo} < -0.25"
            << "\"Prodotti\".\"prezzo\" < ?" << QVariantList{-2500} << "";
        // The sides keep their written order; the literal is not moved to the right, which would
        // require turning the operator round.
        QTest::newRow("letterale a sinistra")
            << p << "3 <= {Prodotti.pezzi}"
            << "? <= \"Prodotti\".\"pezzi\"" << QVariantList{3} << "";
        // With a field on both sides there is nothing to bind, so the value list stays empty.
        QTest::newRow("campo contro campo")
            << p << "{Prodotti.prezzo} > {Prodotti.prezzoacquisto}"
            << "\"Prodotti\".\"prezzo\" > \"Prodotti\".\"prezzoacquisto\"" << QVariantList{} << "";
        // An amount and a count use different scales, 1 being 10000 in one and 1 in the other, so
        // comparing the raw columns would give wrong rows.
        QTest::newRow("campi di tipi diversi") << p << "{Prodotti.prezzo} > {Prodotti.pezzi}"
                                               << "" << QVariantList{} << "tipi diversi";
        QTest::newRow("campo collegato")
            << p << "{Incaricati.Cognome} <> \"Rossi\""
            << "\"Incaricati\".\"Cognome\" <> ?" << QVariantList{QStringLiteral("Rossi")} << "";
        // Keywords are accepted in any mix of case. Values follow the order of the placeholders, 0
        // and then 5; swapping them would change the rows selected.
        QTest::newRow("not or parentesi")
            << p << "not ({prodotti.pezzi} = 0 Or {prodotti.pezzi} > 5)"
            << "(NOT (\"Prodotti\".\"pezzi\" = ? OR \"Prodotti\".\"pezzi\" > ?))"
            << QVariantList{0, 5} << "";
        QTest::newRow("senza campo") << p << "1 = 1"
                                     << "" << QVariantList{} << "un campo";
        QTest::newRow("parentesi aperta") << p << "({prodotti.pezzi} = 0"
                                          << "" << QVariantList{} << "parentesi chiusa";
        QTest::newRow("testo non chiuso") << p << "{Prodotti.stagione} = \"x"
                                          << "" << QVariantList{} << "non è chiuso";
        QTest::newRow("confronto mancante") << p << "{prodotti.pezzi}"
                                            << "" << QVariantList{} << "manca il confronto";
        // The 200 brackets are also never closed, but the error must be about depth: the limit has
        // to act while brackets are being opened, before the missing ones are noticed.
        QTest::newRow("troppo annidata")
            << p << QString(200, QLatin1Char('(')) + QStringLiteral("{prodotti.pezzi} = 0") << ""
            << QVariantList{} << "troppe parentesi";
    }
    void selezione() {
        QFETCH(QString, modello);
        QFETCH(QString, formula);
        QFETCH(QString, condizione);
        QFETCH(QVariantList, valori);
        QFETCH(QString, errore);
        const ModelloReport m = spedito(modello);
        try {
            // An absent result means a blank formula, so it is checked before being dereferenced.
            // Only the next call receives the template, so tables and fields cannot be checked
            // against it any earlier.
            const auto c = Report::leggiSelezione(formula);
            QVERIFY(c);
            const Report::SelezioneSql s = Report::traduciSelezione(*c, m);
            // Getting this far means the formula was accepted; a row that expects an error fails
            // here and shows the SQL it produced.
            QVERIFY2(errore.isEmpty(), qPrintable(QStringLiteral("accepted: ") + s.condizione));
            QCOMPARE(s.condizione, condizione);
            // Sizes are compared first so that the loop never indexes past the end of s.valori.
            QCOMPARE(s.valori.size(), valori.size());
            // Values are compared as text, so an int in the table matches a wider integer type
            // from the translator.
            for (int i = 0; i < valori.size(); ++i)
                QCOMPARE(s.valori.at(i).toString(), valori.at(i).toString());
        } catch (const Errore& e) {
            // A refusal is right only for rows that name an error; otherwise the test fails and
            // prints the unexpected message.
            QVERIFY2(!errore.isEmpty(), qPrintable(e.descrizione()));
            QCOMPARE(e.numero(), Report::Errori::SelezioneNonValida);
            QVERIFY2(e.descrizione().contains(errore), qPrintable(e.descrizione()));
        }
    }

    // The empty selection selects everything.
    void selezioneVuota() {
        // A blank formula gives no selection at all instead of throwing, and spaces and tabs count
        // as blank.
        QVERIFY(!Report::leggiSelezione(QString()));
        QVERIFY(!Report::leggiSelezione(QStringLiteral("  \t ")));
    }

    // On a real file: a description holding quotes and SQL is matched as it is, and only it.
    void selezioneSuArchivio() {
        Schema::CreaArchivi();
        Connessione c(Archivio());
        // The table is emptied so that the counts below depend only on the three rows inserted
        // next.
        c.esegui(QStringLiteral("DELETE FROM Prodotti"));
        const QString furbo = QStringLiteral("x\" OR 1=1 --");
        for (const QString& d : {QStringLiteral("x"), furbo, QStringLiteral("y")})
            c.esegui(QStringLiteral("INSERT INTO Prodotti (prodotto, stagione, pezzi) "
                                    "VALUES (?, ?, 1)"),
                     {d, d});
        const ModelloReport m = spedito(QStringLiteral("04.rpt"));
        // testoTraVirgolette doubles the inner quote, and leggiSelezione undoes it, so the bound
        // value is equal to the stored text again.
        Report::DatiReport dati(c, m,
                                Report::leggiSelezione(QStringLiteral("{Prodotti.stagione}=") +
                                                       Report::testoTraVirgolette(furbo)));
        // One of the three rows matches. Had the OR taken effect as SQL, the count would be 3.
        QCOMPARE(dati.conteggio(), qint64(1));
        dati.avvia();
        // The first avanti reaches the matching row and the second finds no more.
        QVERIFY(dati.avanti());
        QCOMPARE(dati.testoColonna(1), furbo);
        QVERIFY(!dati.avanti());
        // The description must travel as a bound value, so no part of it may show up in the
        // statement.
        QVERIFY(!dati.sql().contains(QStringLiteral("OR 1=1")));
    }

    void formula_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("nome");
        // Tells the test how to read valore: true compares it as a raw amount, false as text.
        QTest::addColumn<bool>("importo");
        QTest::addColumn<QString>("valore");  // the text, or the amount in ten-thousandths
        QTest::addColumn<bool>("valida");

        QTest::newRow("titolo") << "descrizionestampa= \"Elenco prodotti: ESAURITI.\""
                                << "descrizionestampa" << false << "Elenco prodotti: ESAURITI."
                                << true;
        QTest::newRow("virgolette raddoppiate")
            << "Descrizione= \"Il \"\"nuovo\"\" listino\""
            << "Descrizione" << false << "Il \"nuovo\" listino" << true;
        // The blank before the closing quote belongs to the text and is kept, unlike the one after
        // the equals sign.
        QTest::newRow("spazio finale nel testo")
            << "descrizionestampa= \"IN MAGAZZINO \""
            << "descrizionestampa" << false << "IN MAGAZZINO " << true;
        // The $ marks an amount, with a point for decimals: 1234.5 x 10000 = 12345000.
        QTest::newRow("importo") << "Scarico= $1234.5"
                                 << "Scarico" << true << "12345000" << true;
        QTest::newRow("negativo") << "Differenza= $-50"
                                  << "Differenza" << true << "-500000" << true;
        QTest::newRow("zero") << "Carico= $0"
                              << "Carico" << true << "0" << true;
        QTest::newRow("senza $") << "Scarico= 12"
                                 << "" << false << "" << false;
        QTest::newRow("virgola") << "Scarico= $1,5"
                                 << "" << false << "" << false;
        // Amounts hold four decimals; a fifth is refused instead of being rounded away.
        QTest::newRow("cinque decimali") << "Scarico= $1.23456"
                                         << "" << false << "" << false;
        QTest::newRow("senza nome") << "= \"x\""
                                    << "" << false << "" << false;
        QTest::newRow("senza uguale") << "Descrizione \"x\""
                                      << "" << false << "" << false;
        QTest::newRow("testo aperto") << "Descrizione= \"x"
                                      << "" << false << "" << false;
        // The right side is a single literal. Operators and, in the next row, fields are refused.
        QTest::newRow("espressione") << "Descrizione= \"x\" + \"y\""
                                     << "" << false << "" << false;
        QTest::newRow("campo") << "Descrizione= {Prodotti.prodotto}"
                               << "" << false << "" << false;
    }
    void formula() {
        QFETCH(QString, testo);
        QFETCH(QString, nome);
        QFETCH(bool, importo);
        QFETCH(QString, valore);
        QFETCH(bool, valida);
        try {
            const Report::Formula f = Report::leggiFormula(testo);
            QVERIFY2(valida, qPrintable(QStringLiteral("accepted: ") + testo));
            QCOMPARE(f.nome, nome);
            QCOMPARE(f.importo, importo);
            if (importo)
                QCOMPARE(f.valore.grezzo(), valore.toLongLong());
            else
                QCOMPARE(f.testo, valore);
        } catch (const Errore& e) {
            // For refused rows only the error number is checked; their nome, importo and valore
            // columns are never compared.
            QVERIFY2(!valida, qPrintable(e.descrizione()));
            QCOMPARE(e.numero(), Report::Errori::FormulaNonValida);
        }
    }

    void letterali() {
        // The writers must produce what the readers accept: the sign follows the $, trailing zeros
        // are dropped, and the smallest step, 1 raw, is $0.0001.
        QCOMPARE(Report::importoLetterale(Denaro()), QStringLiteral("$0"));
        QCOMPARE(Report::importoLetterale(Denaro::daGrezzo(12345000)), QStringLiteral("$1234.5"));
        QCOMPARE(Report::importoLetterale(Denaro::daEuro(-50)), QStringLiteral("$-50"));
        QCOMPARE(Report::importoLetterale(Denaro::daGrezzo(-5000)), QStringLiteral("$-0.5"));
        QCOMPARE(Report::importoLetterale(Denaro::daGrezzo(1)), QStringLiteral("$0.0001"));
        QCOMPARE(Report::testoTraVirgolette(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
        QCOMPARE(Report::dataLetterale(QDate(2010, 5, 1)), QStringLiteral("Date (2010,05,01)"));
    }

    // Every template the program ships reads, and fits the database.
    void modelliForniti() {
        for (const QString& nome : Report::modelliForniti()) {
            const ModelloReport m = spedito(nome);
            // Nothing is returned to check: a template that does not fit the database makes this
            // call throw.
            Report::verificaModello(m);
        }
        QVERIFY(spedito(QStringLiteral("vuoto.fms")).tabella.isEmpty());
        QVERIFY(spedito(QStringLiteral("01.rpt")).formula(QStringLiteral("differenza")));
        QVERIFY(spedito(QStringLiteral("04.rpt")).formula(QStringLiteral("descrizionestampa")));
    }

    void modelloDanneggiato_data() {
        QTest::addColumn<QByteArray>("testo");
        QTest::addColumn<QString>("errore");
        const QByteArray testa = "calzoria-modello 1\n";
        QTest::newRow("vuoto") << QByteArray() << "non è un modello";
        QTest::newRow("solo commenti") << QByteArray("# niente\n\n") << "non è un modello";
        // The length is given because the text starts with a zero byte; without it QByteArray
        // would stop there and repeat the empty case.
        QTest::newRow("binario") << QByteArray("\x00\x01\x02rpt", 6) << "non è un testo";
        QTest::newRow("utf8 non valido") << testa + "titolo \"\xff\xfe\"\n"
                                         << "non è un testo";
        QTest::newRow("senza intestazione")
            << QByteArray("tabella Prodotti\n") << "riga 1: la prima riga";
        QTest::newRow("versione") << QByteArray("calzoria-modello 2\n") << "versione 2";
        QTest::newRow("parola sconosciuta") << testa + "tabella Prodotti\ncolonne x\n"
                                            << "riga 3: la parola \"colonne\"";
        QTest::newRow("testo aperto") << testa + "titolo \"Elenco\n"
                                      << "riga 2";
        QTest::newRow("larghezza") << testa + "tabella TAG\ncolonna TAG.Taglia \"T\" largo\n"
                                   << "riga 3: la larghezza";
        QTest::newRow("colonna senza tabella") << testa + "colonna TAG.Taglia \"T\" 10\n"
                                               << "manca la riga \"tabella\"";
        QTest::newRow("tabella senza colonne") << testa + "tabella TAG\n"
                                               << "nessuna colonna";
        QTest::newRow("campo sconosciuto")
            << testa + "tabella Prodotti\ncolonna Prodotti.nonesiste \"X\" 10\n"
            << "non ha il campo nonesiste";
        QTest::newRow("tabella sconosciuta")
            << testa + "tabella Clienti\ncolonna Clienti.x \"X\" 10\n"
            << "non ha la tabella Clienti";
        // Foto is a known table, but it is not in the archive that reports read, so it gets a
        // different message from an unknown table.
        QTest::newRow("foto in un altro archivio")
            << testa + "tabella Foto\ncolonna Foto.ID \"X\" 10\n"
            << "non sta nell'archivio";
        // TAG is the source of the link but has not been read by then; a link can start only from
        // a table already in the report.
        QTest::newRow("collegamento da una tabella non letta")
            << testa +
                   "tabella Prodotti\ncollega Incaricati TAG.Taglia = Incaricati.Cognome\n"
                   "colonna Prodotti.codice \"C\" 10\n"
            << "non è letta prima";
        QTest::newRow("totale di un testo")
            << testa +
                   "tabella Prodotti\ncolonna Prodotti.codice \"C\" 10\ntotale Prodotti.prodotto\n"
            << "non è un numero";
        // The two names differ only in case and still count as the same formula.
        QTest::newRow("formula due volte")
            << testa + "formula Descrizione testa\nformula descrizione piede\n"
            << "già indicata";
        QTest::newRow("dettagli senza gruppo")
            << testa + "tabella TAG\ncolonna TAG.Taglia \"T\" 10\ndettagli no\n"
            << "un gruppo";
    }
    // A damaged template is refused whole, with the line at fault where there is one.
    void modelloDanneggiato() {
        QFETCH(QByteArray, testo);
        QFETCH(QString, errore);
        try {
            const ModelloReport m = Report::leggiModello(testo, QStringLiteral("prova.rpt"));
            // Reading and checking share one try block, so a row passes whichever of the two calls
            // refuses it.
            Report::verificaModello(m);
            QFAIL("accepted");
        } catch (const Errore& e) {
            QCOMPARE(e.numero(), Report::Errori::ModelloDanneggiato);
            QVERIFY2(e.descrizione().contains(QStringLiteral("\"prova.rpt\" è danneggiato")),
                     qPrintable(e.descrizione()));
            QVERIFY2(e.descrizione().contains(errore), qPrintable(e.descrizione()));
        }
    }

    // A missing template and one that cannot be read carry the file-access numbers.
    void erroriDiFile() {
        try {
            Report::caricaModello(fileProgramma(QStringLiteral("manca.rpt")));
            QFAIL("read");
        } catch (const Errore& e) {
            QCOMPARE(e.numero(), NumeroErrore::FileNonTrovato);
        }
        // A folder with a template's name exists but cannot be read as a file, which tells the
        // access error apart from the not-found one.
        QDir().mkpath(fileProgramma(QStringLiteral("cartella.rpt")));
        try {
            Report::caricaModello(fileProgramma(QStringLiteral("cartella.rpt")));
            QFAIL("read");
        } catch (const Errore& e) {
            QCOMPARE(e.numero(), NumeroErrore::AccessoPercorso);
        }
    }

    // First start: the missing templates come from the program; one the shop owner edited
    // stays as it is; one still exactly as an earlier version shipped it takes today's.
    void copiaModelli() {
        const QString modificato = fileProgramma(QStringLiteral("04.rpt"));
        QFile::remove(modificato);
        {
            // The inner block closes the file, so its bytes are on disk before the copy looks at
            // them.
            QFile f(modificato);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("calzoria-modello 1\n# mio\n");
        }
        QFile::remove(fileProgramma(QStringLiteral("01.rpt")));
        Report::copiaModelliMancanti();
        for (const QString& nome : Report::modelliForniti())
            QVERIFY2(QFile::exists(fileProgramma(nome)), qPrintable(nome));
        QCOMPARE(Report::caricaModello(fileProgramma(QStringLiteral("01.rpt"))).formule.size(), 7);
        QFile f(modificato);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("calzoria-modello 1\n# mio\n"));
        // No file ending in .nuovo may be left in the folder once the copy is done.
        QVERIFY(QDir(Fixture::cartella()).entryList({QStringLiteral("*.nuovo")}).isEmpty());

        const QString riepilogo = fileProgramma(QStringLiteral("01.rpt"));
        // Reads the file again on each call, so the number reflects what is on disk: 4 formulas in
        // the earlier template, 7 in today's.
        const auto formule = [&] { return Report::caricaModello(riepilogo).formule.size(); };
        // QFile::copy does not overwrite, so the target has to be removed first.
        QFile::remove(riepilogo);
        QVERIFY(QFile::copy(QStringLiteral(CALZORIA_01_PRIMA), riepilogo));
        // QFile::copy carries over the source's permissions; a read-only source would leave a file
        // that can be neither replaced nor appended to.
        QFile::setPermissions(riepilogo, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(formule(), 4);
        Report::copiaModelliMancanti();
        QCOMPARE(formule(), 7);
        // The same template with one line of the owner's own is the owner's.
        QFile::remove(riepilogo);
        QVERIFY(QFile::copy(QStringLiteral(CALZORIA_01_PRIMA), riepilogo));
        QFile::setPermissions(riepilogo, QFile::ReadOwner | QFile::WriteOwner);
        {
            QFile g(riepilogo);
            QVERIFY(g.open(QIODevice::Append));
            // A comment adds no formula, but the bytes no longer equal the earlier template, so
            // the next copy must leave the count at 4.
            g.write("# firmato dal negozio\n");
        }
        Report::copiaModelliMancanti();
        QCOMPARE(formule(), 4);
        // Puts today's 01.rpt back; 04.rpt keeps the two lines written above.
        QFile::remove(riepilogo);
        Report::copiaModelliMancanti();
    }
};

// The class is declared in a .cpp file, so its moc output has to be included below for Q_OBJECT to
// link.
CALZORIA_TEST_MAIN(TestFormuleReport)
#include "tst_formulereport.moc"
