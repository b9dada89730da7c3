#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/Applicazione.h"
#include "data/Connessione.h"
#include "data/CopieSicurezza.h"
#include "data/Demo.h"
#include "data/Movimenti.h"
#include "data/Ripristino.h"
#include "data/Verifica.h"
#include "support/Fixture.h"

// The program's own copies of its files: taken while the shop works, checked, rotated, and
// put back.
class TestCopieSicurezza : public QObject {
    Q_OBJECT

    QTemporaryDir copie;

    static qint64 numero(const QString& sql) {
        Connessione c(Archivio());
        return c.valore(sql).toLongLong();
    }
    static QByteArray impronta(const QString& percorso) {
        QFile f(percorso);
        return f.open(QIODevice::ReadOnly)
                   ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
                   : QByteArray("assente");
    }
    static void vendi(qint64 codice) {
        Connessione c(Archivio());
        Transazione t(c);
        registraPezzi(t, codice, pezziAlBanco(false, 1, Denaro::daEuro(50), Denaro()));
        t.conferma();
    }

private slots:
    void init() {
        Fixture::azzera();
        QDir(copie.path()).removeRecursively();
        Demo::crea();
    }
    void cleanup() { VERIFICA_DIALOGHI(); }

    // A sale recorded while the copy is being taken: the copy holds it or not, but whole,
    // and put back it is a shop whose stock agrees with its movements.
    void copiaDuranteUnaVendita() {
        const qint64 codice = numero(u"SELECT min(codice) FROM Prodotti WHERE pezzi > 1"_qs);
        const qint64 movimenti = numero(u"SELECT count(*) FROM Operazioni"_qs);
        QList<int> avanzamento;
        const QString copia = CopieSicurezza::crea(copie.path(), 10, [&](int p) {
            if (avanzamento.isEmpty()) vendi(codice);
            avanzamento << p;
        });
        QVERIFY(avanzamento.size() > 2);
        QCOMPARE(avanzamento.last(), 100);
        QCOMPARE(QFileInfo(copia).fileName(), u"Calzoria 2026-12-15 10.30.00"_qs);
        QVERIFY(CopieSicurezza::verifica(copia).isEmpty());

        vendi(codice);  // after the copy: lost by the restore
        CopieSicurezza::ripristina(copia);
        QVERIFY(!QFileInfo::exists(fileProgramma(Archivio()) + u".ripristino"_qs));
        QCOMPARE(numero(u"SELECT count(*) FROM Operazioni"_qs), movimenti + 1);
        const Verifica::Rapporto r = Verifica::verificaCartella();
        QVERIFY2(r.inOrdine(), qPrintable(r.differenze.join(QLatin1Char('\n'))));
        QVERIFY(r.foto > 0);
    }

    // The newest copies are kept, the oldest go, and never the last one.
    void rotazione() {
        QStringList fatte;
        for (int i = 0; i < 12; ++i) {
            Orologio::fissa(Fixture::adesso().addSecs(i));
            fatte << CopieSicurezza::crea(copie.path(), CopieSicurezza::kCopiePredefinite);
        }
        // Leftovers of an interrupted copy and other folders are not copies.
        QDir(copie.path()).mkdir(u"Calzoria 2026-12-16 00.00.00.parziale"_qs);
        QDir(copie.path()).mkdir(u"altro"_qs);
        QList<CopieSicurezza::Copia> elenco = CopieSicurezza::elenco(copie.path());
        QCOMPARE(elenco.size(), 10);
        QCOMPARE(elenco.first().percorso, fatte.last());
        QCOMPARE(elenco.last().percorso, fatte.at(2));
        QVERIFY(!QFileInfo::exists(fatte.at(1)));
        QVERIFY(elenco.first().byte > 0);
        QCOMPARE(CopieSicurezza::ruota(copie.path(), 0), 9);
        QCOMPARE(CopieSicurezza::elenco(copie.path()).size(), 1);
    }

