// The program's style: password boxes show "*" for each typed character, on whatever style the
// platform gives.

#include <QLineEdit>
#include <QStyleFactory>
#include <QTest>

#include "support/Fixture.h"
#include "widgets/Stile.h"

// Runs a password field under Stile built on each named Qt style in turn, and compares the masked
// text the field reports.
class TestStile : public QObject {
    Q_OBJECT

private slots:
    void password_data() {
        QTest::addColumn<QString>("base");
        QTest::newRow("Fusion") << QStringLiteral("Fusion");
        QTest::newRow("Windows") << QStringLiteral("Windows");
    }
    void password() {
        QFETCH(QString, base);
        QStyle* sotto = QStyleFactory::create(base);
        // The factory gives null for a style name it doesn't know; the row stops here.
        QVERIFY(sotto);
        Stile stile(sotto);
        // Declared after stile, so destroyed before it: setStyle takes no ownership.
        QLineEdit campo;
        campo.setStyle(&stile);
        campo.setEchoMode(QLineEdit::Password);
        campo.setText(QStringLiteral("segreta è"));
        // Nine characters, the space and the accented letter included, give nine asterisks.
        QCOMPARE(campo.displayText(), QStringLiteral("*********"));
        campo.setStyle(nullptr);
    }
};

CALZORIA_TEST_MAIN(TestStile)
#include "tst_stile.moc"
