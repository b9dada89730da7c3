/*
 * Drives the dialer window through its named child widgets and checks the bytes that reach a
 * simulated modem, the dialogs asked and the state of the buttons. In a typical call test the
 * modem is opened first, its terminal name goes into the "Porta" box, the dialog answer is queued,
 * and then "Numero" is clicked. That click runs the whole call and returns only when it has ended,
 * so anything that must happen during the call is put on a timer or on the modem's hook
 * beforehand. What the modem received is compared in full after the call.
 */
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#include "core/Applicazione.h"
#include "core/Impostazioni.h"
#include "support/Fixture.h"
#include "tools/DIALER.h"

namespace {

// A modem played on a pseudo-terminal: the dialer opens the terminal's own side as its
// serial port; the modem reads the commands on the other side and answers as it is told.
class Modem : public QObject {
public:
    // Subito sends the echo and "OK" in one write, Spezzata stops between the two letters, and
    // Muta records the commands but never writes back.
    enum class Risposta { Subito, Spezzata, Muta };

    explicit Modem(Risposta r) : risposta_(r) {}
    // The notifier goes before the descriptor it watches is closed, so it can't fire on a closed
    // or reused number. A descriptor still at -1 was never opened and is skipped.
    ~Modem() override {
        delete notifica_;
        if (lato_ >= 0) ::close(lato_);
        if (porta_ >= 0) ::close(porta_);
    }
    // Must succeed before porta() is used, since the name stays empty until then. Returns false if
    // the pair can't be created or the terminal side has no name.
    bool apri() {
        if (::openpty(&lato_, &porta_, nullptr, nullptr, nullptr) < 0) return false;
        // Raw, as a serial line: no echo, no line editing, CR passed as it is.
        termios t{};
        ::tcgetattr(porta_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(porta_, TCSANOW, &t);
        ::fcntl(lato_, F_SETFL, ::fcntl(lato_, F_GETFL) | O_NONBLOCK);
        nome_ = QString::fromLocal8Bit(::ttyname(porta_));
        // Reports incoming bytes through the event loop. The modem shares the test's thread, so it
        // reads and answers only while the dialer, or the test, lets events run.
        notifica_ = new QSocketNotifier(lato_, QSocketNotifier::Read);
        connect(notifica_, &QSocketNotifier::activated, this, &Modem::leggi);
        return !nome_.isEmpty();
    }
    QString porta() const { return nome_; }
    const QByteArray& ricevuto() const { return ricevuto_; }
    // Called between "O" and "K" of a split answer.
    std::function<void()> traOeK;

private:
    void leggi() {
        char buf[256];
        // Reads until nothing is left. The descriptor is non-blocking, so the last read fails at
        // once and ends the loop; a blocking one would stop the dialer too, as both run in one
        // thread.
        for (ssize_t n; (n = ::read(lato_, buf, sizeof buf)) > 0;) ricevuto_.append(buf, n);
        // ";\r" closes the dial command. Bytes pile up over several reads, so "ATX3DT06" followed
        // by "12345678;\r" is still recognised as one command. The later "ATH\r" is recorded but
        // gets no reply, because the modem answers once.
        if (risposto_ || !ricevuto_.contains(";\r")) return;
        risposto_ = true;
        // A real modem echoes the command before it answers.
        const QByteArray eco = ricevuto_;
        switch (risposta_) {
            case Risposta::Subito:
                scrivi(eco + "\r\nOK\r\n");
                break;
            case Risposta::Spezzata:
                scrivi(eco + "\r\nO");
                // The pause gives the dialer time to read the "O" on its own. The hook runs before
                // "K" is written, so it sees the dialer holding half an answer. With the modem as
                // context, the timer is dropped if the modem is destroyed first.
                QTimer::singleShot(150, this, [this] {
                    if (traOeK) traOeK();
                    scrivi("K\r\n");
                });
                break;
            case Risposta::Muta:
                break;
        }
    }
    void scrivi(const QByteArray& dati) {
        // A short write counts as a failure. QVERIFY returns from this helper only, so the failure
        // is recorded but the caller carries on.
        QVERIFY(::write(lato_, dati.constData(), dati.size()) == dati.size());
    }

    Risposta risposta_;
    int lato_ = -1;
    // Kept open for the modem's whole life: on Linux, reading the other side fails once the last
    // descriptor of the terminal side is closed, which would happen as soon as the dialer let go
    // of its port.
    int porta_ = -1;
    QString nome_;
    QSocketNotifier* notifica_ = nullptr;
    // Everything received since apri(), never cleared, so a comparison with it also catches
    // surplus bytes.
    QByteArray ricevuto_;
    bool risposto_ = false;
};

// The result is null when no child has both this name and this type, and the callers use it
// unchecked. Object names and widget types are therefore a contract between the window and these
// tests.
template <typename T>
T* trova(QWidget* w, const char* nome) {
    return w->findChild<T*>(QString::fromLatin1(nome));
}

QString stato(QWidget* w) {
    return trova<QLabel>(w, "Stato")->text();
}

// Idle: "Numero" and "Esci" on, "Annulla" off.
bool aRiposo(QWidget* w) {
    return trova<QPushButton>(w, "Numero")->isEnabled() &&
           trova<QPushButton>(w, "Esci")->isEnabled() &&
           !trova<QPushButton>(w, "Annulla")->isEnabled();
}

}  // namespace

class TestDialer : public QObject {
    Q_OBJECT

