#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "core/Applicazione.h"
#include "data/Connessione.h"
#include "data/Demo.h"
#include "data/Verifica.h"
#include "support/Fixture.h"

// The demo shop, the check of a program folder and the command-line companion that runs
// them for a script.
class TestDemo : public QObject {
    Q_OBJECT

    Demo::Negozio negozio;
    QTemporaryDir copia;  // the demo shop as made, for the tests that spoil it

    // Puts the demo shop back into the program folder.
    void ripristina() {
        c.reset();
        for (const QString& f : {Archivio(), FotoArchivio()}) {
            QFile::remove(fileProgramma(f));
            QVERIFY(QFile::copy(copia.filePath(f), fileProgramma(f)));
        }
        c = std::make_unique<Connessione>(Archivio());
    }
    std::unique_ptr<Connessione> c;

    qint64 numero(const QString& sql) { return c->valore(sql).toLongLong(); }

    struct Esito {
        int codice;
        QString uscita;
    };
    Esito esegui(const QStringList& argomenti, const QByteArray& ingresso = {}) {
        QProcess p;
        p.start(qEnvironmentVariable("CALZORIA_DATI_BIN"), argomenti);
        if (!ingresso.isEmpty()) p.write(ingresso);
        p.closeWriteChannel();
        if (!p.waitForFinished(120000)) return {-1, QStringLiteral("non terminato")};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
    }

private slots:
    void initTestCase() {
        Fixture::azzera();
        negozio = Demo::crea();
        for (const QString& f : {Archivio(), FotoArchivio()})
            QVERIFY(QFile::copy(fileProgramma(f), copia.filePath(f)));
        c = std::make_unique<Connessione>(Archivio());
    }
    void cleanupTestCase() { c.reset(); }
    void cleanup() { VERIFICA_DIALOGHI(); }

    // A shop that looks like one: thirty suppliers, a few hundred models in runs of sizes
    // and colours from the lists, a year of movements with busier Saturdays and cheaper
    // sales periods, some photos, and stock that agrees with the movements.
    void negozioRealistico() {
        QCOMPARE(negozio.fornitori, 30);
        QCOMPARE(numero(u"SELECT count(*) FROM Incaricati NOT INDEXED"_qs), 30);
        QVERIFY2(negozio.modelli >= 200 && negozio.modelli <= 400,
                 qPrintable(QString::number(negozio.modelli)));
        QVERIFY(negozio.prodotti >= 4 * negozio.modelli);
        QCOMPARE(numero(u"SELECT count(*) FROM Prodotti NOT INDEXED"_qs), negozio.prodotti);
        QCOMPARE(numero(u"SELECT count(*) FROM Operazioni"_qs), negozio.movimenti);
        // Every lookup value of a product is one of its list.
        for (const char* sql :
             {"SELECT count(*) FROM Prodotti WHERE numerodimarticolo NOT IN (SELECT Taglia FROM "
              "TAG)",
              "SELECT count(*) FROM Prodotti WHERE colore NOT IN (SELECT Colore FROM COL)",
              "SELECT count(*) FROM Prodotti WHERE categoria NOT IN (SELECT Categoria FROM CAT)",
              "SELECT count(*) FROM Prodotti WHERE marca NOT IN (SELECT Marchio FROM MAR)",
              "SELECT count(*) FROM Prodotti WHERE stagione NOT IN (SELECT Stagione FROM Stagione)",
              "SELECT count(*) FROM Prodotti WHERE fornitore NOT IN (SELECT CodiceIncaricato FROM "
              "Incaricati)"})
            QVERIFY2(numero(QString::fromLatin1(sql)) == 0, sql);
        QCOMPARE(numero(u"SELECT count(DISTINCT stagione) FROM Prodotti"_qs), 2);
        QVERIFY(numero(u"SELECT count(DISTINCT numerodimarticolo) FROM Prodotti"_qs) > 20);

        // A year up to today, closed on Sundays.
        QCOMPARE(c->valore(u"SELECT max(Data) FROM Operazioni"_qs).toString(), u"2026-12-15"_qs);
        QVERIFY(c->valore(u"SELECT min(Data) FROM Operazioni"_qs).toString() >= u"2025-12-16"_qs);
        QCOMPARE(numero(u"SELECT count(*) FROM Operazioni WHERE strftime('%w', Data) = '0'"_qs), 0);
        // Saturdays sell at least half as much again as a weekday from Tuesday to Friday.
        const auto venditeMedie = [this](const char* giorni) {
            return c
                ->valore(
                    QStringLiteral("SELECT count(*) * 1.0 / count(DISTINCT Data) FROM Operazioni "
                                   "WHERE Tipo = 'Scarico' AND strftime('%w', Data) IN (%1)")
                        .arg(QLatin1String(giorni)))
                .toDouble();
        };
        QVERIFY2(venditeMedie("'6'") > 1.5 * venditeMedie("'2','3','4','5'"),
                 qPrintable(QStringLiteral("%1 %2")
                                .arg(venditeMedie("'6'"))
                                .arg(venditeMedie("'2','3','4','5'"))));
        // In the January sales a piece sells for less than its price.
        QVERIFY(numero(u"SELECT count(*) FROM Operazioni o JOIN Prodotti p ON p.codice = o.Codice "
                       "WHERE o.Tipo = 'Scarico' AND o.Data BETWEEN '2026-01-10' AND "
                       "'2026-02-10' AND o.Importo < p.prezzo * 0.75"_qs) > 50);
        // Loadings of new products at their purchase price, restocking at the counter at 0.
        QVERIFY(
            numero(u"SELECT count(*) FROM Operazioni WHERE Tipo = 'Carico' AND Importo > 0"_qs) >
            0);
        // Every piece moved with its cost, the product's purchase price: the shop shows margins.
        QCOMPARE(numero(u"SELECT count(*) FROM Operazioni o JOIN Prodotti p ON p.codice = o.Codice "
                        "WHERE o.Costo IS NOT p.prezzoacquisto OR o.Costo IS NULL"_qs),
                 0);

        QVERIFY(negozio.foto > 20);
        Connessione foto(FotoArchivio());
        QCOMPARE(foto.valore(u"SELECT count(*) FROM Foto"_qs).toLongLong(), negozio.foto);
        QImage immagine;
        QVERIFY(
            immagine.loadFromData(foto.valore(u"SELECT foto FROM Foto LIMIT 1"_qs).toByteArray()));
        QCOMPARE(immagine.size(), QSize(96, 96));

        const Verifica::Rapporto r = Verifica::verificaCartella();
        QVERIFY2(r.inOrdine(), qPrintable(r.differenze.join(QLatin1Char('\n'))));
        QCOMPARE(r.prodotti, negozio.prodotti);
        // The main window's background: the program gives its logo only to a folder
        // without archives, so the demo brings it.
        QVERIFY(!QImage(fileProgramma(QStringLiteral("logo"))).isNull());
    }

