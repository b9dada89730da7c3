// A disk that fills up under the program: every write refused is told in Italian, leaves both
// files exactly as they were, and the same work succeeds once there is space again.

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>

#include "DiscoPieno.h"
#include "catalogue/Chiavi.h"
#include "core/Applicazione.h"
#include "core/Formato.h"
#include "data/Connessione.h"
#include "data/Schema.h"
#include "shell/Manutenzione.h"
#include "stock/CaricoScarico.h"
#include "stock/InventarioVIS.h"
#include "support/Controlli.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"
#include "support/OspiteFinto.h"

using Controlli::casella;
using Controlli::pulsante;
using DiscoPieno::Stato;
// Lets a Stato travel as a column of the test table. The macro has to stand outside every
// namespace and come before the type is used in addColumn and QFETCH.
Q_DECLARE_METATYPE(DiscoPieno::Stato)

namespace {

// A file that cannot be opened gives an empty result, while an empty file still gives a full
// digest, so a vanished file and an emptied one do not compare equal.
QByteArray impronta(const QString& nome) {
    QFile f(fileProgramma(nome));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Both files as they are, byte for byte, and what else the folder holds.
QStringList statoCartella() {
    // Sorted by name, so two snapshots can be compared as plain lists. Other files count by name
    // only: a leftover journal or copy adds an entry and the comparison fails.
    QStringList s = QDir(Fixture::cartella()).entryList(QDir::Files, QDir::Name);
    s << QString::fromLatin1(impronta(Archivio()).toHex())
      << QString::fromLatin1(impronta(FotoArchivio()).toHex());
    return s;
}

// A movement's description as long as a page: every sale needs a new page of the file.
const QString kLunga = QString(3000, QLatin1Char('m'));

}  // namespace

// Runs one piece of work twice in the same window or routine, first with the disk full and then
// with space again. discoPieno_data pairs the operations with the two kinds of full disk;
// discoPieno prepares two closures, esegui for the work and riuscita for the final counts. Between
// the two runs the folder must equal the snapshot taken beforehand, so the second run starts from
// untouched files and its counts prove that the refused attempt left nothing behind.
class TestDiscoPieno : public QObject {
    Q_OBJECT

    qint64 codice = 0;

    qint64 conta(const QString& sql) { return Connessione(Archivio()).valore(sql).toLongLong(); }

    // Queues the answer in advance: the message is shown while the operation is still running, so
    // this must be called before the step that fails.
    static void attendiErrore() { Fixture::dialoghi().answerMessage(MsgResult::Ok); }
    // Looks only at the last message, because compaction and repair ask for confirmation before
    // the error comes.
    void verificaErrore() {
        QVERIFY(!Fixture::dialoghi().asked().isEmpty());
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
        QVERIFY2(Fixture::dialoghi().lastText().contains(QStringLiteral("Il disco è pieno")),
                 qPrintable(Fixture::dialoghi().lastText()));
    }

private slots:
    // Runs once, ahead of the first init, which opens the first connection: the layer reaches only
    // connections opened after it is installed.
    void initTestCase() { DiscoPieno::installa(); }
    void init() {
        Fixture::azzera();
        Schema::CreaArchivi();
        Connessione c(Archivio());
        // The long description belongs to the product, and the code is kept for the sale to type
        // at the counter.
        codice = DatiProva::Prodotto(kLunga).pezzi(5).prezzo(Denaro::daCentesimi(4990)).scrivi(c);
        for (int i = 0; i < 300; ++i)
            DatiProva::Movimento(codice, QStringLiteral("Carico"))
                .modello(QStringLiteral("storico %1").arg(i))
                .scrivi(c);
    }
    // Also runs after a row that failed halfway with the disk still full; without freeing it here
    // the next init could not create its files.
    void cleanup() {
        DiscoPieno::imposta(Stato::Libero);
        VERIFICA_DIALOGHI();
    }

