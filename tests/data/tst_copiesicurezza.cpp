#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/Applicazione.h"
#include "data/Connessione.h"
#include "data/CopieSicurezza.h"
#include "data/Demo.h"
#include "data/Movimenti.h"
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

    // A restore never puts back a damaged copy, nor replaces a file a window has open.
    void ripristinoRifiutato() {
        const QString copia = CopieSicurezza::crea(copie.path(), 10);
        {
            Connessione aperta(Archivio());
            try {
                CopieSicurezza::ripristina(copia);
                QFAIL("ripristinato");
            } catch (const Errore& e) {
                QVERIFY(e.descrizione().contains(u"chiudere tutte le finestre"_qs));
            }
        }
        QFile f(QDir(copia).filePath(Archivio()));
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 2);
        f.write(QByteArray(8192, '\x5a'));
        f.close();
        QVERIFY(!CopieSicurezza::verifica(copia).isEmpty());
        const qint64 prima = QFileInfo(fileProgramma(Archivio())).size();
        vendi(numero(u"SELECT min(codice) FROM Prodotti WHERE pezzi > 0"_qs));
        const qint64 movimenti = numero(u"SELECT count(*) FROM Operazioni"_qs);
        try {
            CopieSicurezza::ripristina(copia);
            QFAIL("ripristinato");
        } catch (const Errore& e) {
            QVERIFY2(e.descrizione().contains(u"non è integra"_qs), qPrintable(e.descrizione()));
        }
        QCOMPARE(numero(u"SELECT count(*) FROM Operazioni"_qs), movimenti);
        QVERIFY(QFileInfo(fileProgramma(Archivio())).size() >= prima);
    }
};

CALZORIA_TEST_MAIN(TestCopieSicurezza)
#include "tst_copiesicurezza.moc"
