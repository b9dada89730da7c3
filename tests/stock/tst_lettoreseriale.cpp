/*
 * Tests the barcode reader on the serial port, from the port setting down to the sale of the
 * product that was read. A pair of linked pseudo-terminals replaces the hardware: the window opens
 * one end and the test writes codes into the other. A test normally starts the pair, writes the
 * "Porta COM" setting, opens the window and waits for the port to be open before it sends
 * anything. A complete line is looked up as a product code, and Enter in the discount and
 * allowance boxes then sells one piece, taking the stock from 3 to 2. Other tests cover codes that
 * arrive while a message is open, overlong lines, ports that cannot be opened and a reader that
 * disappears.
 */
#include <fcntl.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/Formato.h"
#include "core/Impostazioni.h"
#include "data/Connessione.h"
#include "data/Schema.h"
#include "stock/CaricoScarico.h"
#include "stock/LettoreSeriale.h"
#include "support/Controlli.h"
#include "support/DatiProva.h"
#include "support/Fixture.h"

namespace {
// Two pseudo-terminals joined by socat: the window opens the first as its serial port, the
// test plays the barcode reader on the second.
class CoppiaSeriale {
public:
    // Starts socat, learns the names of the two terminals from its messages and opens the second
    // for the test. Returns false if socat does not start within five seconds, does not name both
    // ends within another five, or the second end cannot be opened; callers must stop there, as
    // invia() needs the descriptor.
    bool avvia() {
        // Giving -d twice makes socat print the notices that carry the terminal names. Raw mode
        // without echo passes bytes unchanged, so CR and LF arrive as sent and nothing written
        // comes back to its sender.
        socat_.start(QStringLiteral("socat"),
                     {QStringLiteral("-d"), QStringLiteral("-d"), QStringLiteral("pty,raw,echo=0"),
                      QStringLiteral("pty,raw,echo=0")});
        if (!socat_.waitForStarted(5000)) return false;
        static const QRegularExpression re(QStringLiteral("PTY is (\\S+)"));
        QString uscita;
        QDeadlineTimer limite(5000);
        while (lati_.size() < 2 && !limite.hasExpired()) {
            socat_.waitForReadyRead(100);
            uscita += QString::fromLocal8Bit(socat_.readAllStandardError());
            // The whole output collected so far is searched again on each pass, so the list is
            // rebuilt to keep a name from being counted twice.
            lati_.clear();
            for (const auto& m : re.globalMatch(uscita)) lati_ << m.captured(1);
        }
        if (lati_.size() < 2) return false;
        // O_NOCTTY keeps this terminal from becoming the controlling terminal of the test process.
        lettore_ = ::open(QFile::encodeName(lati_.at(1)).constData(), O_RDWR | O_NOCTTY);
        return lettore_ >= 0;
    }
    ~CoppiaSeriale() {
        // The descriptor is still -1 if avvia() failed early, and then there is nothing to close.
        if (lettore_ >= 0) ::close(lettore_);
        ferma();
    }
    // Does nothing when socat is not running; otherwise asks it to end and waits up to five
    // seconds for that.
    void ferma() {
        if (socat_.state() == QProcess::NotRunning) return;
        socat_.terminate();
        socat_.waitForFinished(5000);
    }
    // Empty until avvia() has found the names, as value() tolerates a missing index.
    QString porta() const { return lati_.value(0); }
    bool invia(const QByteArray& dati) {
        // A partial write counts as failure, so true means that all the bytes were handed to the
        // terminal.
        return ::write(lettore_, dati.constData(), dati.size()) == dati.size();
    }
    // Everything the window has sent to the reader so far.
    QByteArray ricevuto() {
        // Reading removes bytes from the terminal, so they are collected in a member. QTRY_COMPARE
        // calls this repeatedly: if "ATV" comes first and "1Q0" with its CR later, the second call
        // returns the whole command.
        QByteArray& r = ricevuto_;
        char buf[256];
        const int flags = fcntl(lettore_, F_GETFL);
        // Without O_NONBLOCK the read would hang once the terminal is empty; with it, read()
        // returns -1 and ends the loop. The old flags are put back afterwards so that invia()
        // writes in the usual mode.
        fcntl(lettore_, F_SETFL, flags | O_NONBLOCK);
        for (ssize_t n; (n = ::read(lettore_, buf, sizeof buf)) > 0;) r.append(buf, n);
        fcntl(lettore_, F_SETFL, flags);
        return r;
    }

private:
    QProcess socat_;
    QStringList lati_;
    int lettore_ = -1;
    QByteArray ricevuto_;
};

QLineEdit* box(QWidget* w, const char* nome) {
    return Controlli::casella(w, nome);
}
}  // namespace

