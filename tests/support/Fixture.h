#pragma once

#include <QApplication>
#include <QDateTime>
#include <QTest>

#include "support/ScriptedInteraction.h"

// What every test process shares: a temporary program folder ($CALZORIA_DIR) and
// configuration folder (XDG_CONFIG_HOME), the Italian locale, a fixed clock and the
// scripted seam.
namespace Fixture {

// The fixed "now" of every test.
QDateTime adesso();

// Prepares the process; called by CALZORIA_TEST_MAIN before the application exists.
void preparaProcesso();
// Installs the scripted seam and the clock; called once the application exists.
void preparaApplicazione();

ScriptedInteraction& dialoghi();
QString cartella();
// With CALZORIA_SERVER set, the process works on a database of its own on that server (made
// at the start, dropped at the end), and the program's bare file names open it.
bool suServer();
// Empties that database (azzera() does it too): the next start makes the archive again.
void svuotaServer();
// Empties the program folder (and the server's database) and deletes the settings file, and
// puts the clock back.
void azzera();
// Copies a file into the program folder.
void copiaInCartella(const QString& origine, const QString& nome);

}  // namespace Fixture

// In each test class's cleanup(): fails on any unexpected question or unused answer.
#define VERIFICA_DIALOGHI()                                                           \
    do {                                                                              \
        const QStringList problemi_ = Fixture::dialoghi().problems();                 \
        Fixture::dialoghi().clear();                                                  \
        QVERIFY2(problemi_.isEmpty(), qPrintable(problemi_.join(QLatin1Char('\n')))); \
    } while (false)

#define CALZORIA_TEST_MAIN(TestClass)           \
    int main(int argc, char* argv[]) {          \
        Fixture::preparaProcesso();             \
        QApplication app(argc, argv);           \
        Fixture::preparaApplicazione();         \
        TestClass test;                         \
        QTEST_SET_MAIN_SOURCE_PATH              \
        return QTest::qExec(&test, argc, argv); \
    }