    std::unique_ptr<DIALER> finestra(const QString& numero, const QString& porta = {}) {
        auto w = std::make_unique<DIALER>();
        w->impostaNumero(numero);
        // The port is entered as text, so a terminal path outside the list can be used. With an
        // empty porta the box keeps what the window put there, which the tests of the default and
        // remembered port depend on.
        if (!porta.isEmpty()) trova<QComboBox>(w.get(), "Porta")->setCurrentText(porta);
        w->show();
        return w;
    }

private slots:
    void initTestCase() { Fixture::azzera(); }
    // Qt Test calls this before each test function and again before each data row, while
    // initTestCase runs once.
    void init() { PrimaImpostazione(); }
    void cleanup() { VERIFICA_DIALOGHI(); }

    void finestraAperta() {
        auto w = finestra(QStringLiteral("0612345678"));
        QCOMPARE(w->objectName(), QStringLiteral("DIALER"));
        QCOMPARE(w->windowTitle(), titoloApplicazione());
        QCOMPARE(trova<QLineEdit>(w.get(), "Prefisso")->text(), QStringLiteral("ATX3DT"));
        QCOMPARE(trova<QComboBox>(w.get(), "Porta")->currentText(), QStringLiteral("Com2"));
        QCOMPARE(trova<QComboBox>(w.get(), "Porta")->count(), 4);
        QCOMPARE(stato(w.get()), QStringLiteral("Per comporre, fare clic su Numero"));
        QCOMPARE(trova<QLabel>(w.get(), "NumeroDaComporre")->text(), QStringLiteral("0612345678"));
        QVERIFY(aRiposo(w.get()));
        QCOMPARE(trova<QPushButton>(w.get(), "Annulla")->toolTip(),
                 QStringLiteral("Annulla telefonata..."));

        // Enter in the command box inserts nothing, dials nothing and closes nothing.
        QLineEdit* prefisso = trova<QLineEdit>(w.get(), "Prefisso");
        prefisso->setFocus();
        // Return is the main key and Enter the keypad one. Qt reports them as different keys, so
        // both are tried.
        QTest::keyClick(prefisso, Qt::Key_Return);
        QTest::keyClick(prefisso, Qt::Key_Enter);
        QCOMPARE(prefisso->text(), QStringLiteral("ATX3DT"));
        QVERIFY(w->isVisible());
        QVERIFY(Fixture::dialoghi().asked().isEmpty());
    }