class TestLettoreSeriale : public QObject {
    Q_OBJECT

    std::unique_ptr<Connessione> c;

    qint64 prodotto(const QString& descrizione, qint64 pezzi) {
        return DatiProva::Prodotto(descrizione).pezzi(pezzi).prezzo(Denaro::daEuro(25)).scrivi(*c);
    }
    // The port setting has to be written before this call, since the window takes its port from
    // it. An answer to an opening error must be queued beforehand too.
    std::unique_ptr<CaricoScarico> finestra() {
        auto w = std::make_unique<CaricoScarico>();
        w->setWindowTitle(QStringLiteral("SCARICO PRODOTTI"));
        w->show();
        return w;
    }
    qint64 pezzi(qint64 codice) {
        return c->valore(QStringLiteral("SELECT pezzi FROM Prodotti WHERE codice = ?"), {codice})
            .toLongLong();
    }

private slots:
    void initTestCase() {
        Fixture::azzera();
        Schema::CreaArchivi();
    }
    void init() {
        PrimaImpostazione();
        c = std::make_unique<Connessione>(Archivio());
        c->esegui(QStringLiteral("DELETE FROM Prodotti"));
        c->esegui(QStringLiteral("DELETE FROM Operazioni"));
    }
    void cleanup() {
        c.reset();
        // Clears the port so that the next test starts without a reader; senzaImpostazione relies
        // on it.
        ScriviTesto(QStringLiteral("Porta COM"), QString());
        VERIFICA_DIALOGHI();
    }

    void percorsoPorta_data() {
        // A number N stands for /dev/ttyS(N-1), so 6 gives ttyS5. The COM prefix may be in either
        // case with spaces around it, and a device path passes through unchanged.
        QTest::addColumn<QString>("impostazione");
        QTest::addColumn<QString>("percorso");
        QTest::newRow("1") << "1"
                           << "/dev/ttyS0";
        QTest::newRow("6") << "6"
                           << "/dev/ttyS5";
        QTest::newRow("COM2") << "COM2"
                              << "/dev/ttyS1";
        QTest::newRow("com3 con spazi") << " com3 "
                                        << "/dev/ttyS2";
        QTest::newRow("usb") << "/dev/ttyACM0"
                             << "/dev/ttyACM0";
        QTest::newRow("vuota") << ""
                               << "";
        // Ports count from 1, so 0 has no device and gives an empty path, just like text that is
        // not recognised.
        QTest::newRow("0") << "0"
                           << "";
        QTest::newRow("testo") << "lettore"
                               << "";
    }
    void percorsoPorta() {
        QFETCH(QString, impostazione);
        QFETCH(QString, percorso);
        QCOMPARE(LettoreSeriale::percorsoPorta(impostazione), percorso);
    }

    // Without the setting no port is opened and nothing is asked.
    void senzaImpostazione() {
        auto w = finestra();
        // Lets the event loop run, so that a port opened only after show() would be noticed too.
        QTest::qWait(50);
        QVERIFY(!w->lettore());
    }

