/*
 * Sets up Qt and the application, then passes the arguments, without the program name, to Avvio
 * and returns its result.
 */
#include <QApplication>

#include "shell/Avvio.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    PreparaApplicazione(app);
    QStringList argomenti = QApplication::arguments();
    argomenti.removeFirst();
    return Avvio(app, argomenti);
}
