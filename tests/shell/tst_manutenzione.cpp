/*
 * Checks compaction and recovery of the two SQLite files, Archivio and Foto, mostly through the
 * main window's commands and with the dialog answers queued beforehand. A test fills the files
 * with riempi or copies in a damaged one, remembers their bytes, runs the command and then
 * compares the folder, the records and the message shown. Two comparisons are used: byte for byte
 * where the command must leave a file alone, and by impronta where the file is rewritten but its
 * records must stay the same. Damage is made by overwriting chosen pages in the file's bytes, so
 * connections have to be closed before the bytes are read or written. The other tests cover files
 * in use, leftovers of an interrupted compaction, names in capitals and cancelling.
 */
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <algorithm>

#include "core/Formato.h"
#include "data/Connessione.h"
#include "data/FileArchivio.h"
#include "data/Minuscole.h"
#include "data/Schema.h"
#include "data/Verifica.h"
#include "shell/MDIForm1.h"
#include "shell/Manutenzione.h"
#include "support/Controlli.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"

namespace {

// The questions and closing messages are compared whole, line breaks included, so a change of
// wording in the program has to be made here too.
const QString kDomandaCompattamento = QStringLiteral(
    "Prima di eseguire questa operazione assicurarsi di avere chiuse tutte le finestre gestione "
    "dati.\r\n\r\nContinuare ?");
const QString kDomandaRecupero = QStringLiteral(
    "Prima di eseguire questa operazione assicurarsi di avere chiuse tutte le finestre gestione "
    "dati. I dati che non potranno essere recuperati verranno eliminati.\r\n\r\nContinuare ?");
const QString kCompattati = QStringLiteral("Gli archivi sono stati compattati correttamente.");
const QString kRecuperati =
    QStringLiteral("La procedura di recupero dei dati è terminata correttamente.");

QString percorso(const QString& nome) {
    return Fixture::cartella() + QLatin1Char('/') + nome;
}

// A file that cannot be opened gives an empty array, the same as an empty file. Comparisons that
// must tell the two apart also look at fileInCartella.
QByteArray contenuto(const QString& nome) {
    QFile f(percorso(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is closed when f goes out of scope, so the new bytes are on disk when the caller opens
// a connection. A failed QVERIFY leaves this function but not the calling test.
void scrivi(const QString& nome, const QByteArray& dati) {
    QFile f(percorso(nome));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dati);
}

// Hidden files are listed too, so a leftover with a dot in front does not escape. The sort goes by
// character code: "Archivio danneggiato ..." comes before "Archivio.mdb" because a space sorts
// before a dot, and the expected lists are written in that order.
QStringList fileInCartella() {
    QStringList l = QDir(Fixture::cartella()).entryList(QDir::Files | QDir::Hidden);
    l.sort();
    return l;
}

// Every record of every table of a file (but one, if given), in key order, as one hash.
QByteArray impronta(const QString& file, const QString& tranne = {}) {
    Connessione c(file);
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const Tabella& t : Schema::tabelle()) {
        // The file is matched by its bare name as the schema holds it, not by a full path.
        if (t.file != file || t.nome == tranne) continue;
        QSqlQuery q =
            c.esegui(QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid").arg(t.nome));
        // The query puts rowid before the table's own fields, so column 0 is the key and the
        // fields are columns 1 to campi.size(); hence the <= in the loop.
        while (q.next())
            for (int i = 0; i <= t.campi.size(); ++i) {
                const QVariant v = q.value(i);
                // A null gets its own mark so that it does not hash like an empty text, and the
                // bar after each value keeps "ab", "c" apart from "a", "bc".
                h.addData(v.isNull() ? QByteArray("<null>") : v.toByteArray());
                h.addData(QByteArray("|"));
            }
    }
    return h.result();
}

// Padded to six digits, so that 42 gives MARCATORE-000042: the fixed length lets the search in the
// raw pages take six digits without running into the bytes that follow.
QString marcatore(int n) {
    return QStringLiteral("MARCATORE-%1").arg(n, 6, 10, QLatin1Char('0'));
}

// Products whose description carries a marker (found again in the file's pages), movements,
// photos; then half the products removed, so the file has room to give back.
void riempi(int prodotti, bool togliMeta) {
    {
        // The block closes this connection before the caller reads the file's bytes or starts a
        // command, which would refuse a file in use.
        Connessione c(Archivio());
        // One transaction for all the inserts; otherwise SQLite would commit, and sync the file,
        // for each record.
        Transazione t(c);
        for (int i = 1; i <= prodotti; ++i)
            DatiProva::Prodotto(QStringLiteral("Articolo %1").arg(marcatore(i)))
                .testo(QStringLiteral("categoria"), QStringLiteral("Scarpa"))
                .prezzo(Denaro::daGrezzo(qint64(i) * 1000))
                .pezzi(i % 7)
                .scrivi(c);
        // Two movements for each product, with codes kept within 1 to prodotti: with 50 products,
        // i = 49 gives code 50 and i = 50 gives code 1.
        for (int i = 1; i <= 2 * prodotti; ++i)
            DatiProva::Movimento(i % prodotti + 1, QStringLiteral("Scarico"))
                .importo(Denaro::daGrezzo(5000))
                .modello(QStringLiteral("venduto"))
                .scrivi(c);
        // The odd codes stay, so of 3000 products 1500 are left and the highest code is 2999.
        // SQLite keeps the freed pages inside the file, which is the room a compaction can give
        // back.
        if (togliMeta) c.esegui(QStringLiteral("DELETE FROM Prodotti WHERE codice % 2 = 0"));
        t.conferma();
    }
    Connessione f(FotoArchivio());
    for (int i = 1; i <= 30; ++i)
        f.esegui(QStringLiteral("INSERT INTO Foto (ID, foto) VALUES (?, ?)"),
                 {i, QByteArray(3000 + i, char('a' + i % 26))});
    // Of 30 photos of a little over 3000 bytes each, ten are left.
    if (togliMeta) f.esegui(QStringLiteral("DELETE FROM Foto WHERE ID > 10"));
}

}  // namespace

class TestManutenzione : public QObject {
    Q_OBJECT

    QByteArray archivio_, foto_;
    // Call it after the last change the test itself makes and before the command: intatti and the
    // later comparisons measure against this moment.
    void ricordaFile() {
        archivio_ = contenuto(Archivio());
        foto_ = contenuto(FotoArchivio());
    }
    // Both files exactly as they were, and nothing else left in the folder.
    void intatti() {
        QCOMPARE(contenuto(Archivio()), archivio_);
        QCOMPARE(contenuto(FotoArchivio()), foto_);
        QCOMPARE(fileInCartella(), (QStringList{Archivio(), FotoArchivio()}));
    }

private slots:
    void init() {
        Fixture::azzera();
        // Makes both files with their tables, and fills Comuni, whose 7904 records the recovery
        // tests count afterwards.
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
        // Half the records are deleted so that there is something to compact: a command that ran
        // in spite of the "No" would change the bytes.
        riempi(50, true);
        ricordaFile();
        MDIForm1 w;
        // Answers are queued before the command, because Esegui does not return until its dialogs
        // have been answered; they are used in the order given.
        Fixture::dialoghi().answerMessage(MsgResult::No);
        w.Esegui(comando);
        // A single dialog: after "No" the command ends without a closing message.
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        const auto& d = Fixture::dialoghi().asked().first();
        QCOMPARE(d.text, domanda);
        QCOMPARE(d.icon, MsgIcon::Question);
        QCOMPARE(d.buttons, MsgButtons::YesNo);
        QCOMPARE(d.title, QStringLiteral("Calzoria"));
        intatti();
    }

    void compattamento() {
        riempi(3000, true);
        // The records are compared and not the bytes, since compaction lays the same records out
        // in a smaller file.
        const QByteArray datiArchivio = impronta(Archivio());
        const QByteArray datiFoto = impronta(FotoArchivio());
        const qint64 primaArchivio = contenuto(Archivio()).size();
        const qint64 primaFoto = contenuto(FotoArchivio()).size();

        MDIForm1 w;
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w.Esegui(QStringLiteral("ID_Compattamento"));
        QCOMPARE(Fixture::dialoghi().asked().size(), 2);
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Information);
        QCOMPARE(Fixture::dialoghi().lastText(), kCompattati);

        // The working copy made during compaction must be gone, and the files must have their own
        // names again.
        QCOMPARE(fileInCartella(), (QStringList{Archivio(), FotoArchivio()}));
        QVERIFY(contenuto(Archivio()).size() < primaArchivio);
        QVERIFY(contenuto(FotoArchivio()).size() < primaFoto);
        QCOMPARE(impronta(Archivio()), datiArchivio);
        QCOMPARE(impronta(FotoArchivio()), datiFoto);
        Connessione c(Archivio());
        QCOMPARE(c.valore(QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        // The file that takes the old one's place must also carry the old one's journal mode and
        // schema version, which are not records and would not show in impronta.
        QCOMPARE(c.valore(QStringLiteral("PRAGMA journal_mode")).toString(),
                 QStringLiteral("delete"));
        QCOMPARE(c.valore(QStringLiteral("PRAGMA user_version")).toInt(), Schema::kVersione);
        // The counter goes on from where it was, not from the last code kept.
        DatiProva::Prodotto(QStringLiteral("nuovo")).scrivi(c);
        // 3000 codes were given out and 2999 is the highest one kept. Counting from the records
        // would give 3000 again, the code of a deleted product; the counter gives 3001.
        QCOMPARE(c.valore(QStringLiteral("SELECT max(codice) FROM Prodotti")).toInt(), 3001);
    }

    // Another user of a file: a window of the program, or another program inside it.
    void rifiutoSeInUso_data() {
        // Recovery has no row for Foto because it works on Archivio alone, as
        // recuperoDiArchivioIntegro checks.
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
            // Declared outside the branch so that the connection, when there is one, stays open
            // while the command runs and closes at the end of the block, before the second
            // attempt.
            std::unique_ptr<Connessione> finestra;
            sqlite3* altro = nullptr;
            if (altroProgramma) {
                // Another program in the middle of reading the file (not one of our connections).
                QCOMPARE(sqlite3_open_v2(QFile::encodeName(percorso(file)).constData(), &altro,
                                         SQLITE_OPEN_READWRITE, nullptr),
                         SQLITE_OK);
                // BEGIN alone takes no lock in SQLite; the SELECT takes the shared lock, and the
                // open transaction keeps it after the statement has ended. Without BEGIN the file
                // would be free again before the command starts.
                QCOMPARE(sqlite3_exec(altro, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr,
                                      nullptr, nullptr),
                         SQLITE_OK);
            } else {
                finestra = std::make_unique<Connessione>(file);
            }
            Fixture::dialoghi().answerMessage(MsgResult::Yes);
            Fixture::dialoghi().answerMessage(MsgResult::Ok);
            w.Esegui(comando);
            // Ending the transaction and closing the handle frees the file for the second attempt
            // below.
            if (altro) {
                sqlite3_exec(altro, "COMMIT", nullptr, nullptr, nullptr);
                sqlite3_close(altro);
            }
        }
        const auto& errore = Fixture::dialoghi().asked().last();
        QCOMPARE(errore.icon, MsgIcon::Error);
        // The message has to carry error number 3005 and name the file in use, whichever of the
        // two it is.
        QVERIFY2(errore.text.contains(QStringLiteral("n. 3005")), qPrintable(errore.text));
        QVERIFY2(errore.text.contains(file), qPrintable(errore.text));
        // In the rows where Foto is the file in use, Archivio must be unchanged as well: the
        // refusal has to come before the first file is compacted, not when the second one's turn
        // comes.
        intatti();

        // Once the file is free the command works.
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        // The same window is used again, so the refused attempt must not have left a lock or a
        // state that stops the next one.
        w.Esegui(comando);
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
        QCOMPARE(registraMinuscole(altro), SQLITE_OK);  // a program that knows the comparison
        {
            // The lock lasts as long as this object, so the block marks the time in which the
            // other handle must be refused. Even the SELECT gets SQLITE_BUSY: a lock against
            // writers alone would let it read.
            FileArchivio::UsoEsclusivo uso(percorso(Archivio()));
            QCOMPARE(
                sqlite3_exec(altro, "SELECT count(*) FROM Prodotti", nullptr, nullptr, nullptr),
                SQLITE_BUSY);
            QCOMPARE(sqlite3_exec(altro, "DELETE FROM Prodotti", nullptr, nullptr, nullptr),
                     SQLITE_BUSY);
        }
        // The same handle works again after the block, without being reopened.
        QCOMPARE(sqlite3_exec(altro, "SELECT count(*) FROM Prodotti", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(altro);
    }

    void avanzoDiCompattamento_data() {
        QTest::addColumn<QString>("avanzo");
        QTest::addColumn<bool>("senzaOriginale");
        // The leftover of either file stops the command, and the row in small letters shows that
        // its name is recognised whatever the case.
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
        // With the main file gone, the leftover is the one copy of the data, so deleting it or
        // starting over with a new file would lose everything.
        if (senzaOriginale) QVERIFY(QFile::remove(percorso(Archivio())));
        const QStringList prima = fileInCartella();
        const QByteArray copia = contenuto(avanzo);
        // In the row without Archivio.mdb the remembered content is empty, as is that of a missing
        // file; the comparison of the folder lists is what shows that no new Archivio.mdb was
        // made.
        ricordaFile();
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        Manutenzione::Compattamento(nullptr);
        const auto& errore = Fixture::dialoghi().asked().last();
        QCOMPARE(errore.icon, MsgIcon::Error);
        // The message must name the leftover as it is written in the folder and say that it is not
        // deleted, so the user knows what to look at.
        QVERIFY2(errore.text.contains(avanzo) &&
                     errore.text.contains(QStringLiteral("non viene cancellato")),
                 qPrintable(errore.text));
        QCOMPARE(fileInCartella(), prima);
        QCOMPARE(contenuto(avanzo), copia);
        QCOMPARE(contenuto(Archivio()), archivio_);
        QCOMPARE(contenuto(FotoArchivio()), foto_);
    }

    void recuperoDiArchivioIntegro() {
        riempi(2000, true);
        const QByteArray dati = impronta(Archivio());
        const qint64 prima = contenuto(Archivio()).size();
        const QByteArray foto = contenuto(FotoArchivio());
        MDIForm1 w;
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w.Esegui(QStringLiteral("ID_Recupero"));
        QCOMPARE(Fixture::dialoghi().asked().first().text, kDomandaRecupero);
        QCOMPARE(Fixture::dialoghi().lastText(), kRecuperati);
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Information);
        // With nothing lost no "Archivio danneggiato" file is kept: the rebuilt file simply takes
        // the place of the old one.
        QCOMPARE(fileInCartella(), (QStringList{Archivio(), FotoArchivio()}));
        QCOMPARE(impronta(Archivio()), dati);
        QVERIFY(contenuto(Archivio()).size() < prima);  // rebuilt, so compacted too
        QCOMPARE(contenuto(FotoArchivio()), foto);      // the photos are not touched
    }

    // Pages of the products' table overwritten in the file: the records on them are lost,
    // every other one is kept, and the damaged file stays beside the new one.
    void recuperoDiArchivioDanneggiato() {
        // Enough products to fill more than 60 leaf pages, as the choice of pages below needs.
        // None are deleted, so the codes run from 1 to 20000 without gaps and each missing one can
        // be put down to a ruined page.
        constexpr int kProdotti = 20000;
        riempi(kProdotti, false);
        // Taken before the damage, as one text to compare after the recovery. The lambda closes
        // its connection before the file's bytes are read on the next line.
        const QByteArray movimenti = [] {
            Connessione c(Archivio());
            return c.valore(QStringLiteral("SELECT group_concat(ID || Codice) FROM Operazioni"))
                .toByteArray();
        }();
        QByteArray file = contenuto(Archivio());
        const int pagina = 4096;
        {
            Connessione c(Archivio());
            // The offsets below are multiples of this size; with another page size the overwritten
            // ranges would straddle pages and the list of lost records would be wrong.
            QCOMPARE(c.valore(QStringLiteral("PRAGMA page_size")).toInt(), pagina);
        }
        // The products' leaf pages, found by the markers they hold.
        const QRegularExpression segno(QStringLiteral("MARCATORE-(\\d{6})"));
        QList<int> foglie;
        QHash<int, QSet<int>> suPagina;
        int ultimaFoglia = -1, piuAlto = 0;
        // p counts from zero, so it is one less than SQLite's page number. The first page is left
        // out: it begins with the file header and not with a page type.
        for (int p = 1; p * pagina < file.size(); ++p) {
            const QByteArray dati = file.mid(p * pagina, pagina);
            // In SQLite's file format this first byte marks a leaf page of a table. Index pages
            // and inner pages are passed over.
            if (dati.at(0) != 0x0D) continue;
            auto it = segno.globalMatch(QString::fromLatin1(dati));
            while (it.hasNext()) {
                const int n = it.next().captured(1).toInt();
                suPagina[p].insert(n);
                if (n > piuAlto) {
                    piuAlto = n;
                    ultimaFoglia = p;
                }
            }
            // A leaf without markers belongs to another table and is not a candidate for damage.
            if (suPagina.contains(p)) foglie << p;
        }
        // The pages chosen go up to the one at position 40, and the margin keeps that one well
        // away from the last leaf.
        QVERIFY(foglie.size() > 60);
        // The highest marker found must be the last product's; otherwise ultimaFoglia would not be
        // the page with the last codes.
        QCOMPARE(piuAlto, kProdotti);
        // Two neighbouring leaves, one further on, and the one with the last codes.
        const QList<int> rovinate = {foglie.at(5), foglie.at(6), foglie.at(40), ultimaFoglia};
        QSet<int> persi;
        // The markers on the ruined pages are the codes expected to be lost. This has to be worked
        // out before the bytes are replaced, and the checks below measure the recovery against it.
        for (int p : rovinate) persi += suPagina.value(p);
        // Each page is ruined in a different way: the first and the last become zeros, the second
        // is filled with a repeated byte, and the third keeps its 8-byte page header but loses the
        // 400 bytes after it, where the two-byte cell pointers begin. That page still looks like a
        // leaf while its pointers lead nowhere.
        file.replace(rovinate.at(0) * pagina, pagina, QByteArray(pagina, '\0'));
        file.replace(rovinate.at(1) * pagina, pagina, QByteArray(pagina, '\xA5'));
        file.replace(rovinate.at(2) * pagina + 8, 400, QByteArray(400, '\x7F'));  // its cells
        file.replace(rovinate.at(3) * pagina, pagina, QByteArray(pagina, '\0'));
        scrivi(Archivio(), file);
        {
            Connessione c(Archivio());
            // Makes sure the damage is real for SQLite before the recovery is asked to deal with
            // it.
            QVERIFY(c.valore(QStringLiteral("PRAGMA integrity_check")).toString() !=
                    QStringLiteral("ok"));
        }

        MDIForm1 w;
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w.Esegui(QStringLiteral("ID_Recupero"));
        // The name carries the date and time of the fixture's fixed clock, without colons in the
        // time.
        const QString danneggiato = QStringLiteral("Archivio danneggiato 2026-12-15 103000.mdb");
        const QString testo = Fixture::dialoghi().lastText();
        // Records were lost: never "ended correctly"; how many of which table, and where the
        // damaged file is.
        QVERIFY2(!testo.contains(QStringLiteral("correttamente")) &&
                     testo.contains(QStringLiteral("\"%1\" nella cartella %2")
                                        .arg(danneggiato, Fixture::cartella())),
                 qPrintable(testo));
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Exclamation);

        QCOMPARE(fileInCartella(), (QStringList{danneggiato, Archivio(), FotoArchivio()}));
        // The set-aside file must be the damaged one byte for byte, so that another attempt to get
        // records out of it stays possible.
        QCOMPARE(contenuto(danneggiato), file);
        Connessione c(Archivio());
        QCOMPARE(c.valore(QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        // Each field follows from the code, so every recovered record can be checked by itself:
        // code 20 must have the name with MARCATORE-000020, price 20000 and 6 pieces (20 % 7). A
        // record pieced together from the wrong bytes would fail here.
        QSqlQuery q =
            c.esegui(QStringLiteral("SELECT codice, prodotto, prezzo, pezzi FROM Prodotti"));
        QSet<int> recuperati;
        while (q.next()) {
            const int n = q.value(0).toInt();
            QCOMPARE(q.value(1).toString(), QStringLiteral("Articolo %1").arg(marcatore(n)));
            QCOMPARE(q.value(2).toLongLong(), qint64(n) * 1000);
            QCOMPARE(q.value(3).toInt(), n % 7);
            recuperati.insert(n);
        }
        QVERIFY(!persi.isEmpty());
        // The count, together with the empty intersection checked below, shows that the codes
        // missing are those on the ruined pages and no others.
        QCOMPARE(recuperati.size(), kProdotti - persi.size());
        // Counted through the table's indexes, which the damage did not reach.
        QVERIFY2(testo.contains(QStringLiteral(":\r\n- %1 record della tabella Prodotti\r\n\r\n")
                                    .arg(Formato::intero(persi.size()))),
                 qPrintable(testo));
        QVERIFY(!recuperati.intersects(persi));
        // The message counts the records of every table of the new file.
        qint64 tutti = 0;
        // The total in the message also includes tables the test never fills itself, such as
        // Comuni, so it is counted over the whole schema and not just products and movements.
        for (const Tabella& t : Schema::tabelle())
            if (t.file == Archivio())
                tutti += c.valore(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(t.nome))
                             .toLongLong();
        QVERIFY2(testo.contains(QStringLiteral("recuperati %1 record").arg(Formato::intero(tutti))),
                 qPrintable(testo));
        QCOMPARE(c.valore(QStringLiteral("SELECT group_concat(ID || Codice) FROM Operazioni"))
                     .toByteArray(),
                 movimenti);
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM Comuni")).toInt(), 7904);
        // The codes of the lost last products are not given again.
        DatiProva::Prodotto(QStringLiteral("nuovo")).scrivi(c);
        // The leaf with the last codes was ruined, so the highest code kept is below 20000. The
        // next product still gets 20001: a code that may be printed on a label or used by a
        // movement must not come back for another product.
        QCOMPARE(c.valore(QStringLiteral("SELECT max(codice) FROM Prodotti")).toInt(),
                 kProdotti + 1);
    }

    // Damaged, foreign and read-only files: each is named in an Italian message and left as
    // it is, and the other file too when it had not been reached.
    void fileGuasti_data() {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("atteso");
        // False where the main file has already been compacted when the command fails on the
        // photos, so its bytes may differ.
        QTest::addColumn<bool>("archivioIntatto");
        const QString compatta = QStringLiteral("ID_Compattamento");
        const QString recupera = QStringLiteral("ID_Recupero");
        const QString nonValido = QStringLiteral("Il file Archivio.mdb non è un archivio valido");
        const QString vuoto = QStringLiteral(
            "Il file Archivio.mdb è vuoto: non è un archivio del programma. Il file non è stato "
            "modificato");
        const QString estraneo =
            QStringLiteral("Il file Archivio.mdb non è un archivio del programma");
        const QString illeggibile = QStringLiteral(
            "Non è stato possibile leggere i dati del file Archivio.mdb, che non è un archivio "
            "valido o è danneggiato al punto che nessun dato può essere recuperato. Il file non è "
            "stato modificato: ripristinare i dati dall'ultima copia di sicurezza");
        const QString solaLettura = QStringLiteral("L'archivio Archivio.mdb è in sola lettura");
        const QString dueNomi = QStringLiteral(
            "Nella cartella del programma ci sono 2 file con il nome Archivio.mdb scritto in modi "
            "diversi (ARCHIVIO.MDB, Archivio.mdb): il programma non ne usa nessuno");
        for (const QString& comando : {compatta, recupera}) {
            const QString c = comando == compatta ? QStringLiteral("compattamento, ")
                                                  : QStringLiteral("recupero, ");
            // The same 50 bytes give two messages: compaction says that the file is not valid,
            // while recovery, which found nothing to read, sends the user to the last backup.
            QTest::newRow(qPrintable(c + QStringLiteral("Archivio di 50 byte")))
                << comando << QStringLiteral("corto")
                << (comando == compatta ? nonValido : illeggibile) << true;
            QTest::newRow(qPrintable(c + QStringLiteral("Archivio vuoto")))
                << comando << QStringLiteral("vuoto") << vuoto << true;
            QTest::newRow(qPrintable(c + QStringLiteral("Archivio senza le tabelle")))
                << comando << QStringLiteral("estraneo") << estraneo << true;
            QTest::newRow(qPrintable(c + QStringLiteral("Archivio in sola lettura")))
                << comando << QStringLiteral("solaLettura") << solaLettura << true;
            QTest::newRow(qPrintable(c + QStringLiteral("Archivio.mdb e ARCHIVIO.MDB")))
                << comando << QStringLiteral("dueNomi") << dueNomi << true;
        }
        // Compaction stops at a damaged main file and advises the recovery. For the photos,
        // further down, the advice is a backup instead, since recovery does not work on them.
        QTest::newRow("compattamento, Archivio danneggiato")
            << compatta << QStringLiteral("danneggiato")
            << QStringLiteral(
                   "Il file Archivio.mdb non è un archivio valido: è danneggiato. "
                   "Eseguire il recupero dei dati")
            << true;
        QTest::newRow("compattamento, Archivio troncato a metà")
            << compatta << QStringLiteral("troncato")
            << QStringLiteral(
                   "Il file Archivio.mdb non è un archivio valido: è danneggiato. "
                   "Eseguire il recupero dei dati")
            << true;
        QTest::newRow("recupero, intestazione illeggibile")
            << recupera << QStringLiteral("intestazione") << illeggibile << true;
        QTest::newRow("recupero, elenco delle tabelle illeggibile")
            << recupera << QStringLiteral("elenco") << illeggibile << true;
        // A photo file too short to be a database, or read-only, has to be noticed before the main
        // file is compacted: these two rows expect Archivio unchanged.
        QTest::newRow("compattamento, Foto di 50 byte")
            << compatta << QStringLiteral("fotoCorto")
            << QStringLiteral("Il file Foto.mdb non è un archivio valido") << true;
        QTest::newRow("compattamento, Foto in sola lettura")
            << compatta << QStringLiteral("fotoSolaLettura")
            << QStringLiteral("L'archivio Foto.mdb è in sola lettura") << true;
        // The photos come second: the main file is compacted by then.
        QTest::newRow("compattamento, Foto danneggiato")
            << compatta << QStringLiteral("fotoDanneggiato")
            << QStringLiteral(
                   "Il file Foto.mdb non è un archivio valido: è danneggiato. "
                   "Ripristinarlo da una copia di sicurezza")
            << false;
    }
    void fileGuasti() {
        QFETCH(QString, comando);
        QFETCH(QString, caso);
        QFETCH(QString, atteso);
        QFETCH(bool, archivioIntatto);
        riempi(300, false);
        // Overwrites from the given position to the end and keeps the length, so the file's size
        // gives no hint of the damage. With da = 4096 the first page, which holds the header and
        // the list of tables, stays readable.
        const auto rovina = [](const QString& nome, qint64 da, char c) {
            QByteArray dati = contenuto(nome);
            dati.replace(da, dati.size() - da, QByteArray(dati.size() - da, c));
            scrivi(nome, dati);
        };
        if (caso == QStringLiteral("corto")) {
            scrivi(Archivio(), QByteArray(50, 'x'));
        } else if (caso == QStringLiteral("vuoto")) {
            scrivi(Archivio(), QByteArray());
        } else if (caso == QStringLiteral("estraneo")) {
            // The program's file is removed first, because sqlite3_open creates a new database at
            // that path. The result is a valid SQLite file without any of the program's tables.
            QFile::remove(percorso(Archivio()));
            sqlite3* db = nullptr;
            sqlite3_open(QFile::encodeName(percorso(Archivio())).constData(), &db);
            sqlite3_exec(db, "CREATE TABLE rubrica (nome TEXT); INSERT INTO rubrica VALUES ('x')",
                         nullptr, nullptr, nullptr);
            sqlite3_close(db);
        } else if (caso == QStringLiteral("solaLettura")) {
            QFile(percorso(Archivio())).setPermissions(QFileDevice::ReadOwner);
        } else if (caso == QStringLiteral("fotoSolaLettura")) {
            QFile(percorso(FotoArchivio())).setPermissions(QFileDevice::ReadOwner);
        } else if (caso == QStringLiteral("dueNomi")) {
            // Needs a file system that tells capitals from small letters; the copy is then a
            // second file beside the first.
            QVERIFY(QFile::copy(percorso(Archivio()), percorso(QStringLiteral("ARCHIVIO.MDB"))));
        } else if (caso == QStringLiteral("danneggiato")) {
            rovina(Archivio(), 4096, '\x5A');  // every page after the list of tables
        } else if (caso == QStringLiteral("troncato")) {
            const QByteArray dati = contenuto(Archivio());
            // The header is intact but the pages it counts on in the second half are gone.
            scrivi(Archivio(), dati.left(dati.size() / 2));
        } else if (caso == QStringLiteral("elenco")) {
            QByteArray dati = contenuto(Archivio());
            // The first 100 bytes are SQLite's file header and are kept; the other 3996 bytes of
            // the page, where the list of tables begins, are ruined. The file is recognised as a
            // database, but its tables cannot be found.
            dati.replace(100, 4096 - 100, QByteArray(4096 - 100, '\x33'));
            scrivi(Archivio(), dati);
        } else if (caso == QStringLiteral("intestazione")) {
            QByteArray dati = contenuto(Archivio());
            // Here the header goes too, so the file is not even recognised as a database.
            dati.replace(0, 4096, QByteArray(4096, '\x33'));
            scrivi(Archivio(), dati);
        } else if (caso == QStringLiteral("fotoCorto")) {
            scrivi(FotoArchivio(), QByteArray(50, 'x'));
        } else if (caso == QStringLiteral("fotoDanneggiato")) {
            rovina(FotoArchivio(), 4096, '\x5A');
        }
        // After the damage, since the damaged file is what must be found unchanged at the end.
        ricordaFile();
        const QStringList prima = fileInCartella();
        // Empty in the rows without a second file, where the comparison at the end has nothing to
        // find; in the row with two names it shows that the second file was not touched either.
        const QByteArray copia = contenuto(QStringLiteral("ARCHIVIO.MDB"));
        // Kept to check that the command does not make a read-only file writable in order to go
        // on.
        const auto permessi = QFile(percorso(Archivio())).permissions();

        MDIForm1 w;
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w.Esegui(comando);
        const auto& errore = Fixture::dialoghi().asked().last();
        QCOMPARE(errore.icon, MsgIcon::Error);
        QVERIFY2(errore.text.contains(atteso), qPrintable(errore.text));
        // Nothing in the engine's own words, and never the advice to run what just failed.
        for (const char* inglese : {"database", "malformed", "disk image", "no such", "file is"})
            QVERIFY2(!errore.text.contains(QLatin1String(inglese)), qPrintable(errore.text));
        // Recovery and compaction share messages about damaged files, and the advice to run the
        // recovery would send the user round in a circle here.
        if (comando == QStringLiteral("ID_Recupero"))
            QVERIFY2(!errore.text.contains(QStringLiteral("Eseguire il recupero")),
                     qPrintable(errore.text));

        QCOMPARE(fileInCartella(), prima);
        QCOMPARE(contenuto(FotoArchivio()), foto_);
        if (archivioIntatto) QCOMPARE(contenuto(Archivio()), archivio_);
        QCOMPARE(contenuto(QStringLiteral("ARCHIVIO.MDB")), copia);
        QCOMPARE(QFile(percorso(Archivio())).permissions(), permessi);
    }

    // Files copied from another system with their names in capitals are the shop's files:
    // both commands work on them, and they keep their names.
    void nomiInMaiuscolo() {
        riempi(200, true);
        // The files are renamed after riempi has closed its connections, and before the window is
        // made, so the program meets nothing but the names in capitals.
        QVERIFY(QFile::rename(percorso(Archivio()), percorso(QStringLiteral("ARCHIVIO.MDB"))));
        QVERIFY(QFile::rename(percorso(FotoArchivio()), percorso(QStringLiteral("FOTO.MDB"))));
        const qint64 prima = contenuto(QStringLiteral("ARCHIVIO.MDB")).size();
        MDIForm1 w;
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w.Esegui(QStringLiteral("ID_Compattamento"));
        QCOMPARE(Fixture::dialoghi().lastText(), kCompattati);
        QVERIFY(contenuto(QStringLiteral("ARCHIVIO.MDB")).size() < prima);
        // The recovery runs on the file that the compaction has just written, so that file has to
        // be found under its capital name as well.
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w.Esegui(QStringLiteral("ID_Recupero"));
        QCOMPARE(Fixture::dialoghi().lastText(), kRecuperati);
        // Neither command may leave a second file with the usual spelling: two names differing by
        // case would make the program refuse both, as the dueNomi case shows.
        QCOMPARE(fileInCartella(),
                 (QStringList{QStringLiteral("ARCHIVIO.MDB"), QStringLiteral("FOTO.MDB")}));
    }

    // A file cut in half: what is left is kept, and the message says how many records of
    // which tables may be gone, at most, since nothing is left to count them exactly.
    void recuperoDiArchivioTroncato() {
        riempi(3000, false);
        const QByteArray intero = contenuto(Archivio());
        // Half the bytes, with no regard for page limits, as a copy interrupted midway would leave
        // it.
        const QByteArray meta = intero.left(intero.size() / 2);
        scrivi(Archivio(), meta);
        MDIForm1 w;
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w.Esegui(QStringLiteral("ID_Recupero"));
        const QString testo = Fixture::dialoghi().lastText();
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Exclamation);
        const QString danneggiato = QStringLiteral("Archivio danneggiato 2026-12-15 103000.mdb");
        QCOMPARE(fileInCartella(), (QStringList{danneggiato, Archivio(), FotoArchivio()}));
        QCOMPARE(contenuto(danneggiato), meta);
        Connessione c(Archivio());
        const qint64 prodotti =
            c.valore(QStringLiteral("SELECT count(*) FROM Prodotti")).toLongLong();
        const qint64 movimenti =
            c.valore(QStringLiteral("SELECT count(*) FROM Operazioni")).toLongLong();
        // Both tables must really have lost records, out of 3000 products and 2 * 3000 movements,
        // or the amounts looked for in the message would mean nothing.
        QVERIFY(prodotti < 3000 && movimenti < 6000);
        // Comuni was filled by init, before riempi added its records, and must come back whole
        // although half the file is gone.
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM Comuni")).toInt(), 7904);
        // The limit is what was there minus what was kept: with 1800 products recovered the
        // message has to say "fino a" 1200. The exact count, without "fino a", is for damage that
        // leaves an index to count by.
        QVERIFY2(!testo.contains(QStringLiteral("correttamente")) &&
                     testo.contains(QStringLiteral("- fino a %1 record della tabella Prodotti")
                                        .arg(Formato::intero(3000 - prodotti))) &&
                     testo.contains(QStringLiteral("- fino a %1 record della tabella Operazioni")
                                        .arg(Formato::intero(6000 - movimenti))),
                 qPrintable(testo));
    }

    // A file left by a killed run whose movements' tree sends the keys back (9932, then 25):
    // the repair ends, keeps every record it can read and no rubbish, says how many are lost,
    // and the program starts on the new file.
    void recuperoConChiaviAllIndietro() {
        const QString guasto = QFINDTESTDATA("guasti/recupero-senza-fine-Archivio.mdb");
        Fixture::copiaInCartella(guasto, Archivio());
        const QByteArray file = contenuto(Archivio());
        qint64 movimentiIndice = 0;  // the keys of an index the damage did not reach
        QByteArray altreTabelle;
        {
            Connessione c(Archivio());
            // INDEXED BY makes SQLite count through the index. The table's own tree is the damaged
            // part, and its count could not be relied on.
            movimentiIndice =
                c.valore(
                     QStringLiteral("SELECT count(*) FROM Operazioni INDEXED BY OperazioniData"))
                    .toLongLong();
            // Operazioni is left out because reading it in key order would walk the damaged tree.
            altreTabelle = impronta(Archivio(), QStringLiteral("Operazioni"));
        }
        QList<int> percentuali;
        {
            // The share done shown while it works only ever grows.
            FileArchivio::UsoEsclusivo uso(percorso(Archivio()), true);
            // A direct call, so that the percentages can be recorded. It writes to a separate
            // file, and the damaged one must stay as it was: the command runs on it afterwards and
            // its bytes are compared with those read at the start.
            FileArchivio::ricostruisci(uso, percorso(QStringLiteral("prova.tmp")), [&](int p) {
                percentuali << p;
                return true;
            });
            // Removed so that the list of the folder below holds just what the command leaves
            // there.
            QVERIFY(QFile::remove(percorso(QStringLiteral("prova.tmp"))));
        }
        // With fewer than two values the check on their order would prove nothing. Equal
        // neighbours are accepted by is_sorted; a step back, which keys sent backwards could
        // cause, is not.
        QVERIFY(percentuali.size() >= 2);
        QCOMPARE(percentuali.last(), 100);
        QVERIFY(std::is_sorted(percentuali.cbegin(), percentuali.cend()));

        MDIForm1 w;
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w.Esegui(QStringLiteral("ID_Recupero"));
        const QString testo = Fixture::dialoghi().lastText();
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Exclamation);
        const QString danneggiato = QStringLiteral("Archivio danneggiato 2026-12-15 103000.mdb");
        QCOMPARE(fileInCartella(), (QStringList{danneggiato, Archivio(), FotoArchivio()}));
        QCOMPARE(contenuto(danneggiato), file);

        // The other tables whole; of the movements, one run of keys lost (the damaged page),
        // and what was kept is movements, not rubbish read off the damaged page.
        QCOMPARE(impronta(Archivio(), QStringLiteral("Operazioni")), altreTabelle);
        Connessione c(Archivio());
        QCOMPARE(c.valore(QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        // Serves as the upper limit for the product code of each movement read below.
        const qint64 prodotti =
            c.valore(QStringLiteral("SELECT count(*) FROM Prodotti")).toLongLong();
        QSqlQuery q = c.esegui(QStringLiteral("SELECT ID, Data, Tipo, Codice FROM Operazioni"));
        QList<qint64> chiavi;
        while (q.next()) {
            chiavi << q.value(0).toLongLong();
            // Bytes read off a damaged page would hardly give a valid date, a known type and an
            // existing product code all at once, so these checks tell real movements from rubbish.
            QVERIFY(QDate::fromString(q.value(1).toString(), Qt::ISODate).isValid());
            QVERIFY(q.value(2).toString() == QStringLiteral("Carico") ||
                    q.value(2).toString() == QStringLiteral("Scarico"));
            QVERIFY(q.value(3).toLongLong() >= 1 && q.value(3).toLongLong() <= prodotti);
        }
        // What the undamaged index knows of, minus what was kept. The message must give this same
        // number, without "fino a".
        const qint64 persi = movimentiIndice - chiavi.size();
        QVERIFY(persi > 0 && persi < 100);
        QCOMPARE(chiavi.first(), 1);
        // The last key equals the number of movements in the index, so the keys ran from 1 without
        // gaps and the end of the table was recovered, beyond the damaged page.
        QCOMPARE(chiavi.last(), movimentiIndice);
        int buchi = 0;
        // Counts the breaks in the sequence: 1, 2, 5, 6 has one, between 2 and 5. A single break
        // means that the lost keys are one run, as a single lost page would give.
        for (int i = 1; i < chiavi.size(); ++i)
            if (chiavi.at(i) != chiavi.at(i - 1) + 1) ++buchi;
        QCOMPARE(buchi, 1);
        QVERIFY2(testo.contains(QStringLiteral(":\r\n- %1 record della tabella Operazioni\r\n\r\n")
                                    .arg(Formato::intero(persi))),
                 qPrintable(testo));

        // What start-up and the check of the folder ask of the file.
        FileArchivio::verificaSostituto(percorso(Archivio()), Archivio());
        // Start-up runs this on files that already exist; here it must accept the rebuilt one, and
        // the check of the folder must then count the same products and movements.
        Schema::CreaArchivi();
        const Verifica::Rapporto r = Verifica::verificaCartella();
        QCOMPARE(r.prodotti, prodotti);
        QCOMPARE(r.movimenti, chiavi.size());
    }

    // "Annulla" while the file is checked or rebuilt: the file exactly as it was, nothing
    // half made left beside it.
    void recuperoAnnullato_data() {
        // The phase is recognised by the first word of the progress window's label, so these texts
        // must match the start of the labels the program shows.
        QTest::addColumn<QString>("fase");
        QTest::addColumn<bool>("danneggiato");
        QTest::newRow("controllo") << QStringLiteral("Controllo") << true;
        QTest::newRow("ricostruzione") << QStringLiteral("Ricostruzione") << true;
        // An intact file is rebuilt as well, so cancelling has to work there too and not just on a
        // damaged one.
        QTest::newRow("ricostruzione di un archivio integro")
            << QStringLiteral("Ricostruzione") << false;
    }
    void recuperoAnnullato() {
        QFETCH(QString, fase);
        QFETCH(bool, danneggiato);
        if (danneggiato)
            Fixture::copiaInCartella(QFINDTESTDATA("guasti/recupero-senza-fine-Archivio.mdb"),
                                     Archivio());
        else
            riempi(500, true);
        ricordaFile();
        bool premuto = false;
        QTimer guarda;
        // Esegui does not return until the recovery has ended, so the button has to be pressed
        // from a timer that fires while the progress window handles its events.
        connect(&guarda, &QTimer::timeout, this, [&] {
            for (QWidget* f : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<QProgressDialog*>(f);
                // Passes over other windows, a progress window not yet shown and the phases that
                // are not the row's own; once the button has been pressed nothing more is done.
                if (premuto || !d || !d->isVisible() || !d->labelText().startsWith(fase)) continue;
                Controlli::trova<QPushButton>(d, "Annulla")->click();
                premuto = true;
            }
        });
        // Started before the command, which gives the test no other chance to act. An interval of
        // zero fires each time the event loop is free, so even a short phase can be caught.
        guarda.start(0);
        MDIForm1 w;
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w.Esegui(QStringLiteral("ID_Recupero"));
        // Shows that the phase came up and was cancelled, and that the command did not run to its
        // end before the timer saw it.
        QVERIFY(premuto);
        // Cancelling is the user's own choice, so the message is information and not an error. It
        // takes the second queued answer, the one the closing message would have used.
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Information);
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("Il recupero dei dati è stato annullato: l'archivio non è stato "
                                "modificato."));
        intatti();
    }

    void recuperoImpossibile() {
        riempi(100, false);
        QByteArray file = contenuto(Archivio());
        file.replace(0, 4096, QByteArray(4096, '\x33'));  // the header and the list of tables
        scrivi(Archivio(), file);
        ricordaFile();
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        Manutenzione::Recupero(nullptr);
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
        // A recovery that finds nothing must not set the damaged file aside under another name
        // either: it stays in its place, with no new file beside it.
        intatti();
    }
};

CALZORIA_TEST_MAIN(TestManutenzione)
#include "tst_manutenzione.moc"
