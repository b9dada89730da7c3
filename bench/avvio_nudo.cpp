// A bare Qt Widgets main window, built the same way, ended once it is shown.
//
//   bench_avvio_nudo               a bare QMainWindow at Qt's default size
//   bench_avvio_nudo --a-schermo   the same, as large as the screen (as the program's main
//                                  window), with three menus, an MDI area and a status bar text:
//                                  what any program with that screen pays before its own work
//   bench_avvio_nudo --con-avviso  the same, after a frameless dialog shown and closed at once,
//                                  as large as the program's splash, with a 32-pixel icon and two
//                                  lines of bold Arial (18 and 9.75 points): what a program
//                                  that opens with such a window pays, before any work of its own
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
void avviso() {
    QDialog d(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    d.setFixedSize(463, 302);
    auto* icona = new QLabel(&d);
    icona->setPixmap(d.style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    auto* titolo = new QLabel(QStringLiteral("Programma di prova"), &d);
    QFont grande(QStringLiteral("Arial"));
    grande.setPointSizeF(18);
    grande.setBold(true);
    titolo->setFont(grande);
    auto* riga = new QLabel(QStringLiteral("Per sistemi operativi Linux®"), &d);
    QFont piccolo(QStringLiteral("Arial"));
    piccolo.setPointSizeF(9.75);
    piccolo.setBold(true);
    riga->setFont(piccolo);
    auto* layout = new QVBoxLayout(&d);
    layout->addWidget(icona, 0, Qt::AlignHCenter);
    layout->addWidget(titolo, 0, Qt::AlignHCenter);
    layout->addWidget(riga, 0, Qt::AlignHCenter);
    layout->addStretch();
    QTimer::singleShot(0, &d, &QDialog::accept);  // closed as soon as it shows
    d.exec();
}
}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList argomenti = QCoreApplication::arguments();
    if (argomenti.contains(QStringLiteral("--con-avviso"))) avviso();
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Nudo"));
    if (argomenti.contains(QStringLiteral("--a-schermo")) ||
        argomenti.contains(QStringLiteral("--con-avviso"))) {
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