    // A shop's files are never written over.
    void demoSuUnaCartellaPiena() {
        const qint64 dimensione = QFileInfo(fileProgramma(Archivio())).size();
        try {
            Demo::crea();
            QFAIL("creato");
        } catch (const Errore& e) {
            QCOMPARE(e.numero(), NumeroErrore::FileEsistente);
        }
        QCOMPARE(QFileInfo(fileProgramma(Archivio())).size(), dimensione);
        QCOMPARE(numero(u"SELECT count(*) FROM Incaricati NOT INDEXED"_qs), 30);
    }

    // Every stock that the movements do not explain is named; movements of a deleted
    // product are history, not a fault.
    void differenze() {
        ripristina();
        c->esegui(u"UPDATE Prodotti SET pezzi = pezzi + 2 WHERE codice = 7"_qs);
        c->esegui(
            u"INSERT INTO Operazioni (Data, Tipo, Codice) VALUES ('2026-12-15', 'Reso', 9)"_qs);
        c->esegui(u"DELETE FROM Prodotti WHERE codice = 11"_qs);
        const qint64 pezzi7 = numero(u"SELECT pezzi FROM Prodotti WHERE codice = 7"_qs);
        c.reset();
        const Verifica::Rapporto r = Verifica::verificaCartella();
        QCOMPARE(r.differenze.size(), 2);
        QVERIFY2(r.differenze.at(0).startsWith(QStringLiteral("Prodotto 00007 (")) &&
                     r.differenze.at(0).contains(
                         QStringLiteral("%1 pezzi in giacenza, ma i movimenti danno %2")
                             .arg(pezzi7)
                             .arg(pezzi7 - 2)),
                 qPrintable(r.differenze.at(0)));
        QVERIFY(r.differenze.at(1).contains(QStringLiteral("tipo «Reso»")));
        QVERIFY(r.note.join(QLatin1Char(' '))
                    .contains(QStringLiteral("movimenti di prodotti eliminati")));
        ripristina();
    }