    void discoPieno_data() {
        QTest::addColumn<QString>("operazione");
        QTest::addColumn<Stato>("stato");
        for (const char* op : {"vendita", "inserimento", "registro", "compattamento", "recupero",
                               "recupero di un archivio danneggiato"}) {
            // A journal that cannot even be started, and a file that cannot grow past its
            // page limit while its journal can.
            QTest::addRow("%s, disco pieno", op) << QString::fromLatin1(op) << Stato::Pieno;
            // A short new product or a corrected description may fit in pages the file already
            // has, so the page limit alone need not refuse them. Six operations on a full disk and
            // four at the limit make ten rows.
            if (QByteArray(op) != "registro" && QByteArray(op) != "inserimento")
                QTest::addRow("%s, archivio al limite", op)
                    << QString::fromLatin1(op) << Stato::ArchiviPieni;
        }
    }
    void discoPieno() {
        QFETCH(QString, operazione);
        QFETCH(Stato, stato);
        if (operazione == QStringLiteral("recupero di un archivio danneggiato")) {
            QFile f(fileProgramma(Archivio()));
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Overwrites 500 bytes just past the middle without changing the length: in a file of
            // 409600 bytes, those from 204900 to 205399. The beginning of the file stays readable.
            f.seek(f.size() / 2 + 100);
            f.write(QByteArray(500, '\xA5'));
        }
        // Counted after the damage and before the snapshot, so both the damage and whatever
        // opening the file leaves in the folder are already part of the state to be kept.
        const qint64 movimenti = conta(QStringLiteral("SELECT count(*) FROM Operazioni"));
        const QStringList prima = statoCartella();

        // Each operation twice: on the full disk, then once space has come back.
        std::function<void(bool)> esegui;
        std::function<void()> riuscita;
        // Owns the window of the sale and of the log. The closures hold only a bare pointer to it,
        // so it has to live until the second run is over.
        std::unique_ptr<QWidget> finestra;
        OspiteFinto ospite;
        if (operazione == QStringLiteral("vendita")) {
            auto* w = new CaricoScarico;
            finestra.reset(w);
            // The title decides the direction: under this one the piece leaves the stock.
            w->setWindowTitle(QStringLiteral("SCARICO PRODOTTI"));
            w->show();
            // The first run types the code; the second finds the product still there and goes
            // straight to Enter in Abbuono. The product must remain exactly when the sale was
            // refused.
            esegui = [this, w](bool pieno) {
                // Refused, the product stays on the counter: Enter tries it again.
                if (!w->prodotto()) {
                    QTest::keyClicks(casella(w, "Codice"), Formato::codice(codice));
                    QTest::keyClick(casella(w, "Codice"), Qt::Key_Return);
                }
                if (pieno) attendiErrore();
                QTest::keyClick(casella(w, "Abbuono"), Qt::Key_Return);
                QVERIFY(w->isVisible());
                QCOMPARE(bool(w->prodotto()), pieno);
            };
            riuscita = [&] {
                // Two attempts, one sale: the pieces go from 5 to 4 and the log grows by one. A
                // refused sale that had left something would show here.
                QCOMPARE(conta(QStringLiteral("SELECT pezzi FROM Prodotti")), 4);
                QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Operazioni")), movimenti + 1);
            };
        } else if (operazione == QStringLiteral("inserimento")) {
            auto* w = ospite.apriSchedaProdotti();
            QVERIFY(w);
            pulsante(w, "Inserisci")->click();
            QTest::keyClicks(casella(w, "pezzi"), QStringLiteral("3"));
            QTest::keyClicks(casella(w, "prodotto"), QStringLiteral("Giacca"));
            // The fields were filled once, outside this closure, so the second Conferma can only
            // save what the card kept after the refusal.
            esegui = [w](bool pieno) {
                if (pieno) attendiErrore();
                pulsante(w, "Conferma")->click();
                if (pieno) {
                    // Still inserting, with what was typed.
                    QCOMPARE(casella(w, "prodotto")->text(), QStringLiteral("Giacca"));
                    QCOMPARE(casella(w, "pezzi")->text(), QStringLiteral("3"));
                }
            };
            riuscita = [&] {
                QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Prodotti NOT INDEXED")), 2);
                // The log takes one loading for each piece, so 3 pieces give three rows, and not
                // six after two attempts.
                QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Operazioni WHERE Modello = "
                                              "'Giacca' AND Tipo = 'Carico'")),
                         3);
                QCOMPARE(conta(QStringLiteral("SELECT pezzi FROM Prodotti WHERE prodotto = "
                                              "'Giacca'")),
                         3);
            };
        } else if (operazione == QStringLiteral("registro")) {
            auto* w = new InventarioVIS;
            finestra.reset(w);
            w->show();
            esegui = [w](bool pieno) {
                QTableView* g = w->griglia();
                const QModelIndex i = g->model()->index(0, 5);
                g->setCurrentIndex(i);
                g->edit(i);
                // Disposes of the editor left from the first run, if its deletion is still
                // pending; otherwise the search below could return the old box instead of the new
                // one.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                // The editor does not have the focus when the window is not active, so it is then
                // looked for inside the grid.
                if (!editor) editor = g->viewport()->findChild<QLineEdit*>();
                QVERIFY(editor);
                editor->selectAll();
                QTest::keyClicks(editor, QStringLiteral("corretto"));
                if (pieno) attendiErrore();
                QTest::keyClick(editor, Qt::Key_Return);
                QCoreApplication::processEvents();
            };
            riuscita = [&] {
                QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM Operazioni WHERE Modello = "
                                              "'corretto'")),
                         1);
            };
        } else {
            const bool compattamento = operazione == QStringLiteral("compattamento");
            esegui = [compattamento](bool pieno) {
                // The answers are used in order: Yes to the confirmation, OK to the closing
                // message, which is the error on a full disk and the outcome otherwise.
                Fixture::dialoghi().answerMessage(MsgResult::Yes);
                Fixture::dialoghi().answerMessage(MsgResult::Ok);
                if (compattamento)
                    Manutenzione::Compattamento(nullptr);
                else
                    Manutenzione::Recupero(nullptr);
                if (!pieno)
                    QCOMPARE(Fixture::dialoghi().asked().last().icon == MsgIcon::Error, false);
            };
            riuscita = [&] {
                // SQLite answers with the single word ok when it finds no damage; for the damaged
                // file this shows that the repair really rebuilt it.
                QCOMPARE(Connessione(Archivio())
                             .valore(QStringLiteral("PRAGMA integrity_check"))
                             .toString(),
                         QStringLiteral("ok"));
            };
        }

        // The disk fills only now, with windows open and fields typed, so the refusal falls on the
        // operation itself and not on its preparation.
        DiscoPieno::imposta(stato);
        esegui(true);
        // A failed check inside the closure leaves only the closure; without this test the row
        // would go on with meaningless comparisons.
        if (QTest::currentTestFailed()) return;
        verificaErrore();
        // Nothing half-written: both files as they were, no journal, no copy left behind.
        QCOMPARE(statoCartella(), prima);

        // Same closure and same window as before: the user does not have to reopen anything to try
        // again.
        DiscoPieno::imposta(Stato::Libero);
        esegui(false);
        if (QTest::currentTestFailed()) return;
        riuscita();
    }
};

CALZORIA_TEST_MAIN(TestDiscoPieno)
#include "tst_discopieno.moc"