    // The modem answers "OK" in one read or split over two: the user is asked to lift the
    // handset, then the modem is hung up.
    void risposta_data() {
        // The enum travels as int, a type the data table accepts without a metatype declaration,
        // and is cast back in the test.
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QString>("prefisso");
        QTest::newRow("OK subito") << int(Modem::Risposta::Subito) << "ATX3DT";
        QTest::newRow("OK in due letture") << int(Modem::Risposta::Spezzata) << "ATX3DT";
        QTest::newRow("altro prefisso") << int(Modem::Risposta::Subito) << "ATDT";
    }
    void risposta() {
        QFETCH(int, risposta);
        QFETCH(QString, prefisso);
        // Declared before the window and so destroyed after it: the terminal outlives the window
        // that dials on it.
        Modem modem(static_cast<Modem::Risposta>(risposta));
        QVERIFY(modem.apri());
        auto w = finestra(QStringLiteral("0612345678"), modem.porta());
        trova<QLineEdit>(w.get(), "Prefisso")->setText(prefisso);
        QString statoTraOeK;
        bool attesaTraOeK = false;
        // Called from inside the click below, halfway through a split answer. A dialer that took
        // "O" alone for the answer would already have asked its question, and attesaTraOeK would
        // stay false.
        modem.traOeK = [&] {
            statoTraOeK = stato(w.get());
            attesaTraOeK = Fixture::dialoghi().asked().isEmpty() &&
                           trova<QPushButton>(w.get(), "Annulla")->isEnabled() &&
                           !trova<QPushButton>(w.get(), "Numero")->isEnabled() &&
                           !trova<QPushButton>(w.get(), "Esci")->isEnabled();
        };
        // Queued before the click, because the message appears during the call and the click can't
        // return until it is answered.
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        // The counter may already hold earlier beeps, so only the difference is checked.
        const int beep = Fixture::dialoghi().beeps();
        // A dialer that misses the answer would wait for ever: give up after a while.
        QTimer::singleShot(5000, w.get(), [&] { trova<QPushButton>(w.get(), "Annulla")->click(); });
        // Runs the call from start to finish, with events processed inside it; the modem's
        // notifier and timers work during this line.
        trova<QPushButton>(w.get(), "Numero")->click();

        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        const auto& q = Fixture::dialoghi().asked().first();
        QCOMPARE(q.text, QStringLiteral("Sollevare il ricevitore e fare clic su OK"));
        QCOMPARE(q.icon, MsgIcon::Information);
        QCOMPARE(Fixture::dialoghi().beeps(), beep + 1);
        // The hook is called only for a split answer; in the other rows both variables keep their
        // initial values.
        if (static_cast<Modem::Risposta>(risposta) == Modem::Risposta::Spezzata) {
            QCOMPARE(statoTraOeK, QStringLiteral("Composizione di - 0612345678"));
            QVERIFY(attesaTraOeK);
        }
        // Retried because the hang-up may still be waiting in the terminal when the click returns;
        // the retry runs the event loop, which lets the modem read it. With "ATDT" the full text
        // is "ATDT0612345678;\rATH\r".
        QTRY_COMPARE(modem.ricevuto(), prefisso.toLatin1() + "0612345678;\rATH\r");
        QVERIFY(aRiposo(w.get()));
        QCOMPARE(stato(w.get()), QStringLiteral("Per comporre, fare clic su Numero"));
    }

