/*
 * Drives a calendar dialog as a user would, with clicks on its grid, moves of its year and month
 * bars and key presses, and compares the day, the text and the highlighted cells with known dates.
 * The month arithmetic is first checked through static functions, then again on the window. The
 * expected "today" is 15 December 2026, taken from a fixed clock, and the picked date comes back
 * through the global DataCalendario rather than from exec().
 */
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "core/Applicazione.h"
#include "support/Fixture.h"
#include "tools/VBCal.h"

// The calendar picker: its cells, clicks, highlight and what it returns.
class TestVBCal : public QObject {
    Q_OBJECT

    // The centre of a cell of the grid.
    static QPoint centro(const VBCal& cal, int cella) {
        const QWidget* g = cal.griglia();
        // Cells count from 1, row by row, in 6 rows of 7. Cell 37 gives column 36 % 7 = 1 and row
        // 36 / 7 = 5, so the point is 1.5 widths across and 5.5 heights down. The sizes stay
        // fractional because a rounded width would add its error once per column.
        const double w = g->width() / 7.0, h = g->height() / 6.0;
        return QPoint(int(((cella - 1) % 7 + 0.5) * w), int(((cella - 1) / 7 + 0.5) * h));
    }
    static void mostraMese(VBCal& cal, int anno, int mese) {
        cal.barraAnno()->setValue(anno);
        cal.barraMese()->setValue(mese);
    }

private slots:
    void initTestCase() { Fixture::azzera(); }
    // Qt Test runs this after every test function and every data row, so a clock moved by one does
    // not reach the next.
    void cleanup() {
        Orologio::fissa(Fixture::adesso());
        VERIFICA_DIALOGHI();
    }

    void celle_data() {
        QTest::addColumn<int>("anno");
        QTest::addColumn<int>("mese");
        QTest::addColumn<int>("primo");  // weekday of the 1st, Sunday = 1
        QTest::addColumn<int>("ultimaCella");
        // Starts on a Saturday with 31 days: cells 7 to 37, all six rows.
        QTest::newRow("sabato") << 2022 << 1 << 7 << 37;
        // The last cell is the first plus the days less one: 5 + 29 - 1 = 33.
        QTest::newRow("febbraio bisestile") << 2024 << 2 << 5 << 33;
        QTest::newRow("febbraio") << 2023 << 2 << 4 << 31;
        QTest::newRow("domenica") << 2026 << 2 << 1 << 28;
        // 1900 divides by 4 but not by 400, so February has 28 days and ends in cell 32; a leap
        // year would give 33.
        QTest::newRow("secolo non bisestile") << 1900 << 2 << 5 << 32;
    }
    void celle() {
        QFETCH(int, anno);
        QFETCH(int, mese);
        QFETCH(int, primo);
        QFETCH(int, ultimaCella);
        QCOMPARE(VBCal::primoGiorno(anno, mese), primo);
        QCOMPARE(VBCal::cellaDelGiorno(anno, mese, 1), primo);
        // The length of the month comes from QDate, so the expected value does not depend on the
        // code under test.
        const int ultimo = QDate(anno, mese, 1).daysInMonth();
        QCOMPARE(VBCal::cellaDelGiorno(anno, mese, ultimo), ultimaCella);
        QCOMPARE(VBCal::giornoDellaCella(anno, mese, ultimaCella), ultimo);
        // Cells before the 1st give zero or negative days, not an error: with the 1st in cell 7,
        // cell 1 is day -5.
        QCOMPARE(VBCal::giornoDellaCella(anno, mese, 1), 2 - primo);

        // On the window: moving the bars shows the month from its 1st, highlighted.
        VBCal cal;
        cal.show();
        mostraMese(cal, anno, mese);
        QCOMPARE(cal.giorno(), 1);
        QCOMPARE(cal.celleEvidenziate(), QList<int>{primo});
        QCOMPARE(cal.testoData(), QDate(anno, mese, 1).toString(QStringLiteral("dd/MM/yyyy")));
        QTest::mouseClick(cal.griglia(), Qt::LeftButton, {}, centro(cal, ultimaCella));
        QCOMPARE(cal.giorno(), ultimo);
        QCOMPARE(cal.celleEvidenziate(), QList<int>{ultimaCella});
    }

    // Clicks on cells before the first or after the last day beep and change nothing.
    void fuoriDalMese() {
        VBCal cal;
        cal.show();
        mostraMese(cal, 2022, 1);
        // Cell 9 is day 9 - 7 + 1 = 3. Starting from a day other than the 1st would reveal a stray
        // click that resets the month.
        QTest::mouseClick(cal.griglia(), Qt::LeftButton, {}, centro(cal, 9));
        // Cells 6 and 38 touch the ends of the month, 1 and 42 are the corners of the grid.
        for (int cella : {1, 6, 38, 42}) {
            QTest::mouseClick(cal.griglia(), Qt::LeftButton, {}, centro(cal, cella));
            QCOMPARE(cal.giorno(), 3);
            QCOMPARE(cal.testoData(), QStringLiteral("03/01/2022"));
            QCOMPARE(cal.celleEvidenziate(), QList<int>{9});
        }
        QCOMPARE(Fixture::dialoghi().beeps(), 4);
    }

