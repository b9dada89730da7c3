// The start-up's floor: a plain Qt Widgets program that shows what the program's start shows,
// and nothing of the program's own. A frameless dialog of the splash's size with a 32-pixel
// icon and the splash's two lines of bold Arial (18 and 9.75 points), closed as soon as it
// shows (as the benchmark closes the program's splash); then a main window as large as the
// screen with the program's three menus and their entries, its toolbar's nine text buttons in a
// row above an MDI area (no buttons with --senza-barra) and the status bar's three texts. Ends once
// the window is painted, with the figures of misura::fineAvvio().
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "Misura.h"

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

// The program's menus: the same captions, separators and submenus. An empty caption is a
// separator; a caption ending in '>' opens a submenu of four entries.
void menu(QMainWindow& w, const QString& titolo, const std::initializer_list<const char*>& voci) {
    QMenu* m = w.menuBar()->addMenu(titolo);
    for (const char* voce : voci) {
        const QString testo = QString::fromUtf8(voce);
        if (testo.isEmpty()) {
            m->addSeparator();
        } else if (testo.endsWith(QLatin1Char('>'))) {
            QMenu* sotto = m->addMenu(testo.chopped(1));
            for (const char* elenco : {"Prodotti...", "Fornitori...", "Elenchi...", "Movimenti..."})
                sotto->addAction(QString::fromLatin1(elenco));
        } else {
            m->addAction(testo);
        }
    }
}
}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    avviso();
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Programma di prova - Gestione di prova."));
    menu(
        w, QStringLiteral("Menu"),
        {"Backup/Ripristino Dati...", "Copie di Sicurezza...", "", "Compattamento Dati in Archivio",
         "Recupero Dati in Archivio", "", "Gestione Scadenze", "", "Configurazione", "", "Uscita"});
    menu(w, QStringLiteral("Gestione Dati"),
         {"Anagrafica Azienda", "Anagrafica Fornitori", "Anagrafica Prodotti", "",
          "Visualizza Acquista Campionario", "Visualizza Operazioni di Carico/Scarico",
          "Visualizza Storico Vendite", "Aggiorna Dati Inventario", "", "Stampa Etichette", "",
          "Stampa Elenco Prodotti", "", "Esporta in CSV>", "Importa da CSV>"});
    menu(w, QStringLiteral("Aiuto"),
         {"Documentazione in Linea", "Supporto Prodotto", "", "Informazioni sul Prodotto",
          "Informazioni sulla Versione"});
    // Above the MDI area, the toolbar's nine commands: text-only tool buttons in a row of
    // their own, as the program's.
    auto* centro = new QWidget(&w);
    auto* pila = new QVBoxLayout(centro);
    pila->setContentsMargins(0, 0, 0, 0);
    pila->setSpacing(0);
    if (!QCoreApplication::arguments().contains(QStringLiteral("--senza-barra"))) {
        // As many to a row as the screen's width holds, then the next row.
        auto* barra = new QWidget(centro);
        auto* righe = new QVBoxLayout(barra);
        const int larghezza = QGuiApplication::primaryScreen()->geometry().width() -
                              righe->contentsMargins().left() - righe->contentsMargins().right();
        QHBoxLayout* riga = nullptr;
        int occupata = 0;
        for (const char* voce :
             {"Carico/Reso", "Scarico", "Stampa Etichette", "Inventario",
              "Visualizza Operazioni di Carico/Scarico", "Password", "Visualizza Storico Vendite",
              "Visualizza Acquista Campionario", "Gestione Scadenze"}) {
            auto* b = new QToolButton(barra);
            b->setText(QString::fromLatin1(voce));
            b->setAutoRaise(true);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            b->setFocusPolicy(Qt::NoFocus);
            const int larga = b->sizeHint().width() + righe->spacing();
            if (!riga || occupata + larga > larghezza) {
                if (riga) riga->addStretch(1);
                riga = new QHBoxLayout;
                righe->addLayout(riga);
                occupata = 0;
            }
            riga->addWidget(b);
            occupata += larga;
        }
        riga->addStretch(1);
        pila->addWidget(barra);
    }
    auto* area = new QMdiArea(centro);
    area->setBackground(Qt::white);
    pila->addWidget(area, 1);
    w.setCentralWidget(centro);
    w.statusBar()->addWidget(new QLabel(QStringLiteral("Programma di prova"), &w), 1);
    w.statusBar()->addPermanentWidget(
        new QLabel(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), &w));
    w.statusBar()->addPermanentWidget(
        new QLabel(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), &w));
    w.setGeometry(QGuiApplication::primaryScreen()->geometry());
    w.show();
    misura::fineAvvio();
    return app.exec();
}
