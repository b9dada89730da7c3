/*
 * Checks the window that lists what falls due today, tomorrow and the day after, with the current
 * date fixed by the fixture. The tests rewrite the deadlines table through one shared connection,
 * then build a window and call carica(), which tells whether there is anything to show; righe()
 * gives the lines. The archive must exist before the connection is opened on it. The last test
 * takes the whole path instead, from the menu command to the modal window.
 */
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "core/Applicazione.h"
#include "data/Connessione.h"
#include "data/Schema.h"
#include "support/Controlli.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"
#include "support/OspiteFinto.h"
#include "tools/ComandiStrumenti.h"
#include "tools/Scadenze.h"
#include "widgets/Comandi.h"

using Controlli::trova;

namespace {

const QString kNiente = QStringLiteral("Non ci sono scadenze imminenti in archivio.");

// "data|descrizione" rows; "-" stands for an empty field.
using Righe = QStringList;

}  // namespace

class TestScadenze : public QObject {
    Q_OBJECT

    std::unique_ptr<Connessione> c;

    void scrivi(const Righe& righe) {
        // Rows of an earlier test would otherwise mix with the new ones. An empty list just leaves
        // the table empty.
        c->esegui(QStringLiteral("DELETE FROM Scadenze"));
        for (const QString& r : righe) {
            const QStringList parti = r.split(QLatin1Char('|'));
            // "-" becomes a null QVariant and is stored as NULL, which differs from the blank text
            // "  " used in one of the rows. Each row needs its "|", because both parts are read
            // without a check.
            const auto valore = [](const QString& v) {
                return v == QStringLiteral("-") ? QVariant() : QVariant(v);
            };
            c->esegui(QStringLiteral("INSERT INTO Scadenze (Data, Descrizione) VALUES (?, ?)"),
                      {valore(parti.at(0)), valore(parti.at(1))});
        }
    }

private slots:
    void initTestCase() {
        Fixture::azzera();  // today is 15/12/2026
        Schema::CreaArchivi();
        c = std::make_unique<Connessione>(Archivio());
    }
    // Releases the connection while the test run is still going, instead of leaving it to the
    // destruction of the test object.
    void cleanupTestCase() { c.reset(); }
    void cleanup() { VERIFICA_DIALOGHI(); }

    void righe_data() {
        QTest::addColumn<Righe>("archivio");
        QTest::addColumn<QStringList>("attese");
        // Stored out of order: listed by date.
        QTest::newRow("oggi, domani, dopodomani")
            << Righe{QStringLiteral("2026-12-17|Assicurazione"), QStringLiteral("2026-12-15|IVA"),
                     QStringLiteral("2026-12-16|Affitto")}
            << QStringList{QStringLiteral("OGGI: IVA"), QStringLiteral("DOMANI: Affitto"),
                           QStringLiteral("DOPODOMANI: Assicurazione")};
        // The 14th and the 18th lie just outside the two ends of the range, which runs from the
        // 15th to the 17th inclusive.
        QTest::newRow("ieri e tra tre giorni no")
            << Righe{QStringLiteral("2026-12-14|Ieri"), QStringLiteral("2026-12-18|Tra tre"),
                     QStringLiteral("2026-12-16|Domani")}
            << QStringList{QStringLiteral("DOMANI: Domani")};
        // A missing description, one made only of spaces and a missing date each leave the entry
        // out.
        QTest::newRow("senza descrizione o data")
            << Righe{QStringLiteral("2026-12-15|-"), QStringLiteral("-|Senza data"),
                     QStringLiteral("2026-12-15|  "), QStringLiteral("2026-12-16|Domani")}
            << QStringList{QStringLiteral("DOMANI: Domani")};
        // All four days are within range, but only the entry at midnight is listed: one with
        // another time of day is left out, with either separator and with or without seconds.
        QTest::newRow("con l'ora") << Righe{QStringLiteral("2026-12-15 09:00:00|Ora oggi"),
                                            QStringLiteral("2026-12-16T18:30|Ora domani"),
                                            QStringLiteral("2026-12-17 00:00:00|Mezzanotte"),
                                            QStringLiteral("2026-12-17 08:00|Ultimo giorno")}
                                   << QStringList{QStringLiteral("DOPODOMANI: Mezzanotte")};
    }
    void righe() {
        QFETCH(Righe, archivio);
        QFETCH(QStringList, attese);
        scrivi(archivio);
        Scadenze finestra;
        QVERIFY(finestra.carica());
        QCOMPARE(finestra.righe(), attese);
        VERIFICA_LEGGIBILI(&finestra);
        QCOMPARE(finestra.windowTitle(),
                 QStringLiteral("Scadenze imminenti - Data odierna: 15/12/2026"));
    }

