/*
 * Checks how SegnalaErrore turns an error number and an optional description into one message box,
 * and that Attendi waits for real time while events keep running. The wait tests measure with
 * QElapsedTimer, which does not follow the program's own clock, so that clock can be moved during
 * a wait.
 */
#include <QElapsedTimer>
#include <QTimer>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "support/Fixture.h"

class TestErrori : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { VERIFICA_DIALOGHI(); }

    void zeroNonMostraNulla() {
        // No answer is queued because zero stands for no error and must open nothing.
        SegnalaErrore(0);
        QVERIFY(Fixture::dialoghi().asked().isEmpty());
    }

    void testo_data() {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("atteso");
        // The tail begins with the full stop that ends the description, so the descriptions in the
        // rows are written without one.
        const QString coda = QStringLiteral(
            ".\n\nSe il problema persiste, contattare il servizio di assistenza tecnica.");
        QTest::newRow("13") << 13 << QString()
                            << QStringLiteral(
                                   "Si è verificato l'errore n. 13 generato da Calzoria.\n"
                                   "Tipo non corrispondente") +
                                   coda;
        // The number is formatted with a place for the sign: "n. 13" has a blank where
        // "n.-2147217900" has the minus.
        QTest::newRow("negativo") << -2147217900 << QString()
                                  << QStringLiteral(
                                         "Si è verificato l'errore n.-2147217900 generato "
                                         "da Calzoria.\nErrore definito "
                                         "dall'applicazione o dall'oggetto") +
                                         coda;
        // A number with no text of its own falls back to the same general sentence as the negative
        // one.
        QTest::newRow("senza testo") << 3021 << QString()
                                     << QStringLiteral(
                                            "Si è verificato l'errore n. 3021 generato da "
                                            "Calzoria.\nErrore definito dall'applicazione "
                                            "o dall'oggetto") +
                                            coda;
        // A description passed in replaces the text belonging to the number. Its final full stop
        // is dropped, since the tail would otherwise give two in a row.
        QTest::newRow("testo del motore")
            << 5 << QStringLiteral("database is locked.")
            << QStringLiteral(
                   "Si è verificato l'errore n. 5 generato da Calzoria.\n"
                   "database is locked") +
                   coda;
    }
    void testo() {
        QFETCH(int, numero);
        QFETCH(QString, descrizione);
        QFETCH(QString, atteso);
        Fixture::dialoghi().answerMessage(MsgResult::Ok);
        SegnalaErrore(numero, descrizione);
        QCOMPARE(Fixture::dialoghi().asked().size(), 1);
        const auto& q = Fixture::dialoghi().asked().first();
        QCOMPARE(q.text, atteso);
        QCOMPARE(q.icon, MsgIcon::Error);
        QCOMPARE(q.buttons, MsgButtons::Ok);
        QCOMPARE(q.title, QStringLiteral("Calzoria"));
    }

    void attendiLasciaGirareGliEventi() {
        int scatti = 0;
        QTimer t;
        // At 20 ms a wait of 300 ms leaves room for about 15 ticks. Asking for only 5 tolerates a
        // slow machine but still fails if the wait blocks the event loop.
        t.setInterval(20);
        connect(&t, &QTimer::timeout, [&] { ++scatti; });
        t.start();
        QElapsedTimer cronometro;
        cronometro.start();
        Attendi(0.3);
        const qint64 trascorsi = cronometro.elapsed();
        QVERIFY2(trascorsi >= 300, qPrintable(QString::number(trascorsi)));
        QVERIFY2(trascorsi < 2000, qPrintable(QString::number(trascorsi)));
        QVERIFY2(scatti >= 5, qPrintable(QString::number(scatti)));
    }

    void attendiNonDipendeDallOrologio() {
        // The program's clock jumping past midnight does not end the wait early.
        Fixture::dialoghi().clear();
        QTimer::singleShot(50,
                           [] { Orologio::fissa(QDateTime(QDate(2026, 12, 16), QTime(0, 0, 2))); });
        // The timer fires inside Attendi after 50 ms and moves the clock from 23:59:58 to 00:00:02
        // of the next day, four seconds ahead. A wait measured on that clock would end there, well
        // short of 250 ms.
        Orologio::fissa(QDateTime(QDate(2026, 12, 15), QTime(23, 59, 58)));
        QElapsedTimer cronometro;
        cronometro.start();
        Attendi(0.25);
        QVERIFY(cronometro.elapsed() >= 250);
        // The program's clock is shared and no init resets it in this class, so it is put back by
        // hand.
        Orologio::fissa(Fixture::adesso());
    }
};

CALZORIA_TEST_MAIN(TestErrori)
#include "tst_errori.moc"