    // The highlight inverts cells: the same day clicked again turns it off, and the next
    // day clicked inverts both.
    void evidenziazione() {
        VBCal cal;
        cal.show();
        mostraMese(cal, 2026, 12);  // 1 December 2026 is a Tuesday: cell 3
        QTest::mouseClick(cal.griglia(), Qt::LeftButton, {}, centro(cal, 10));
        // One cell was already lit before this click, so inverting the old and the new leaves just
        // 10.
        QCOMPARE(cal.celleEvidenziate(), QList<int>{10});
        QTest::mouseClick(cal.griglia(), Qt::LeftButton, {}, centro(cal, 10));
        QVERIFY(cal.celleEvidenziate().isEmpty());
        QTest::mouseClick(cal.griglia(), Qt::LeftButton, {}, centro(cal, 20));
        QCOMPARE(cal.celleEvidenziate(), (QList<int>{10, 20}));
        QCOMPARE(cal.giorno(), 18);
    }

    void ritorno_data() {
        QTest::addColumn<QString>("azione");
        QTest::addColumn<QDate>("attesa");
        QTest::newRow("doppio click") << "doppio" << QDate(2022, 1, 31);
        QTest::newRow("invio") << "invio" << QDate(2022, 1, 31);
        // Leaving right after picking a day returns today.
        QTest::newRow("uscita") << "uscita" << QDate(2026, 12, 15);
        QTest::newRow("esc") << "esc" << QDate(2026, 12, 15);
    }
    void ritorno() {
        QFETCH(QString, azione);
        QFETCH(QDate, attesa);
        // Cleared to an invalid date, so a result left by an earlier row cannot pass for this
        // one's.
        DataCalendario = QDate();
        VBCal cal;
        QCOMPARE(cal.windowTitle(), QStringLiteral("Calzoria calendario..."));
        // exec() blocks in its own event loop, so the actions are queued first and run inside it.
        // Each branch has to close the dialog, or exec() would not return.
        QTimer::singleShot(0, &cal, [&] {
            mostraMese(cal, 2022, 1);
            const QPoint p = centro(cal, 37);
            if (azione == QLatin1String("doppio")) {
                QTest::mouseClick(cal.griglia(), Qt::LeftButton, {}, p);
                QTest::mouseDClick(cal.griglia(), Qt::LeftButton, {}, p);
            } else {
                QTest::mouseClick(cal.griglia(), Qt::LeftButton, {}, p);
                if (azione == QLatin1String("invio"))
                    QTest::keyClick(&cal, Qt::Key_Return);
                else if (azione == QLatin1String("esc"))
                    QTest::keyClick(&cal, Qt::Key_Escape);
                else
                    cal.findChild<QPushButton*>(QStringLiteral("Uscita"))->click();
            }
        });
        cal.exec();
        QCOMPARE(DataCalendario, attesa);
    }

    // Opening and "Data odierna..." show today's month with today highlighted.
    void oggi() {
        VBCal cal;
        cal.show();
        QCOMPARE(cal.anno(), 2026);
        QCOMPARE(cal.mese(), 12);
        QCOMPARE(cal.celleEvidenziate(), QList<int>{VBCal::cellaDelGiorno(2026, 12, 15)});
        QCOMPARE(cal.barraAnno()->value(), 2026);
        // Moves away from today, so that the button has both bars and the highlight to bring back.
        mostraMese(cal, 1999, 3);
        cal.findChild<QPushButton*>(QStringLiteral("DataOdierna"))->click();
        QCOMPARE(cal.barraMese()->value(), 12);
        QCOMPARE(cal.testoData(), QStringLiteral("15/12/2026"));
        QCOMPARE(cal.celleEvidenziate(), QList<int>{VBCal::cellaDelGiorno(2026, 12, 15)});
    }

    void barre() {
        VBCal cal;
        QCOMPARE(cal.barraAnno()->minimum(), 1753);
        QCOMPARE(cal.barraAnno()->maximum(), 2078);
        QCOMPARE(cal.barraAnno()->pageStep(), 10);
        QCOMPARE(cal.barraMese()->minimum(), 1);
        QCOMPARE(cal.barraMese()->maximum(), 12);
        QCOMPARE(cal.barraMese()->pageStep(), 3);
        // A scroll bar clamps setValue to its range, so 1000 arrives as 1753 and 3000 as 2078.
        cal.barraAnno()->setValue(1000);
        QCOMPARE(cal.anno(), 1753);
        cal.barraAnno()->setValue(3000);
        QCOMPARE(cal.anno(), 2078);
    }
};

// The .moc include that follows is needed because a Q_OBJECT class is defined in a .cpp.
CALZORIA_TEST_MAIN(TestVBCal)
#include "tst_vbcal.moc"