    void nienteInScadenza_data() {
        QTest::addColumn<Righe>("archivio");
        QTest::addColumn<bool>("daMenu");
        const Righe nessuna;
        const Righe fuori = {QStringLiteral("2026-12-14|Ieri"),
                             QStringLiteral("2026-12-18|Tra tre")};
        const Righe vuote = {QStringLiteral("2026-12-15|-")};
        const Righe conOra = {QStringLiteral("2026-12-15 10:00:00|Con l'ora")};
        // Four archives in two modes make eight rows, with names such as "nessuna dal menu".
        for (bool menu : {true, false}) {
            const char* modo = menu ? " dal menu" : " all'avvio";
            QTest::addRow("nessuna%s", modo) << nessuna << menu;
            QTest::addRow("fuori dai tre giorni%s", modo) << fuori << menu;
            QTest::addRow("senza descrizione%s", modo) << vuote << menu;
            QTest::addRow("con l'ora%s", modo) << conOra << menu;
        }
    }
    void nienteInScadenza() {
        QFETCH(Righe, archivio);
        QFETCH(bool, daMenu);
        scrivi(archivio);
        Scadenze finestra;
        // "1" is the mode used from the menu and an empty string the one used at start-up.
        // carica() returns false in both, but only the menu mode tells the user.
        finestra.impostaModo(daMenu ? QStringLiteral("1") : QString());
        if (daMenu) Fixture::dialoghi().answerMessage(MsgResult::Ok);
        QVERIFY(!finestra.carica());
        QCOMPARE(Fixture::dialoghi().asked().size(), daMenu ? 1 : 0);
        if (daMenu) {
            QCOMPARE(Fixture::dialoghi().lastText(), kNiente);
            QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Information);
        }
    }

    void archivioMancanteSegnalato() {
        Scadenze finestra;
        // A missing archive is not treated as nothing due: the message names the file and has the
        // error icon, even though no mode was set.
        finestra.impostaDatabase(Fixture::cartella() + QStringLiteral("/Manca.mdb"));
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        QVERIFY(!finestra.carica());
        QVERIFY(Fixture::dialoghi().lastText().contains(QStringLiteral("Manca.mdb")));
        QCOMPARE(Fixture::dialoghi().asked().last().icon, MsgIcon::Error);
    }

    void finestraModaleEComando() {
        scrivi({QStringLiteral("2026-12-16|Affitto")});
        OspiteFinto host;
        RegistroComandi registro;
        registraComandiStrumenti(registro, host);
        QCOMPARE(registro.nomeGestore(QStringLiteral("ID_Scadenze")),
                 QStringLiteral("apriScadenze"));
        // The window runs its own modal loop: looked at, then closed by "Uscita".
        QStringList viste;
        QString caption;
        QWidget* proprietaria = nullptr;
        // Set up before the command runs, because esegui() doesn't return until the modal window
        // is closed. The values are copied out so that they can be compared after the window has
        // gone.
        Controlli::suModale([&](QWidget* w) {
            auto* finestra = qobject_cast<Scadenze*>(w);
            QVERIFY(finestra);
            viste = finestra->righe();
            caption = finestra->windowTitle();
            proprietaria = finestra->parentWidget();
            trova<QPushButton>(finestra, "Uscita")->click();
        });
        QVERIFY(registro.esegui(QStringLiteral("ID_Scadenze")));
        QCOMPARE(viste, QStringList{QStringLiteral("DOMANI: Affitto")});
        QCOMPARE(caption, QStringLiteral("Scadenze imminenti - Data odierna: 15/12/2026"));
        // The window must belong to the host's main window.
        QCOMPARE(proprietaria, host.finestraPrincipale());

        // Nothing due: from the menu the message, at start-up nothing at all.
        scrivi({});
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        registro.esegui(QStringLiteral("ID_Scadenze"));
        QCOMPARE(Fixture::dialoghi().lastText(), kNiente);
        // Forgets the menu's message, so the check at the end sees only what the start-up call
        // asks.
        Fixture::dialoghi().clear();
        MostraScadenze(host.finestraPrincipale(), false);
        QVERIFY(Fixture::dialoghi().asked().isEmpty());
    }
};

CALZORIA_TEST_MAIN(TestScadenze)
#include "tst_scadenze.moc"
