// A bare Qt Widgets main window, built the same way, ended once it is shown.
//
//   bench_avvio_nudo               a bare QMainWindow at Qt's default size
//   bench_avvio_nudo --a-schermo   the same, as large as the screen (as the program's main
//                                  window), with three menus, an MDI area and a status bar text:
//                                  what any program with that screen pays before its own work
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Nudo"));
    if (QCoreApplication::arguments().contains(QStringLiteral("--a-schermo"))) {
        for (const char* titolo : {"Menu", "Gestione Dati", "Aiuto"})
            w.menuBar()->addMenu(QString::fromLatin1(titolo))->addAction(QStringLiteral("Voce"));
        auto* area = new QMdiArea(&w);
        area->setBackground(Qt::white);
        w.setCentralWidget(area);
        w.statusBar()->addWidget(new QLabel(QStringLiteral("Finestra di prova"), &w), 1);
        w.setGeometry(QGuiApplication::primaryScreen()->geometry());
    }
    w.show();
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}
