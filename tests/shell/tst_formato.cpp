/*
 * Checks how amounts, codes and dates are turned into text and read back, under the Italian and
 * the C locale. Formato follows the default QLocale, so the table tests set it before each call.
 * Amounts are held as whole numbers of ten-thousandths of a euro, the "grezzo" value: 12,50 is
 * 125000.
 */
#include <QLocale>

#include "core/Formato.h"
#include "support/Fixture.h"

class TestFormato : public QObject {
    Q_OBJECT
private slots:
    // The default locale belongs to the whole process, so a row that switched to C must not leave
    // it for the next test.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy)); }

    void mostra_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<qint64>("centesimi");
        QTest::addColumn<QString>("euro");
        const QLocale it(QLocale::Italian, QLocale::Italy);
        const QLocale c = QLocale::c();
        QTest::newRow("it zero") << it << qint64(0) << "0,00";
        QTest::newRow("it 12,50") << it << qint64(1250) << "12,50";
        // 123450 cents are 1234.50 euro; the locale then decides which sign groups the thousands
        // and which marks the decimals.
        QTest::newRow("it migliaia") << it << qint64(123450) << "1.234,50";
        QTest::newRow("it milioni") << it << qint64(123456789) << "1.234.567,89";
        QTest::newRow("it negativo") << it << qint64(-8550) << "-85,50";
        QTest::newRow("C migliaia") << c << qint64(123450) << "1,234.50";
    }
    void mostra() {
        QFETCH(QLocale, locale);
        QFETCH(qint64, centesimi);
        QFETCH(QString, euro);
        QLocale::setDefault(locale);
        QCOMPARE(Formato::euro(Denaro::daCentesimi(centesimi)), euro);
    }

    void arrotondaAlCentesimo() {
        QCOMPARE(Formato::euro(Denaro::daGrezzo(12345)), QStringLiteral("1,23"));  // 1,2345
        QCOMPARE(Formato::euro(Denaro::daGrezzo(12350)), QStringLiteral("1,24"));  // half up
        // A negative half goes away from zero, so an amount and its opposite show the same digits.
        QCOMPARE(Formato::euro(Denaro::daGrezzo(-12350)), QStringLiteral("-1,24"));
    }

    void leggi_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<qint64>("grezzo");  // -1: not an amount
        const QLocale it(QLocale::Italian, QLocale::Italy);
        const QLocale c = QLocale::c();
        QTest::newRow("it virgola") << it << "12,50" << qint64(125000);
        // The dot groups thousands in Italian, but only one digit follows it here, so it is read
        // as a decimal point. In "1.234" below three digits follow and the result is 1234 euro.
        QTest::newRow("it punto decimale") << it << "12.5" << qint64(125000);
        QTest::newRow("it migliaia") << it << "1.234,50" << qint64(12345000);
        QTest::newRow("it mille") << it << "1.234" << qint64(12340000);
        QTest::newRow("it euro") << it << "€ 7,00" << qint64(70000);
        QTest::newRow("it intero") << it << "100" << qint64(1000000);
        // 0,12345 is 1234.5 ten-thousandths, and the half rounds up to 1235.
        QTest::newRow("it quattro decimali") << it << "0,12345" << qint64(1235);
        QTest::newRow("C punto") << c << "12.50" << qint64(125000);
        QTest::newRow("C migliaia") << c << "1,234.50" << qint64(12345000);
        // The mirror case of "12.5" in Italian: a grouping comma without three digits after it
        // counts as the decimal sign.
        QTest::newRow("C virgola decimale") << c << "12,5" << qint64(125000);
        QTest::newRow("testo") << it << "abc" << qint64(-1);
        QTest::newRow("vuoto") << it << "" << qint64(-1);
        // Two commas cannot both be decimal signs, so the whole text is refused; no part of it is
        // read.
        QTest::newRow("due virgole") << it << "1,2,3" << qint64(-1);
    }
    void leggi() {
        QFETCH(QLocale, locale);
        QFETCH(QString, testo);
        QFETCH(qint64, grezzo);
        QLocale::setDefault(locale);
        const auto letto = Formato::leggiEuro(testo);
        // -1 can mean "no amount" because the rows contain no negative amounts; adding one would
        // need another marker.
        if (grezzo < 0) {
            QVERIFY(!letto);
        } else {
            QVERIFY(letto);
            QCOMPARE(letto->grezzo(), grezzo);
        }
    }

    void altriFormati() {
        // Five digits is a minimum width: short codes get leading zeros and longer ones are not
        // cut.
        QCOMPARE(Formato::codice(7), QStringLiteral("00007"));
        QCOMPARE(Formato::codice(123456), QStringLiteral("123456"));
        // At 1936.27 lire to the euro the result is rounded to whole lire: 12.50 euro give
        // 24203.375, shown as 24.203.
        QCOMPARE(Formato::lire(Denaro::daEuro(1)), QStringLiteral("1.936 lire"));
        QCOMPARE(Formato::lire(Denaro::daCentesimi(1250)), QStringLiteral("24.203 lire"));
        QCOMPARE(Formato::data(QDate(2026, 3, 5)), QStringLiteral("05/03/2026"));
        QCOMPARE(Formato::leggiData(QStringLiteral("5/3/2026")), QDate(2026, 3, 5));
        // A date that has the right form but does not exist comes back invalid and is not moved
        // into March.
        QVERIFY(!Formato::leggiData(QStringLiteral("31/02/2026")).isValid());
        QCOMPARE(Denaro::daEuro(100).scalato(10, 100), Denaro::daEuro(10));
        // One cent is 100 ten-thousandths; a third of it is 33.33, kept as 33.
        QCOMPARE(Denaro::daCentesimi(1).scalato(1, 3).grezzo(), qint64(33));
    }
};

CALZORIA_TEST_MAIN(TestFormato)
#include "tst_formato.moc"