    // What a script sees: the exit code and the report.
    void rigaDiComando() {
        QTemporaryDir dir;
        const QString nuova = dir.filePath(u"prova"_qs);
        const QString csv = dir.filePath(u"prodotti.csv"_qs);
        const struct {
            QStringList argomenti;
            int codice;
            const char* testo;
        } casi[] = {
            {{u"--help"_qs}, 0, "Codici di uscita"},
            {{}, 2, "manca il comando"},
            {{u"vendi"_qs}, 2, "comando sconosciuto"},
            {{u"esporta"_qs, nuova, u"scarpe"_qs, csv}, 2, "elenco sconosciuto"},
            {{u"verifica"_qs, nuova}, 3, "non c'è l'archivio"},
            {{u"demo"_qs, nuova}, 0, "Negozio di prova creato"},
            {{u"demo"_qs, nuova}, 3, "c'è già il file Archivio.mdb"},
            {{u"verifica"_qs, nuova}, 0, "Tutto in ordine"},
            {{u"esporta"_qs, nuova, u"prodotti"_qs, csv}, 0, "Esportati"},
            {{u"importa"_qs, nuova, u"prodotti"_qs, csv, u"--prova"_qs}, 0, "0 nuovi, 0 cambiati"},
            {{u"importa"_qs, nuova, u"prodotti"_qs, csv}, 0, "Importazione completata"},
            {{u"esporta"_qs, nuova, u"fornitori"_qs, dir.filePath(u"f.xlsx"_qs)}, 0, "Esportati"},
        };
        for (const auto& caso : casi) {
            const Esito e = esegui(caso.argomenti);
            QVERIFY2(e.codice == caso.codice && e.uscita.contains(QString::fromUtf8(caso.testo)),
                     qPrintable(caso.argomenti.join(QLatin1Char(' ')) + u" -> "_qs +
                                QString::number(e.codice) + u": "_qs + e.uscita));
        }
        // A refused file: exit 1, the row and field named, nothing written.
        const QByteArray errato("codice;prodotto;prezzo\n;Nuovo;10\n;Altro;dieci\n");
        const Esito rifiutato = esegui({u"importa"_qs, nuova, u"prodotti"_qs, u"-"_qs}, errato);
        QCOMPARE(rifiutato.codice, 1);
        QVERIFY2(rifiutato.uscita.contains(u"Riga 3, campo prezzo"_qs),
                 qPrintable(rifiutato.uscita));
        // Every change listed, record, field, before and after.
        const Esito cambi = esegui({u"importa"_qs, nuova, u"prodotti"_qs, u"-"_qs, u"--prova"_qs},
                                   "codice;prezzo\n1;1,00\n");
        QVERIFY2(cambi.codice == 0 && cambi.uscita.contains(QRegularExpression(
                                          u"^prodotto 00001, prezzo: «[0-9,]+» -> «1,00»\n"
                                          "prodotti: 0 nuovi, 1 cambiati"_qs)),
                 qPrintable(cambi.uscita));
        // From the standard input too, a repeated key is told with the row that first had it.
        const Esito doppio =
            esegui({u"importa"_qs, nuova, u"prodotti"_qs, u"-"_qs}, "codice;prodotto\n1;A\n1;B\n");
        QVERIFY2(doppio.codice == 1 &&
                     doppio.uscita.contains(u"Riga 3, campo codice: il codice 1 compare già alla "
                                            "riga 2"_qs),
                 qPrintable(doppio.uscita));
        // A difference found: exit 1.
        {
            Connessione altra(nuova + u"/Archivio.mdb"_qs);
            altra.esegui(u"UPDATE Prodotti SET pezzi = pezzi + 1 WHERE codice = 1"_qs);
        }
        const Esito diversa = esegui({u"verifica"_qs, nuova});
        QCOMPARE(diversa.codice, 1);
        QVERIFY2(diversa.uscita.contains(u"DIFFERENZA: Prodotto 00001"_qs),
                 qPrintable(diversa.uscita));
    }