    // A restore never puts back a copy whose files are not sound archives of the program, nor
    // replaces a file a window has open; the user is told in Italian which file and why, and
    // the shop's files stay as they were, byte for byte.
    void ripristinoRifiutato_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("danneggiato") << Archivio() << u"danneggiato"_qs
                                     << u"Il file Archivio.mdb (da {copia}) non può essere usato: "
                                        u"è danneggiato (il controllo dell'archivio ha trovato "
                                        u"errori)"_qs;
        QTest::newRow("vuoto") << Archivio() << u"vuoto"_qs
                               << u"Il file Archivio.mdb (da {copia}) non può essere usato: è "
                                  u"vuoto"_qs;
        QTest::newRow("altro programma")
            << Archivio() << u"altro"_qs
            << u"Il file Archivio.mdb (da {copia}) non può essere usato: è un archivio di un "
               u"altro programma"_qs;
        QTest::newRow("foto a zeri") << FotoArchivio() << u"zeri"_qs
                                     << u"Il file Foto.mdb (da {copia}) non può essere usato: non "
                                        u"è un archivio del programma"_qs;
        QTest::newRow("collegamento") << Archivio() << u"collegamento"_qs
                                      << u"Il file Archivio.mdb (da {copia}) non può essere usato: "
                                         u"non è un file ma un collegamento"_qs;
        QTest::newRow("finestra aperta") << Archivio() << u"finestra"_qs
                                         << u"Prima di eseguire il ripristino chiudere tutte le "
                                            u"finestre gestione dati."_qs;
    }
    void ripristinoRifiutato() {
        QFETCH(QString, file);
        QFETCH(QString, guasto);
        QFETCH(QString, atteso);
        const QString copia = CopieSicurezza::crea(copie.path(), 10);
        atteso.replace(u"{copia}"_qs, copia);
        const QString percorso = QDir(copia).filePath(file);
        QTemporaryDir fuori;
        if (guasto == u"danneggiato"_qs) {
            QFile f(percorso);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(f.size() / 2);
            f.write(QByteArray(8192, '\x5a'));
        } else if (guasto == u"collegamento"_qs) {
            // To a sound archive: a copy is made of files, never of links.
            QVERIFY(QFile::rename(percorso, fuori.filePath(file)));
            QVERIFY(QFile::link(fuori.filePath(file), percorso));
        } else if (guasto != u"finestra"_qs) {
            QFile f(percorso);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            if (guasto == u"zeri"_qs) f.write(QByteArray(1 << 20, '\0'));
            if (guasto == u"altro"_qs) {
                f.close();
                QFile::remove(percorso);
                Connessione altro(percorso, Connessione::FileNuovo{});
                altro.esegui(u"CREATE TABLE clienti (nome TEXT)"_qs);
            }
        }
        QVERIFY(!CopieSicurezza::verifica(copia).isEmpty() || guasto == u"finestra"_qs ||
                guasto == u"collegamento"_qs);
        vendi(numero(u"SELECT min(codice) FROM Prodotti WHERE pezzi > 0"_qs));
        const QByteArray archivio = impronta(fileProgramma(Archivio()));
        const QByteArray foto = impronta(fileProgramma(FotoArchivio()));
        try {
            std::unique_ptr<Connessione> aperta;
            if (guasto == u"finestra"_qs) aperta = std::make_unique<Connessione>(Archivio());
            CopieSicurezza::ripristina(copia);
            QFAIL("ripristinato");
        } catch (const Errore& e) {
            QVERIFY2(e.descrizione().startsWith(atteso), qPrintable(e.descrizione()));
            if (guasto != u"finestra"_qs)
                QVERIFY(e.descrizione().endsWith(
                    u"Il ripristino non è stato eseguito e gli archivi correnti non sono stati "
                    u"modificati"_qs));
        }
        QCOMPARE(impronta(fileProgramma(Archivio())), archivio);
        QCOMPARE(impronta(fileProgramma(FotoArchivio())), foto);
        QVERIFY(!QFileInfo::exists(Ripristino::cartellaAppoggio()));
        QCOMPARE(QDir(cartellaProgramma()).entryList({u"Prima del ripristino*"_qs}, QDir::Dirs),
                 QStringList());
    }

    // A restore keeps the files it replaced, whole, and says where.
    void ripristinoConserva() {
        const QString copia = CopieSicurezza::crea(copie.path(), 10);
        vendi(numero(u"SELECT min(codice) FROM Prodotti WHERE pezzi > 0"_qs));
        const QByteArray archivio = impronta(fileProgramma(Archivio()));
        const QByteArray foto = impronta(fileProgramma(FotoArchivio()));
        const Ripristino::Esito esito = CopieSicurezza::ripristina(copia);
        QCOMPARE(esito.conservati, fileProgramma(u"Prima del ripristino 2026-12-15 10.30.00"_qs));
        QCOMPARE(impronta(QDir(esito.conservati).filePath(Archivio())), archivio);
        QCOMPARE(impronta(QDir(esito.conservati).filePath(FotoArchivio())), foto);
        QCOMPARE(impronta(fileProgramma(Archivio())), impronta(QDir(copia).filePath(Archivio())));
        // A second restore before any copy keeps its own, beside the first.
        QCOMPARE(CopieSicurezza::ripristina(copia).conservati, esito.conservati + u" (2)"_qs);
        Ripristino::rimuoviConservati();
        QCOMPARE(QDir(cartellaProgramma()).entryList({u"Prima del ripristino*"_qs}, QDir::Dirs),
                 QStringList());
    }

    // The day a restore is needed the shop's own files may be past opening: an empty
    // Archivio.mdb, a Foto.mdb of random bytes. They are replaced all the same, and kept.
    void ripristinoSuArchiviRotti() {
        const QString copia = CopieSicurezza::crea(copie.path(), 10);
        for (const QString& nome : {Archivio(), FotoArchivio()}) {
            QFile f(fileProgramma(nome));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            if (nome == FotoArchivio()) f.write(QByteArray(5000, '\x7f'));
        }
        const Ripristino::Esito esito = CopieSicurezza::ripristina(copia);
        QCOMPARE(impronta(fileProgramma(Archivio())), impronta(QDir(copia).filePath(Archivio())));
        QCOMPARE(impronta(fileProgramma(FotoArchivio())),
                 impronta(QDir(copia).filePath(FotoArchivio())));
        QCOMPARE(QFileInfo(QDir(esito.conservati).filePath(Archivio())).size(), 0);
        QCOMPARE(QFileInfo(QDir(esito.conservati).filePath(FotoArchivio())).size(), 5000);
        const Verifica::Rapporto r = Verifica::verificaCartella();
        QVERIFY2(r.inOrdine(), qPrintable(r.differenze.join(QLatin1Char('\n'))));
    }

    // A copy without Foto.mdb is put back as it is: the photos that went with the other
    // Archivio.mdb are kept aside, and an empty Foto.mdb takes their place.
    void ripristinoSenzaFoto() {
        const QString copia = CopieSicurezza::crea(copie.path(), 10);
        QVERIFY(QFile::remove(QDir(copia).filePath(FotoArchivio())));
        const QByteArray foto = impronta(fileProgramma(FotoArchivio()));
        QVERIFY(numero(u"SELECT count(*) FROM Prodotti"_qs) > 0);
        const Ripristino::Esito esito = CopieSicurezza::ripristina(copia);
        QCOMPARE(esito.ripristinati, QStringList{Archivio()});
        QCOMPARE(impronta(QDir(esito.conservati).filePath(FotoArchivio())), foto);
        Connessione f(FotoArchivio());
        QCOMPARE(f.valore(u"SELECT count(*) FROM Foto"_qs).toInt(), 0);
    }

    // Rotation and the clearing of partial copies touch only folders this program made: never
    // what a link points to, never a folder without the mark (an older version's copies are
    // listed and kept), never a partial copy holding files of somebody else.
    void soloLeProprieCartelle() {
        QTemporaryDir altrove;
        QFile prezioso(altrove.filePath(u"prezioso.txt"_qs));
        QVERIFY(prezioso.open(QIODevice::WriteOnly));
        prezioso.write("da non perdere");
        prezioso.close();
        const QDir cartella(copie.path());
        QVERIFY(QDir().mkpath(copie.path()));
        QVERIFY(QFile::link(altrove.path(), cartella.filePath(u"Calzoria 2020-01-01 00.00.00"_qs)));
        QVERIFY(QFile::link(altrove.path(),
                            cartella.filePath(u"Calzoria 2020-01-02 00.00.00.parziale"_qs)));
        // An older version's copy, and its partial one, without the mark.
        QVERIFY(cartella.mkdir(u"Calzoria 2020-01-03 00.00.00"_qs));
        QVERIFY(QFile::copy(fileProgramma(Archivio()),
                            cartella.filePath(u"Calzoria 2020-01-03 00.00.00/Archivio.mdb"_qs)));
        QVERIFY(cartella.mkdir(u"Calzoria 2020-01-04 00.00.00.parziale"_qs));
        QVERIFY(QFile::copy(
            fileProgramma(Archivio()),
            cartella.filePath(u"Calzoria 2020-01-04 00.00.00.parziale/Archivio.mdb"_qs)));
        // A partial copy named like ours but holding somebody else's file.
        QVERIFY(cartella.mkdir(u"Calzoria 2020-01-05 00.00.00.parziale"_qs));
        QVERIFY(QFile::copy(
            prezioso.fileName(),
            cartella.filePath(u"Calzoria 2020-01-05 00.00.00.parziale/prezioso.txt"_qs)));

        for (int i = 0; i < 3; ++i) {
            Orologio::fissa(Fixture::adesso().addSecs(i));
            CopieSicurezza::crea(copie.path(), 2);
        }
        QCOMPARE(prezioso.size(), 14);
        QVERIFY(QFileInfo(cartella.filePath(u"Calzoria 2020-01-01 00.00.00"_qs)).isSymLink());
        QVERIFY(
            QFileInfo(cartella.filePath(u"Calzoria 2020-01-02 00.00.00.parziale"_qs)).isSymLink());
        QVERIFY(!QFileInfo::exists(cartella.filePath(u"Calzoria 2020-01-04 00.00.00.parziale"_qs)));
        QVERIFY(QFileInfo::exists(
            cartella.filePath(u"Calzoria 2020-01-05 00.00.00.parziale/prezioso.txt"_qs)));
        const QList<CopieSicurezza::Copia> elenco = CopieSicurezza::elenco(copie.path());
        QStringList nomi;
        for (const CopieSicurezza::Copia& c : elenco)
            nomi << QFileInfo(c.percorso).fileName() + (c.nostra ? u""_qs : u" (senza segno)"_qs);
        QCOMPARE(nomi, (QStringList{u"Calzoria 2026-12-15 10.30.02"_qs,
                                    u"Calzoria 2026-12-15 10.30.01"_qs,
                                    u"Calzoria 2020-01-03 00.00.00 (senza segno)"_qs}));

        // A partial copy of this program's own, left by a run cut short, goes at the next one.
        QVERIFY(cartella.mkdir(u"Calzoria 2026-12-15 10.30.05.parziale"_qs));
        QFile segno(cartella.filePath(u"Calzoria 2026-12-15 10.30.05.parziale/.calzoria-copia"_qs));
        QVERIFY(segno.open(QIODevice::WriteOnly));
        segno.close();
        QCOMPARE(CopieSicurezza::rimuoviParziali(copie.path()), 1);
        QVERIFY(!QFileInfo::exists(cartella.filePath(u"Calzoria 2026-12-15 10.30.05.parziale"_qs)));
    }
};

CALZORIA_TEST_MAIN(TestCopieSicurezza)
#include "tst_copiesicurezza.moc"