    // The modem gets one dial command of what it dials, then the hang-up, and nothing else;
    // what is left out is said under the number before the call.
    void soloCifreESegniDelModem_data() {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QByteArray>("composto");
        QTest::addColumn<QString>("avviso");
        QTest::newRow("solo cifre")
            << QStringLiteral("0612345678") << QByteArray("0612345678") << QString();
        QTest::newRow("segni del modem")
            << QStringLiteral("+3906555*1#,2W3P4") << QByteArray("+3906555*1#,2W3P4") << QString();
        QTest::newRow("spazi e trattini")
            << QStringLiteral("06 555-12") << QByteArray("0655512")
            << QStringLiteral("Il modem non compone spazi e \"-\": si compone 0655512.");
        // The digits left are 0734, 740707 and 3, joined as 07347407073. The three spaces are
        // mentioned once in the notice.
        QTest::newRow("parole e punti")
            << QStringLiteral("0734 740707 int. 3") << QByteArray("07347407073")
            << QStringLiteral(
                   "Il modem non compone spazi, \"i\", \"n\", \"t\" e \".\": si "
                   "compone 07347407073.");
        // The dialer adds its own ";" at the end, so the one in the number has to go. "&" occurs
        // twice but is listed once, and "W" stays because it is a sign the modem dials.
        QTest::newRow("punto e virgola")
            << QStringLiteral("06;AT&F&W") << QByteArray("06W")
            << QStringLiteral(
                   "Il modem non compone \";\", \"A\", \"T\", \"&\" e \"F\": si "
                   "compone 06W.");
        // Carriage return and line feed are reported as spaces. The 0 and 1 of "ATS0=1" are digits
        // and stay, which turns 06 into 0601.
        QTest::newRow("a capo") << QStringLiteral("06\rATS0=1\n") << QByteArray("0601")
                                << QStringLiteral(
                                       "Il modem non compone spazi, \"A\", \"T\", "
                                       "\"S\" e \"=\": si compone 0601.");
        // The literal is in two pieces because a hex escape takes all the hex digits after it:
        // "\x01555" would be read as a single character.
        QTest::newRow("controllo") << QStringLiteral(
                                          "06\x01"
                                          "555")
                                   << QByteArray("06555")
                                   << QStringLiteral(
                                          "Il modem non compone caratteri di "
                                          "controllo: si compone 06555.");
    }
    void soloCifreESegniDelModem() {
        QFETCH(QString, numero);
        QFETCH(QByteArray, composto);
        QFETCH(QString, avviso);
        Modem modem(Modem::Risposta::Subito);
        QVERIFY(modem.apri());
        auto w = finestra(numero, modem.porta());
        QCOMPARE(trova<QLabel>(w.get(), "NumeroDaComporre")->text(), numero);
        auto* nota = trova<QLabel>(w.get(), "Avviso");
        // isVisible() is true only if the window is shown as well, which finestra() has already
        // done.
        QCOMPARE(nota->isVisible(), !avviso.isEmpty());
        QCOMPARE(nota->text(), avviso);
        trova<QLineEdit>(w.get(), "Prefisso")->setText(QStringLiteral("ATDT"));
        QString statoInAttesa;
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        // Tied to the window, so it is cancelled with it and can't fire during a later test.
        QTimer::singleShot(5000, w.get(), [&] { trova<QPushButton>(w.get(), "Annulla")->click(); });
        // Fires as soon as the call first processes events, so it catches the status during the
        // wait. That status holds the filtered number, while "NumeroDaComporre" keeps it as given.
        QTimer::singleShot(0, w.get(), [&] { statoInAttesa = stato(w.get()); });
        trova<QPushButton>(w.get(), "Numero")->click();
        QCOMPARE(statoInAttesa,
                 QStringLiteral("Composizione di - ") + QString::fromLatin1(composto));
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("Sollevare il ricevitore e fare clic su OK"));
        QTRY_COMPARE(modem.ricevuto(), "ATDT" + composto + ";\rATH\r");
    }

    // A number with nothing a modem dials is refused before the port is opened.
    void nienteDaComporre() {
        // This port doesn't exist, so opening it first would produce the "non disponibile"
        // message; getting the other text proves the order.
        auto w = finestra(QStringLiteral("vedi fax"), QStringLiteral("/dev/calzoria-nessun-modem"));
        // Spaces are named first wherever they stand; the other characters follow in order of
        // appearance.
        QCOMPARE(trova<QLabel>(w.get(), "Avviso")->text(),
                 QStringLiteral("Il modem non compone spazi, \"v\", \"e\", \"d\", \"i\", "
                                "\"f\", \"a\" e \"x\": non c'è nulla da comporre."));
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        trova<QPushButton>(w.get(), "Numero")->click();
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        QCOMPARE(Fixture::dialoghi().lastText(),
                 QStringLiteral("Il numero da comporre non contiene cifre. Operazione annullata."));
        QCOMPARE(Fixture::dialoghi().asked().first().icon, MsgIcon::Information);
        QVERIFY(aRiposo(w.get()));
    }

    // A modem that never says "OK": "Annulla" ends the wait, hangs up, asks nothing.
    void annullata() {
        Modem modem(Modem::Risposta::Muta);
        QVERIFY(modem.apri());
        auto w = finestra(QStringLiteral("3331234567"), modem.porta());
        QString statoInAttesa;
        // Runs inside the click on "Numero" below, so "Annulla" is pressed while the call is still
        // waiting.
        QTimer::singleShot(300, w.get(), [&] {
            statoInAttesa = stato(w.get());
            trova<QPushButton>(w.get(), "Annulla")->click();
        });
        trova<QPushButton>(w.get(), "Numero")->click();
        QCOMPARE(statoInAttesa, QStringLiteral("Composizione di - 3331234567"));
        QVERIFY(Fixture::dialoghi().asked().isEmpty());
        QTRY_COMPARE(modem.ricevuto(), QByteArray("ATX3DT3331234567;\rATH\r"));
        QVERIFY(aRiposo(w.get()));
        QCOMPARE(stato(w.get()), QStringLiteral("Per comporre, fare clic su Numero"));

        // A second call works as the first: the cancellation was cleared.
        Modem secondo(Modem::Risposta::Subito);
        QVERIFY(secondo.apri());
        // Same window, new terminal: the first modem is still open, so the two have different
        // names.
        trova<QComboBox>(w.get(), "Porta")->setCurrentText(secondo.porta());
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        trova<QPushButton>(w.get(), "Numero")->click();
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        QTRY_COMPARE(secondo.ricevuto(), QByteArray("ATX3DT3331234567;\rATH\r"));
    }

