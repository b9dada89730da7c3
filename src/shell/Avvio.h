#pragma once

#include <QString>
#include <QStringList>

class QApplication;

// Sets the application's names and loads Qt's Italian translations.
void PreparaApplicazione(QApplication& app);

// Lock file that keeps a second instance of the program from starting for the same user.
QString fileIstanza();

// The start routine: refuses a second instance, otherwise opens the main window and runs
// its start-up sequence and the event loop. Returns the program's exit code.
int Avvio(QApplication& app, const QStringList& argomenti);
