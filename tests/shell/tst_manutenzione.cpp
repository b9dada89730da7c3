/*
 * Runs the compaction and recovery commands on real SQLite files in the fixture folder and checks
 * files, records and dialogs afterwards. A test fills both files with riempi, keeps their raw
 * bytes or a hash of their records, queues the dialog answers and then starts the command, since
 * the questions are asked while it runs. Raw bytes prove that a file was not touched; the hash
 * from impronta proves that a rewritten file still holds the same records. Damage is made by
 * overwriting pages while no connection is open.
 */
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "core/Formato.h"
#include "data/Connessione.h"
#include "data/FileArchivio.h"
#include "data/Schema.h"
#include "shell/MDIForm1.h"
#include "shell/Manutenzione.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"

namespace {

// Compared as a whole with the dialog text, line breaks included, so a change of wording in the
// program has to be repeated here.
const QString kDomandaCompattamento = QStringLiteral(
    "Prima di eseguire questa operazione assicurarsi di avere chiuse tutte le finestre gestione "
    "dati.\r\n\r\nContinuare ?");
const QString kDomandaRecupero = QStringLiteral(
    "Prima di eseguire questa operazione assicurarsi di avere chiuse tutte le finestre gestione "
    "dati. I dati che non potranno essere recuperati verranno eliminati.\r\n\r\nContinuare ?");
// The whole text of the closing message, compared with equality.
const QString kCompattati = QStringLiteral("Gli archivi sono stati compattati correttamente.");
// The whole message when nothing was lost, but only the beginning of it when records were: the
// damaged-file test checks it with startsWith.
const QString kRecuperati =
    QStringLiteral("La procedura di recupero dei dati è terminata correttamente.");

// Takes a bare file name such as Archivio() and gives its path in the fixture folder.
QString percorso(const QString& nome) {
    return Fixture::cartella() + QLatin1Char('/') + nome;
}

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look
// alike. Tests where a file may be missing compare the folder's list as well.
QByteArray contenuto(const QString& nome) {
    QFile f(percorso(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns nothing because QVERIFY leaves the function with a plain return. A failure ends this
// helper and marks the test as failed, but the caller goes on.
void scrivi(const QString& nome, const QByteArray& dati) {
    QFile f(percorso(nome));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dati);
}

// Hidden files are listed too, so that no leftover escapes. The list is sorted because the tests
// compare it with a fixed one, and the order of the names matters in QCOMPARE.
QStringList fileInCartella() {
    QStringList l = QDir(Fixture::cartella()).entryList(QDir::Files | QDir::Hidden);
    l.sort();
    return l;
}

// Every record of every table of a file, in key order, as one hash.
QByteArray impronta(const QString& file) {
    // Tables are taken in the order of Schema::tabelle(), so two hashes can be compared only while
    // that list stays the same, as it does within a run.
    Connessione c(file);
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const Tabella& t : Schema::tabelle()) {
        if (t.file != file) continue;
        // The rowid is read as a column of its own, so a record copied under another number
        // changes the hash.
        QSqlQuery q =
            c.esegui(QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid").arg(t.nome));
        // The rowid sits in column 0 and the fields follow, so a table with 5 fields has columns 0
        // to 5: hence <= and not <.
        while (q.next())
            for (int i = 0; i <= t.campi.size(); ++i) {
                const QVariant v = q.value(i);
                // Null gets a text of its own, otherwise it would hash like an empty string.
                h.addData(v.isNull() ? QByteArray("<null>") : v.toByteArray());
                // The separator keeps the field borders: "1","23" gives 1|23| and "12","3" gives
                // 12|3|, which would be equal without it.
                h.addData(QByteArray("|"));
            }
    }
    return h.result();
}

// Pads with zeros to six digits: 42 gives MARCATORE-000042. The fixed width lets the damaged-file
// test find markers with \d{6} among the raw bytes of a page, and holds up to 999999.
QString marcatore(int n) {
    return QStringLiteral("MARCATORE-%1").arg(n, 6, 10, QLatin1Char('0'));
}

// Products whose description carries a marker (found again in the file's pages), movements,
// photos; then half the products removed, so the file has room to give back.
void riempi(int prodotti, bool togliMeta) {
    {
        Connessione c(Archivio());
        // One transaction for all the rows, so thousands of inserts cost a single commit. The
        // block around it closes the connection before the function returns, as the callers read
        // the file's bytes next.
        Transazione t(c);
        // Price and pieces follow from the code, so a recovered record can be checked alone:
        // product 16 has a raw price of 16000 and 16 % 7 = 2 pieces.
        for (int i = 1; i <= prodotti; ++i)
            DatiProva::Prodotto(QStringLiteral("Articolo %1").arg(marcatore(i)))
                .testo(QStringLiteral("categoria"), QStringLiteral("Scarpa"))
                .prezzo(Denaro::daGrezzo(qint64(i) * 1000))
                .pezzi(i % 7)
                .scrivi(c);
        // Gives each product two movements. With 50 products, i = 49 goes to product 50, i = 50 to
        // product 1, and the second fifty repeat the round.
        for (int i = 1; i <= 2 * prodotti; ++i)
            DatiProva::Movimento(i % prodotti + 1, QStringLiteral("Scarico"))
                .importo(Denaro::daGrezzo(5000))
                .modello(QStringLiteral("venduto"))
                .scrivi(c);
        // Even codes go, so with an even count the last code given is among the deleted ones: of
        // 3000 products the highest left is 2999.
        if (togliMeta) c.esegui(QStringLiteral("DELETE FROM Prodotti WHERE codice % 2 = 0"));
        t.conferma();
    }
    Connessione f(FotoArchivio());
    // Each photo has its own length, 3001 to 3030 bytes, and is one repeated letter, so swapped or
    // cut photos change the hash.
    for (int i = 1; i <= 30; ++i)
        f.esegui(QStringLiteral("INSERT INTO Foto (ID, foto) VALUES (?, ?)"),
                 {i, QByteArray(3000 + i, char('a' + i % 26))});
    // Removes 20 of the 30 photos, which leaves the photo file with room to give back too.
    if (togliMeta) f.esegui(QStringLiteral("DELETE FROM Foto WHERE ID > 10"));
}

}  // namespace

class TestManutenzione : public QObject {
    Q_OBJECT

    QByteArray archivio_, foto_;
    // Call it after the files have been filled or damaged on purpose and before the command:
    // intatti compares with whatever was there at this moment.
    void ricordaFile() {
        archivio_ = contenuto(Archivio());
        foto_ = contenuto(FotoArchivio());
    }
    // Both files exactly as they were, and nothing else left in the folder.
    void intatti() {
        // Bytes and not records: a file rewritten with the same records would fail here.
        QCOMPARE(contenuto(Archivio()), archivio_);
        QCOMPARE(contenuto(FotoArchivio()), foto_);
        QCOMPARE(fileInCartella(), (QStringList{Archivio(), FotoArchivio()}));
    }

private slots:
    void init() {
        // The reset comes first, as it empties the folder in which the archives are then created.
        Fixture::azzera();
        Schema::CreaArchivi();
    }
    void cleanup() { VERIFICA_DIALOGHI(); }

    void rispostaNo_data() {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("domanda");
        QTest::newRow("compattamento")
            << QStringLiteral("ID_Compattamento") << kDomandaCompattamento;
        QTest::newRow("recupero") << QStringLiteral("ID_Recupero") << kDomandaRecupero;
    }
    void rispostaNo() {
        QFETCH(QString, comando);
        QFETCH(QString, domanda);
        riempi(50, true);
        ricordaFile();
        MDIForm1 w;
        // Queued before Esegui, because the question is asked and answered inside that call.
        Fixture::dialoghi().answerMessage(MsgResult::No);
        w.Esegui(comando);
        // One dialog only: after No there is no closing message.
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        const auto& d = Fixture::dialoghi().asked().first();
        QCOMPARE(d.text, domanda);
        QCOMPARE(d.icon, MsgIcon::Question);
        QCOMPARE(d.buttons, MsgButtons::YesNo);
        QCOMPARE(d.title, QStringLiteral("Calzoria"));
        intatti();
    }

    void compattamento() {
        // The deleted half is needed: without free room in the files the size checks below could
        // not hold.
        riempi(3000, true);
        // Taken after the deletions, so the hashes describe just the records that compaction has
        // to keep.
        const QByteArray datiArchivio = impronta(Archivio());
        const QByteArray datiFoto = impronta(FotoArchivio());
        const qint64 primaArchivio = contenuto(Archivio()).size();
        const qint64 primaFoto = contenuto(FotoArchivio()).size();

        MDIForm1 w;
        // Yes answers the question, Ok dismisses the closing message; the answers are queued in
        // the order of the dialogs.
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w.Esegui(QStringLiteral("ID_Compattamento"));
        QCOMPARE(Fixture::dialoghi().asked().size(), 2);
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Information);
        QCOMPARE(Fixture::dialoghi().lastText(), kCompattati);

        // The working copies must be gone as well, not just the two archives in place.
        QCOMPARE(fileInCartella(), (QStringList{Archivio(), FotoArchivio()}));
        // One command compacts both files, so each of them has to shrink.
        QVERIFY(contenuto(Archivio()).size() < primaArchivio);
        QVERIFY(contenuto(FotoArchivio()).size() < primaFoto);
        QCOMPARE(impronta(Archivio()), datiArchivio);
        QCOMPARE(impronta(FotoArchivio()), datiFoto);
        Connessione c(Archivio());
        QCOMPARE(c.valore(QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        // SQLite keeps the WAL mode in the file itself, so a rebuilt file could bring in a mode
        // different from the expected one.
        QCOMPARE(c.valore(QStringLiteral("PRAGMA journal_mode")).toString(),
                 QStringLiteral("delete"));
        // This number lives in the file header and not in a table, so the record hash would not
        // notice its loss.
        QCOMPARE(c.valore(QStringLiteral("PRAGMA user_version")).toInt(), Schema::kVersione);
        // The counter goes on from where it was, not from the last code kept.
        DatiProva::Prodotto(QStringLiteral("nuovo")).scrivi(c);
        // Code 3000 was given and then deleted, and 2999 is the highest kept. Going on from the
        // records would give 3000 again; the counter gives 3001.
        QCOMPARE(c.valore(QStringLiteral("SELECT max(codice) FROM Prodotti")).toInt(), 3001);
    }

    // Another user of a file: a window of the program, or another program inside it.
    void rifiutoSeInUso_data() {
        // The file column serves twice: it is the one kept in use and the one the error message
        // has to name.
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("altroProgramma");
        QTest::newRow("compattamento, finestra su Archivio")
            << QStringLiteral("ID_Compattamento") << Archivio() << false;
        QTest::newRow("compattamento, finestra su Foto")
            << QStringLiteral("ID_Compattamento") << FotoArchivio() << false;
        QTest::newRow("compattamento, altro programma su Archivio")
            << QStringLiteral("ID_Compattamento") << Archivio() << true;
        QTest::newRow("compattamento, altro programma su Foto")
            << QStringLiteral("ID_Compattamento") << FotoArchivio() << true;
        // Recovery has rows for Archivio alone, since it does not work on the photos.
        QTest::newRow("recupero, finestra su Archivio")
            << QStringLiteral("ID_Recupero") << Archivio() << false;
        QTest::newRow("recupero, altro programma su Archivio")
            << QStringLiteral("ID_Recupero") << Archivio() << true;
    }
    void rifiutoSeInUso() {
        QFETCH(QString, comando);
        QFETCH(QString, file);
        QFETCH(bool, altroProgramma);
        riempi(500, true);
        ricordaFile();
        MDIForm1 w;
        {
            // The block ends the life of the window's connection, which frees the file for the
            // second attempt below.
            std::unique_ptr<Connessione> finestra;
            sqlite3* altro = nullptr;
            if (altroProgramma) {
                // Another program in the middle of reading the file (not one of our connections).
                QCOMPARE(sqlite3_open_v2(QFile::encodeName(percorso(file)).constData(), &altro,
                                         SQLITE_OPEN_READWRITE, nullptr),
                         SQLITE_OK);
                // BEGIN alone takes no lock. The SELECT takes the shared one, and the open
                // transaction holds it until COMMIT.
                QCOMPARE(sqlite3_exec(altro, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr,
                                      nullptr, nullptr),
                         SQLITE_OK);
            } else {
                // No query is run on it: an open connection of the program is enough for the
                // command to be refused.
                finestra = std::make_unique<Connessione>(file);
            }
            Fixture::dialoghi().answerMessage(MsgResult::Yes);
            Fixture::dialoghi().answerMessage(MsgResult::Ok);
            w.Esegui(comando);
            // Still null in the window rows, where there is nothing to close.
            if (altro) {
                sqlite3_exec(altro, "COMMIT", nullptr, nullptr, nullptr);
                sqlite3_close(altro);
            }
        }
        const auto& errore = Fixture::dialoghi().asked().last();
        QCOMPARE(errore.icon, MsgIcon::Error);
        QVERIFY2(errore.text.contains(QStringLiteral("n. 3005")), qPrintable(errore.text));
        // With two files involved, the message has to say which one is in use.
        QVERIFY2(errore.text.contains(file), qPrintable(errore.text));
        // Checks both files, also when just one was in use: a busy photo file must leave Archivio
        // uncompacted too.
        intatti();

        // Once the file is free the command works.
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w.Esegui(comando);
        // The row's command decides which text comes. For recovery the equality also means that no
        // loss was reported.
        QVERIFY(Fixture::dialoghi().lastText() == kCompattati ||
                Fixture::dialoghi().lastText() == kRecuperati);
    }

    // While maintenance holds a file, nobody else reads or writes it.
    void usoEsclusivo() {
        riempi(10, false);
        sqlite3* altro = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(percorso(Archivio())).constData(), &altro,
                                 SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        {
            // The lock lasts as long as this object, so the block sets its duration.
            FileArchivio::UsoEsclusivo uso(percorso(Archivio()));
            // Even a plain read is refused. The raw connection has no busy timeout, so SQLITE_BUSY
            // comes back at once instead of after a wait.
            QCOMPARE(
                sqlite3_exec(altro, "SELECT count(*) FROM Prodotti", nullptr, nullptr, nullptr),
                SQLITE_BUSY);
            QCOMPARE(sqlite3_exec(altro, "DELETE FROM Prodotti", nullptr, nullptr, nullptr),
                     SQLITE_BUSY);
        }
        // The same connection reads again without being reopened: the end of the block released
        // the lock.
        QCOMPARE(sqlite3_exec(altro, "SELECT count(*) FROM Prodotti", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(altro);
    }

    void avanzoDiCompattamento_data() {
        // The name of the leftover as it is on disk. The lower-case row wants it found whatever
        // its case, and named in the message with its own spelling, as contains is case-sensitive.
        QTest::addColumn<QString>("avanzo");
        QTest::addColumn<bool>("senzaOriginale");
        QTest::newRow("ARCHIVIO.VID") << QStringLiteral("ARCHIVIO.VID") << false;
        QTest::newRow("FOTO.VID") << QStringLiteral("FOTO.VID") << false;
        QTest::newRow("archivio.vid") << QStringLiteral("archivio.vid") << false;
        QTest::newRow("ARCHIVIO.VID senza Archivio.mdb") << QStringLiteral("ARCHIVIO.VID") << true;
    }
    void avanzoDiCompattamento() {
        QFETCH(QString, avanzo);
        QFETCH(bool, senzaOriginale);
        riempi(100, true);
        // The copy left behind is a good database, maybe the only one.
        QVERIFY(
            QFile::copy(percorso(avanzo.startsWith(QLatin1Char('F')) ? FotoArchivio() : Archivio()),
                        percorso(avanzo)));
        if (senzaOriginale) QVERIFY(QFile::remove(percorso(Archivio())));
        // The list already includes the leftover, so intatti, which expects just the two archives,
        // cannot be used in this test.
        const QStringList prima = fileInCartella();
        const QByteArray copia = contenuto(avanzo);
        // Where Archivio was removed its remembered content is empty. That it was not created
        // again is shown by the folder list below.
        ricordaFile();
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        Manutenzione::Compattamento(nullptr);
        const auto& errore = Fixture::dialoghi().asked().last();
        QCOMPARE(errore.icon, MsgIcon::Error);
        // The message has to name the leftover and say that it is not deleted, so the user can
        // decide about it.
        QVERIFY2(errore.text.contains(avanzo) &&
                     errore.text.contains(QStringLiteral("non viene cancellato")),
                 qPrintable(errore.text));
        QCOMPARE(fileInCartella(), prima);
        QCOMPARE(contenuto(avanzo), copia);
        QCOMPARE(contenuto(Archivio()), archivio_);
        QCOMPARE(contenuto(FotoArchivio()), foto_);
    }

    void recuperoDiArchivioIntegro() {
        // Half the products are removed so that the rebuilt file can be smaller than the old one.
        riempi(2000, true);
        const QByteArray dati = impronta(Archivio());
        const qint64 prima = contenuto(Archivio()).size();
        // Raw bytes, not the record hash, because recovery must not even rewrite the photo file.
        const QByteArray foto = contenuto(FotoArchivio());
        MDIForm1 w;
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w.Esegui(QStringLiteral("ID_Recupero"));
        QCOMPARE(Fixture::dialoghi().asked().first().text, kDomandaRecupero);
        // Equality, not startsWith: a healthy archive gives no word about losses.
        QCOMPARE(Fixture::dialoghi().lastText(), kRecuperati);
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Information);
        QCOMPARE(fileInCartella(), (QStringList{Archivio(), FotoArchivio()}));
        QCOMPARE(impronta(Archivio()), dati);
        QVERIFY(contenuto(Archivio()).size() < prima);  // rebuilt, so compacted too
        QCOMPARE(contenuto(FotoArchivio()), foto);      // the photos are not touched
    }

    // Pages of the products' table overwritten in the file: the records on them are lost,
    // every other one is kept, and the damaged file stays beside the new one.
    void recuperoDiArchivioDanneggiato() {
        // Enough products to fill more than 60 leaf pages, since leaves are picked by position
        // further down.
        constexpr int kProdotti = 20000;
        riempi(kProdotti, false);
        // The movements as one string, to compare after the recovery; impronta would not do, as it
        // covers the products too, which are going to change. The lambda closes its connection
        // before the file's bytes are read.
        const QByteArray movimenti = [] {
            Connessione c(Archivio());
            return c.valore(QStringLiteral("SELECT group_concat(ID || Codice) FROM Operazioni"))
                .toByteArray();
        }();
        QByteArray file = contenuto(Archivio());
        const int pagina = 4096;
        {
            // The offsets below are multiples of this size, so it is checked and not assumed.
            Connessione c(Archivio());
            QCOMPARE(c.valore(QStringLiteral("PRAGMA page_size")).toInt(), pagina);
        }
        // The products' leaf pages, found by the markers they hold.
        const QRegularExpression segno(QStringLiteral("MARCATORE-(\\d{6})"));
        QList<int> foglie;
        QHash<int, QSet<int>> suPagina;
        int ultimaFoglia = -1, piuAlto = 0;
        // Page p starts at byte p * 4096, counting from 0. The first page is skipped because it
        // opens with the file header, not with a page type.
        for (int p = 1; p * pagina < file.size(); ++p) {
            const QByteArray dati = file.mid(p * pagina, pagina);
            // 0x0D in the first byte marks a leaf of a table in the SQLite format; interior and
            // index pages have other values there.
            if (dati.at(0) != 0x0D) continue;
            // Latin-1 turns each byte into one character, so the binary parts of the page cannot
            // upset the search.
            auto it = segno.globalMatch(QString::fromLatin1(dati));
            while (it.hasNext()) {
                const int n = it.next().captured(1).toInt();
                suPagina[p].insert(n);
                // Remembers the leaf with the highest code: it is ruined on purpose, to see
                // whether its codes are given again.
                if (n > piuAlto) {
                    piuAlto = n;
                    ultimaFoglia = p;
                }
            }
            // Leaves of other tables hold no marker and never enter suPagina, so they are left
            // out.
            if (suPagina.contains(p)) foglie << p;
        }
        // Makes sure that positions 5, 6 and 40 exist.
        QVERIFY(foglie.size() > 60);
        QCOMPARE(piuAlto, kProdotti);
        // Two neighbouring leaves, one further on, and the one with the last codes.
        const QList<int> rovinate = {foglie.at(5), foglie.at(6), foglie.at(40), ultimaFoglia};
        QSet<int> persi;
        // The expected loss is worked out from the markers before the pages are overwritten,
        // independently of what recovery reports.
        for (int p : rovinate) persi += suPagina.value(p);
        file.replace(rovinate.at(0) * pagina, pagina, QByteArray(pagina, '\0'));
        file.replace(rovinate.at(1) * pagina, pagina, QByteArray(pagina, '\xA5'));
        // A table leaf has a header of 8 bytes. It stays valid here, so the page still looks like
        // a leaf, while bytes 8 to 407 are spoilt.
        file.replace(rovinate.at(2) * pagina + 8, 400, QByteArray(400, '\x7F'));  // its cells
        file.replace(rovinate.at(3) * pagina, pagina, QByteArray(pagina, '\0'));
        scrivi(Archivio(), file);
        {
            // Confirms that SQLite sees the damage; otherwise the rest would test a healthy file.
            Connessione c(Archivio());
            QVERIFY(c.valore(QStringLiteral("PRAGMA integrity_check")).toString() !=
                    QStringLiteral("ok"));
        }

        MDIForm1 w;
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w.Esegui(QStringLiteral("ID_Recupero"));
        // The time in the name comes from the fixture's fixed clock, which is why it can be
        // written as a constant.
        const QString danneggiato = QStringLiteral("Archivio danneggiato 2026-12-15 103000.mdb");
        const QString testo = Fixture::dialoghi().lastText();
        QVERIFY2(testo.startsWith(kRecuperati) && testo.contains(danneggiato) &&
                     testo.contains(QStringLiteral("andati persi")),
                 qPrintable(testo));
        // Exclamation and not Information, because records were lost.
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Exclamation);

        // The damaged copy sorts first: its name has a space where the other has a dot, and the
        // space comes before it.
        QCOMPARE(fileInCartella(), (QStringList{danneggiato, Archivio(), FotoArchivio()}));
        // The file set aside is the damaged one byte for byte, so another attempt can still be
        // made on it.
        QCOMPARE(contenuto(danneggiato), file);
        Connessione c(Archivio());
        QCOMPARE(c.valore(QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        QSqlQuery q =
            c.esegui(QStringLiteral("SELECT codice, prodotto, prezzo, pezzi FROM Prodotti"));
        QSet<int> recuperati;
        while (q.next()) {
            const int n = q.value(0).toInt();
            // Each field is worked out again from the code, so a record put together from pieces
            // of others is caught.
            QCOMPARE(q.value(1).toString(), QStringLiteral("Articolo %1").arg(marcatore(n)));
            QCOMPARE(q.value(2).toLongLong(), qint64(n) * 1000);
            QCOMPARE(q.value(3).toInt(), n % 7);
            recuperati.insert(n);
        }
        // With nothing lost the two checks that follow would prove nothing.
        QVERIFY(!persi.isEmpty());
        // The right number and no code in common with the lost ones: together they mean that just
        // the records outside the ruined pages came back.
        QCOMPARE(recuperati.size(), kProdotti - persi.size());
        QVERIFY(!recuperati.intersects(persi));
        // The message counts the records of every table of the new file.
        qint64 tutti = 0;
        for (const Tabella& t : Schema::tabelle())
            if (t.file == Archivio())
                tutti += c.valore(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(t.nome))
                             .toLongLong();
        QVERIFY2(testo.contains(QStringLiteral("recuperati %1 record").arg(Formato::intero(tutti))),
                 qPrintable(testo));
        // No page of the movements was overwritten, so all of them must be there, those of lost
        // products included.
        QCOMPARE(c.valore(QStringLiteral("SELECT group_concat(ID || Codice) FROM Operazioni"))
                     .toByteArray(),
                 movimenti);
        // riempi adds nothing to this table: its rows come from the creation of the archives and
        // have to survive the recovery.
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM Comuni")).toInt(), 7904);
        // The codes of the lost last products are not given again.
        DatiProva::Prodotto(QStringLiteral("nuovo")).scrivi(c);
        // The leaf with code 20000 was ruined, yet the next code is 20001: the counter was
        // recovered apart from the records.
        QCOMPARE(c.valore(QStringLiteral("SELECT max(codice) FROM Prodotti")).toInt(),
                 kProdotti + 1);
    }

    void recuperoImpossibile() {
        riempi(100, false);
        QByteArray file = contenuto(Archivio());
        file.replace(0, 4096, QByteArray(4096, '\x33'));  // the header and the list of tables
        scrivi(Archivio(), file);
        // Remembered after the damage: a failed recovery has to leave the damaged file as it is,
        // with no second copy beside it.
        ricordaFile();
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        Manutenzione::Recupero(nullptr);
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
        intatti();
    }
};

// The class with Q_OBJECT is defined in this source, so its moc output has to be included at the
// end of it.
CALZORIA_TEST_MAIN(TestManutenzione)
#include "tst_manutenzione.moc"