    // Closing the window while the modem dials cancels the call and hangs up first.
    void chiusaDuranteLaChiamata() {
        Modem modem(Modem::Risposta::Muta);
        QVERIFY(modem.apri());
        auto w = finestra(QStringLiteral("0612345678"), modem.porta());
        QTimer::singleShot(300, w.get(), [&] {
            // Esc is "Esci", off while dialling: it does nothing.
            QTest::keyClick(w.get(), Qt::Key_Escape);
            // The window is closed while its own call is still running. It is only hidden, as the
            // unique_ptr keeps the object alive until the test ends.
            if (w->isVisible()) w->close();
        });
        trova<QPushButton>(w.get(), "Numero")->click();
        QVERIFY(!w->isVisible());
        QVERIFY(Fixture::dialoghi().asked().isEmpty());
        QTRY_COMPARE(modem.ricevuto(), QByteArray("ATX3DT0612345678;\rATH\r"));
        // Closing in mid-call stores the port too, just as leaving by "Esci" does.
        QCOMPARE(LeggiTesto(QStringLiteral("ComX")), modem.porta());
    }

    void portaNonDisponibile_data() {
        QTest::addColumn<QString>("porta");
        QTest::newRow("dispositivo inesistente") << "/dev/calzoria-nessun-modem";
        QTest::newRow("nome che non è una porta") << "modem";
    }
    void portaNonDisponibile() {
        QFETCH(QString, porta);
        auto w = finestra(QStringLiteral("0612345678"), porta);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        trova<QPushButton>(w.get(), "Numero")->click();
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        // The message starts with the port exactly as typed, whether it is a missing path or not a
        // path at all.
        QCOMPARE(Fixture::dialoghi().lastText(),
                 porta + QStringLiteral(" non disponibile. Operazione annullata."));
        QCOMPARE(Fixture::dialoghi().asked().first().icon, MsgIcon::Information);
        QVERIFY(aRiposo(w.get()));
        QCOMPARE(stato(w.get()), QStringLiteral("Per comporre, fare clic su Numero"));
    }

    // Nothing to dial: nothing happens and the window stays usable.
    void senzaNumero() {
        // An empty number is ignored in silence, unlike one made only of characters the modem
        // can't dial, which brings up a message.
        auto w = finestra(QString());
        trova<QPushButton>(w.get(), "Numero")->click();
        QVERIFY(Fixture::dialoghi().asked().isEmpty());
        QVERIFY(aRiposo(w.get()));
    }

    // The port is remembered when the window closes, and the next opening starts on it.
    void portaRicordata() {
        {
            // The block destroys the first window before the next one opens, so the port can only
            // come back from the stored setting.
            auto w = finestra(QStringLiteral("1"));
            trova<QComboBox>(w.get(), "Porta")->setCurrentText(QStringLiteral("Com4"));
            trova<QPushButton>(w.get(), "Esci")->click();
            QVERIFY(!w->isVisible());
        }
        QCOMPARE(LeggiTesto(QStringLiteral("ComX")), QStringLiteral("Com4"));
        {
            auto w = finestra(QStringLiteral("1"));
            QCOMPARE(trova<QComboBox>(w.get(), "Porta")->currentText(), QStringLiteral("Com4"));
            trova<QComboBox>(w.get(), "Porta")->setCurrentText(QStringLiteral("Com7"));
            // "Com4" was stored by leaving with "Esci"; here Esc has to store "Com7" in the same
            // way.
            QTest::keyClick(w.get(), Qt::Key_Escape);
            QVERIFY(!w->isVisible());
        }
        QCOMPARE(LeggiTesto(QStringLiteral("ComX")), QStringLiteral("Com7"));
        // An empty stored port counts as none, and the window falls back to "Com2".
        ScriviTesto(QStringLiteral("ComX"), QString());
        auto w = finestra(QStringLiteral("1"));
        QCOMPARE(trova<QComboBox>(w.get(), "Porta")->currentText(), QStringLiteral("Com2"));
    }
};

CALZORIA_TEST_MAIN(TestDialer)
#include "tst_dialer.moc"
