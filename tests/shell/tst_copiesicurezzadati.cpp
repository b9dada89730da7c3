#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include "core/Applicazione.h"
#include "core/Impostazioni.h"
#include "data/Connessione.h"
#include "data/CopieSicurezza.h"
#include "data/Schema.h"
#include "shell/CopieSicurezzaDati.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"

// The window of the program's own copies: a copy made now and listed, a copy at exit when
// the setting asks for it, a copy put back only after the user confirms.
class TestCopieSicurezzaDati : public QObject {
    Q_OBJECT

    static qint64 prodotti() {
        // A new connection for each count reads the archive as it is now, also after a restore.
        // NOT INDEXED makes SQLite count the rows of the table itself and not the entries of an
        // index.
        Connessione c(Archivio());
        return c.valore(u"SELECT count(*) FROM Prodotti NOT INDEXED"_qs).toLongLong();
    }

private slots:
    void init() {
        Fixture::azzera();
        PrimaImpostazione();
        Schema::CreaArchivi();
        Connessione c(Archivio());
        DatiProva::Prodotto(u"Stivale"_qs).scrivi(c);
    }
    void cleanup() { VERIFICA_DIALOGHI(); }

    void creaERipristina() {
        QCOMPARE(CopieSicurezzaDati::cartellaCopie(), fileProgramma(u"Copie"_qs));
        CopieSicurezzaDati w;
        auto* lista = w.findChild<QListWidget*>(u"lstCopie"_qs);
        QCOMPARE(lista->count(), 0);
        QVERIFY(!w.findChild<QPushButton*>(u"cmdRipristina"_qs)->isEnabled());

        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w.findChild<QPushButton*>(u"cmdCrea"_qs)->click();
        QVERIFY2(Fixture::dialoghi().lastText().startsWith(
                     u"Copia di sicurezza completata e verificata.\nScritta nella cartella "_qs +
                     fileProgramma(u"Copie/Calzoria 2026-12-15 10.30.00"_qs) + u" ("_qs),
                 qPrintable(Fixture::dialoghi().lastText()));
        QCOMPARE(lista->count(), 1);
        QVERIFY2(lista->item(0)->text().startsWith(u"15/12/2026 10:30:00 - "_qs),
                 qPrintable(lista->item(0)->text()));

        {
            Connessione c(Archivio());
            DatiProva::Prodotto(u"Sandalo"_qs).scrivi(c);
        }
        // No leaves the files as they are; Yes puts the copy back.
        Fixture::dialoghi().answerMessage(MsgResult::No);
        w.RipristinaCopia();
        QCOMPARE(prodotti(), 2);
        QVERIFY(Fixture::dialoghi().lastText().contains(
            u"ripristino della copia del 15/12/2026 10:30:00"_qs));
        Fixture::dialoghi().answerMessage(MsgResult::Yes);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w.RipristinaCopia();
        const QString conservati = fileProgramma(u"Prima del ripristino 2026-12-15 10.30.00"_qs);
        QCOMPARE(Fixture::dialoghi().lastText(),
                 u"Ripristino completato.\nGli archivi sostituiti sono conservati nella "_qs
                 u"cartella "_qs +
                     conservati + u" fino alla prossima copia di sicurezza."_qs);
        QCOMPARE(prodotti(), 1);
        QVERIFY(QFileInfo::exists(conservati + u"/Archivio.mdb"_qs));

        // The next good copy made here: what the restore kept goes.
        Orologio::fissa(Fixture::adesso().addSecs(1));
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w.findChild<QPushButton*>(u"cmdCrea"_qs)->click();
        QVERIFY(!QFileInfo::exists(conservati));
    }

    // A copy folder the shop chose that is not there (a disk not connected) is never made in
    // its place: the user is told, nothing is written.
    void cartellaMancante() {
        QTemporaryDir d;
        const QString assente = d.filePath(u"disco/copie"_qs);
        ScriviTesto(u"Path Interno"_qs, assente);
        CopieSicurezzaDati w;
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        w.findChild<QPushButton*>(u"cmdCrea"_qs)->click();
        QVERIFY2(Fixture::dialoghi().lastText().contains(
                     u"La cartella delle copie '"_qs + assente +
                     u"' non esiste: la copia non è stata fatta."_qs),
                 qPrintable(Fixture::dialoghi().lastText()));
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
        QVERIFY(!QFileInfo::exists(d.filePath(u"disco"_qs)));
    }

    // The two settings, written by the window and obeyed at exit.
    void copiaAllUscita() {
        CopieSicurezzaDati::copiaAllUscita(nullptr);  // setting off: nothing
        QCOMPARE(CopieSicurezza::elenco(CopieSicurezzaDati::cartellaCopie()).size(), 0);
        {
            // The settings are checked only after the block has destroyed the window, so they must
            // come from the store.
            CopieSicurezzaDati w;
            w.findChild<QCheckBox*>(u"chkUscita"_qs)->setChecked(true);
            w.findChild<QSpinBox*>(u"spnCopie"_qs)->setValue(2);
        }
        QCOMPARE(LeggiTesto(u"CopiaAllUscita"_qs), u"1"_qs);
        QCOMPARE(CopieSicurezzaDati::copieDaConservare(), 2);
        // The three copies are taken at +0, +1 and +2 seconds, with two to keep. The one at +0 is
        // dropped, and the list gives the newest, +2, first.
        for (int i = 0; i < 3; ++i) {
            Orologio::fissa(Fixture::adesso().addSecs(i));
            CopieSicurezzaDati::copiaAllUscita(nullptr);
        }
        const auto copie = CopieSicurezza::elenco(CopieSicurezzaDati::cartellaCopie());
        QCOMPARE(copie.size(), 2);
        QCOMPARE(copie.first().quando, Fixture::adesso().addSecs(2));
    }
};

CALZORIA_TEST_MAIN(TestCopieSicurezzaDati)
#include "tst_copiesicurezzadati.moc"