    // A file that cannot be written or read: the reason in Italian, never the system's
    // English, and a file already there left as it was.
    void fileDaScrivereODaLeggere_data() {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("file");  // under the test's folder
        QTest::addColumn<QString>("motivo");
        QTest::newRow("esporta in una cartella che non esiste")
            << u"esporta"_qs << u"manca/prodotti.csv"_qs << u"la cartella %1/manca non esiste"_qs;
        QTest::newRow("esporta un .xlsx in una cartella che non esiste")
            << u"esporta"_qs << u"manca/prodotti.xlsx"_qs << u"la cartella %1/manca non esiste"_qs;
        QTest::newRow("esporta su una cartella")
            << u"esporta"_qs << u"cartella"_qs << u"è una cartella, non un file"_qs;
        QTest::newRow("importa un file che non esiste")
            << u"importa"_qs << u"manca.csv"_qs << u"il file non esiste"_qs;
        QTest::newRow("importa una cartella")
            << u"importa"_qs << u"cartella"_qs << u"è una cartella, non un file"_qs;
    }
    void fileDaScrivereODaLeggere() {
        QFETCH(QString, comando);
        QFETCH(QString, file);
        QFETCH(QString, motivo);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(u"cartella"_qs));
        const Esito e = esegui({comando, Fixture::cartella(), u"prodotti"_qs, dir.filePath(file)});
        QCOMPARE(e.codice, 3);
        QVERIFY2(
            e.uscita.contains(QStringLiteral("Impossibile %1 il file %2: %3")
                                  .arg(comando == u"esporta"_qs ? u"scrivere"_qs : u"leggere"_qs,
                                       dir.filePath(file), motivo.arg(dir.path()))),
            qPrintable(e.uscita));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{u"cartella"_qs});
    }

    // A disk that is full or read-only, made for the test (a small file system in memory,
    // where the machine allows mounting one).
    void discoPienoOInSolaLettura_data() {
        QTest::addColumn<QString>("opzioni");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("pieno") << u"size=64k"_qs << u"il disco è pieno"_qs;
        QTest::newRow("in sola lettura") << u"size=64k,ro"_qs << u"il disco è in sola lettura"_qs;
    }
    void discoPienoOInSolaLettura() {
        QFETCH(QString, opzioni);
        QFETCH(QString, motivo);
        QTemporaryDir dir;
        const QString disco = dir.filePath(u"disco"_qs);
        QVERIFY(QDir().mkpath(disco));
        const auto monta = [&](const QString& o) {
            return QProcess::execute(u"mount"_qs,
                                     {u"-t"_qs, u"tmpfs"_qs, u"-o"_qs, o, u"tmpfs"_qs, disco}) == 0;
        };
        if (!monta(u"size=64k"_qs)) QSKIP("non si può montare un file system di prova");
        const auto smonta = qScopeGuard([&] { QProcess::execute(u"umount"_qs, {disco}); });
        const QString csv = disco + u"/prodotti.csv"_qs;
        {
            QFile vecchio(csv);
            QVERIFY(vecchio.open(QIODevice::WriteOnly));
            vecchio.write("codice;prodotto\n");
        }
        if (opzioni.contains(u"ro"_qs))
            QCOMPARE(QProcess::execute(u"mount"_qs, {u"-o"_qs, u"remount,ro"_qs, disco}), 0);
        const Esito e = esegui({u"esporta"_qs, Fixture::cartella(), u"prodotti"_qs, csv});
        QCOMPARE(e.codice, 3);
        QVERIFY2(e.uscita.contains(
                     QStringLiteral("Impossibile scrivere il file %1: %2").arg(csv, motivo)),
                 qPrintable(e.uscita));
        QFile vecchio(csv);
        QVERIFY(vecchio.open(QIODevice::ReadOnly));
        QCOMPARE(vecchio.readAll(), QByteArray("codice;prodotto\n"));
        QCOMPARE(QDir(disco).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"prodotti.csv"_qs});
    }

    // The engine's findings on a damaged file are its own English: the report says what
    // they mean and what to do.
    void verificaDiUnArchivioDanneggiato() {
        ripristina();
        c.reset();
        {
            QFile f(fileProgramma(Archivio()));
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(f.size() / 2);
            f.write(QByteArray(3 * 4096, '\x5A'));
        }
        const Verifica::Rapporto r = Verifica::verificaCartella();
        QCOMPARE(r.differenze,
                 QStringList{u"Archivio.mdb: file danneggiato (il controllo dell'archivio ha "
                             u"trovato errori). Eseguire «Recupero Dati in Archivio» dal "
                             u"programma"_qs});
        ripristina();
    }
};

CALZORIA_TEST_MAIN(TestDemo)
#include "tst_demo.moc"