    void codiceSpezzatoInPiuLetture() {
        CoppiaSeriale coppia;
        QVERIFY2(coppia.avvia(), "socat non disponibile");
        const qint64 p = prodotto(QStringLiteral("Ballerina"), 3);
        ScriviTesto(QStringLiteral("Porta COM"), coppia.porta());
        auto w = finestra();
        // lettore() can be null, so it is tested before aperta() is called on it.
        QTRY_VERIFY(w->lettore() && w->lettore()->aperta());
        // On opening, the window sends this command to the reader; the test waits until it has
        // come through whole.
        QTRY_COMPARE(coppia.ricevuto(), QByteArray("ATV1Q0\r"));

        const QByteArray codice = Formato::codice(p).toLatin1();
        QVERIFY(coppia.invia(codice.left(2)));
        // The pause lets the window read the two characters on their own. Without a line end they
        // must not be looked up yet.
        QTest::qWait(60);
        QVERIFY(!w->prodotto());
        QVERIFY(coppia.invia(codice.mid(2) + "\r"));
        QTest::qWait(60);
        // The LF arrives alone after the CR has already ended the line; it must not count as a
        // second, empty code.
        QVERIFY(coppia.invia("\n"));
        QTRY_VERIFY(w->prodotto().has_value());
        QCOMPARE(w->prodotto()->codice, p);
        QCOMPARE(box(w.get(), "Codice")->text(), QString::fromLatin1(codice));
        // After a successful lookup the focus is on the discount, ready for the two Enter keys
        // that complete the sale.
        QCOMPARE(w->focusWidget(), box(w.get(), "Sconto"));
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("Prodotto"))->text(),
                 QStringLiteral("Ballerina"));

        // Confirmed from the keyboard, as the counter does it.
        QTest::keyClick(box(w.get(), "Sconto"), Qt::Key_Return);
        QTest::keyClick(box(w.get(), "Abbuono"), Qt::Key_Return);
        QCOMPARE(pezzi(p), 2);

        // A reader that ends its codes with CR alone, and its answer "OK", are understood too.
        QVERIFY(coppia.invia("\r\nOK\r\n" + codice + "\r"));
        QTRY_VERIFY(w->prodotto().has_value());
        QVERIFY(Fixture::dialoghi().asked().isEmpty());
    }

    // A reader named by its stable link, as Debian names USB serial devices under
    // /dev/serial/by-id, is opened through the link.
    void lettorePerNomeStabile() {
        CoppiaSeriale coppia;
        QVERIFY2(coppia.avvia(), "socat non disponibile");
        QTemporaryDir dev;
        const QString perId = dev.filePath(QStringLiteral("serial/by-id"));
        QVERIFY(QDir().mkpath(perId));
        const QString nome = perId + QStringLiteral("/usb-Honeywell_Imaging_Xenon_1900-if00");
        // The link leads to the pseudo-terminal, so the window is given a name that is not itself
        // the device.
        QVERIFY(QFile::link(coppia.porta(), nome));
        const qint64 p = prodotto(QStringLiteral("Mocassino"), 3);
        ScriviTesto(QStringLiteral("Porta COM"), nome);
        auto w = finestra();
        QTRY_VERIFY(w->lettore() && w->lettore()->aperta());
        QTRY_COMPARE(coppia.ricevuto(), QByteArray("ATV1Q0\r"));
        QVERIFY(coppia.invia(Formato::codice(p).toLatin1() + "\r\n"));
        QTRY_VERIFY(w->prodotto().has_value());
        QCOMPARE(w->prodotto()->codice, p);
        QVERIFY(Fixture::dialoghi().asked().isEmpty());
    }

    // A code that arrives while a question is open waits for it to be answered.
    void codiceDuranteUnaDomanda() {
        CoppiaSeriale coppia;
        QVERIFY2(coppia.avvia(), "socat non disponibile");
        const qint64 p = prodotto(QStringLiteral("Zoccolo"), 3);
        ScriviTesto(QStringLiteral("Porta COM"), coppia.porta());
        auto w = finestra();
        QTRY_VERIFY(w->lettore() && w->lettore()->aperta());
        // No product has this code, so it opens the message during which the valid code has to
        // wait.
        QVERIFY(coppia.invia("99999\r\n"));
        QVERIFY(coppia.invia(Formato::codice(p).toLatin1() + "\r\n"));
        // Can still be queued after sending, because invia() runs no events: the window reads the
        // bytes only once QTRY_VERIFY turns the event loop.
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        QTRY_VERIFY(w->prodotto().has_value());
        QCOMPARE(w->prodotto()->codice, p);
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        QVERIFY(Fixture::dialoghi().lastText().startsWith(QStringLiteral("Attenzione! Nessun")));
    }

    // Codes read while a message is on screen (opened for an earlier code) all reach the
    // window, in the order they were read, without any byte more from the reader.
    void codiciDuranteUnMessaggio() {
        CoppiaSeriale coppia;
        QVERIFY2(coppia.avvia(), "socat non disponibile");
        const qint64 p = prodotto(QStringLiteral("Polacchino"), 3);
        ScriviTesto(QStringLiteral("Porta COM"), coppia.porta());
        auto w = finestra();
        QTRY_VERIFY(w->lettore() && w->lettore()->aperta());
        // The function runs while the message for 99999 is open. It sends another unknown code and
        // then a valid one, which must both be kept until the message is closed.
        Fixture::dialoghi().answerMessage(MsgResult::Ok, [&] {
            // The box's own event loop runs while the reader goes on.
            QVERIFY(coppia.invia("88888\r\n"));
            QTest::qWait(80);
            QVERIFY(coppia.invia(Formato::codice(p).toLatin1() + "\r\n"));
            QTest::qWait(80);
        });
        // Answers the second message, the one for 88888, which can open only after the first is
        // closed.
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        QVERIFY(coppia.invia("99999\r\n"));
        QTRY_VERIFY(w->prodotto().has_value());
        QCOMPARE(w->prodotto()->codice, p);
        const auto& chiesto = Fixture::dialoghi().asked();
        // One message each for 99999 and 88888; the valid code adds none.
        QCOMPARE(chiesto.size(), 2);
        for (const auto& q : chiesto)
            QVERIFY(q.text.startsWith(QStringLiteral("Attenzione! Nessun prodotto")));
    }

    // Codes waiting their turn come one at a time: each waits for the product before it to be
    // sold, so that none is replaced unseen; a code read meanwhile takes its place behind them.
    void codiciInFilaUnoAllaVolta() {
        CoppiaSeriale coppia;
        QVERIFY2(coppia.avvia(), "socat non disponibile");
        const qint64 a = prodotto(QStringLiteral("Anfibio"), 3);
        const qint64 b = prodotto(QStringLiteral("Babbuccia"), 3);
        const qint64 d = prodotto(QStringLiteral("Derby"), 3);
        ScriviTesto(QStringLiteral("Porta COM"), coppia.porta());
        auto w = finestra();
        QTRY_VERIFY(w->lettore() && w->lettore()->aperta());
        // Both codes arrive during the message for 99999, so a and b are already waiting when it
        // closes.
        Fixture::dialoghi().answerMessage(MsgResult::Ok, [&] {
            QVERIFY(coppia.invia(Formato::codice(a).toLatin1() + "\r\n"));
            QVERIFY(coppia.invia(Formato::codice(b).toLatin1() + "\r\n"));
            QTest::qWait(100);
        });
        QVERIFY(coppia.invia("99999\r\n"));
        QTRY_VERIFY(w->prodotto().has_value());
        QCOMPARE(w->prodotto()->codice, a);
        // Sent while a is still on show: it must neither replace a nor overtake b.
        QVERIFY(coppia.invia(Formato::codice(d).toLatin1() + "\r\n"));
        QTest::qWait(150);
        QCOMPARE(w->prodotto()->codice, a);
        // Each sale frees the window for the next code in the queue, giving a, b, d, and takes
        // that product from 3 pieces to 2.
        for (const qint64 atteso : {a, b, d}) {
            QTRY_VERIFY(w->prodotto().has_value());
            QCOMPARE(w->prodotto()->codice, atteso);
            QTest::keyClick(box(w.get(), "Sconto"), Qt::Key_Return);
            QTest::keyClick(box(w.get(), "Abbuono"), Qt::Key_Return);
            QCOMPARE(pezzi(atteso), 2);
        }
        QTest::qWait(100);
        // The queue is empty after the third sale, so no code was delivered twice.
        QVERIFY(!w->prodotto());
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
    }

    // A line longer than any code is dropped whole, up to its line end: its tail is never
    // looked up, even when it arrives in several reads and ends like a code.
    void rigaTroppoLunga() {
        CoppiaSeriale coppia;
        QVERIFY2(coppia.avvia(), "socat non disponibile");
        // The reader is used without the window here, so its signals can be counted directly. The
        // spies are connected before the port opens.
        LettoreSeriale lettore;
        QSignalSpy codici(&lettore, &LettoreSeriale::codiceLetto);
        QSignalSpy scartate(&lettore, &LettoreSeriale::rigaScartata);
        QVERIFY(lettore.apri(coppia.porta()));
        QVERIFY(coppia.invia(QByteArray(LettoreSeriale::kMassimoRiga + 50, '7') + "\r\n"));
        QTRY_COMPARE(scartate.size(), 1);
        // Each of the two parts is shorter than the limit, but together they make 2 × kMassimoRiga
        // − 16 characters without a line end. Only a reader that adds up its reads sees the line
        // become too long.
        QVERIFY(coppia.invia(QByteArray(LettoreSeriale::kMassimoRiga - 8, '8')));
        QTest::qWait(60);
        QVERIFY(coppia.invia(QByteArray(LettoreSeriale::kMassimoRiga - 8, '8')));
        QTest::qWait(60);
        // These digits look like a code but end the overlong line, so they must go with it. The
        // next line, 00007, is the first to be accepted.
        QVERIFY(coppia.invia("00042\r\n"));
        QVERIFY(coppia.invia("00007\r\n"));
        QTRY_COMPARE(codici.size(), 1);
        QCOMPARE(codici.first().first().toString(), QStringLiteral("00007"));
        // One drop for the single long line and one for the line sent in pieces, however many
        // reads it took.
        QCOMPARE(scartate.size(), 2);
    }

    // In the counter a dropped line is a wrong code, told like one typed.
    void rigaTroppoLungaAlBanco() {
        CoppiaSeriale coppia;
        QVERIFY2(coppia.avvia(), "socat non disponibile");
        ScriviTesto(QStringLiteral("Porta COM"), coppia.porta());
        auto w = finestra();
        QTRY_VERIFY(w->lettore() && w->lettore()->aperta());
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        QVERIFY(coppia.invia(QByteArray(1000, '5') + "\r\n"));
        QTRY_COMPARE(Fixture::dialoghi().asked().size(), 1);
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("Codice prodotto errato. Non è possibile eseguire nessuna "
                                "operazione."));
        QVERIFY(!w->prodotto());
    }

    void portaCheNonSiApre_data() {
        QTest::addColumn<QString>("impostazione");
        QTest::addColumn<QString>("testo");
        // Two different failures: a proper path with no device behind it, and a text from which
        // percorsoPorta() gets no path at all. The messages differ accordingly.
        QTest::newRow("inesistente") << "/dev/calzoria-nessuna-porta"
                                     << "Impossibile aprire la porta /dev/calzoria-nessuna-porta";
        QTest::newRow("non valida") << "lettore"
                                    << "L'impostazione \"Porta COM\" (lettore)";
    }
    void portaCheNonSiApre() {
        QFETCH(QString, impostazione);
        QFETCH(QString, testo);
        const qint64 p = prodotto(QStringLiteral("Ciabatta"), 3);
        ScriviTesto(QStringLiteral("Porta COM"), impostazione);
        // Queued before the window is made, because the message can open while it is being shown.
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        auto w = finestra();
        QTRY_COMPARE(Fixture::dialoghi().asked().size(), 1);
        const auto& q = Fixture::dialoghi().asked().first();
        QCOMPARE(q.icon, MsgIcon::Exclamation);
        QVERIFY2(q.text.startsWith(testo), qPrintable(q.text));
        // The window stays, usable from the keyboard.
        QVERIFY(w->isVisible());
        // The whole sale by hand: the code with Enter, then Enter in the discount and in the
        // allowance, which takes the stock from 3 to 2.
        QTest::keyClicks(box(w.get(), "Codice"), Formato::codice(p));
        QTest::keyClick(box(w.get(), "Codice"), Qt::Key_Return);
        QTest::keyClick(box(w.get(), "Sconto"), Qt::Key_Return);
        QTest::keyClick(box(w.get(), "Abbuono"), Qt::Key_Return);
        QCOMPARE(pezzi(p), 2);
    }

    // A reader that goes away while the window is open is reported once; typing goes on.
    void lettoreScollegato() {
        // Held by pointer so that the reader can be taken away in the middle of the test.
        auto coppia = std::make_unique<CoppiaSeriale>();
        QVERIFY2(coppia->avvia(), "socat non disponibile");
        const qint64 p = prodotto(QStringLiteral("Stivaletto"), 3);
        ScriviTesto(QStringLiteral("Porta COM"), coppia->porta());
        auto w = finestra();
        QTRY_VERIFY(w->lettore() && w->lettore()->aperta());
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        // The destructor closes the test's end and stops socat, so the terminal the window has
        // open loses its other side.
        coppia.reset();
        QTRY_COMPARE(Fixture::dialoghi().asked().size(), 1);
        QVERIFY2(Fixture::dialoghi().lastText().startsWith(
                     QStringLiteral("Il lettore di codici a barre sulla porta")),
                 qPrintable(Fixture::dialoghi().lastText()));
        // The reader object still exists after the failure, but its port is closed.
        QVERIFY(!w->lettore()->aperta());
        // Leaves time for a repeated report; the count must still be one afterwards.
        QTest::qWait(100);
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        QVERIFY(w->isVisible());
        QTest::keyClicks(box(w.get(), "Codice"), Formato::codice(p));
        QTest::keyClick(box(w.get(), "Codice"), Qt::Key_Return);
        QTest::keyClick(box(w.get(), "Sconto"), Qt::Key_Return);
        QTest::keyClick(box(w.get(), "Abbuono"), Qt::Key_Return);
        QCOMPARE(pezzi(p), 2);
    }
};

CALZORIA_TEST_MAIN(TestLettoreSeriale)
#include "tst_lettoreseriale.moc"
