/*
 * Builds a modal window in two stages: the constructor lays out empty labels, a grid with its
 * headings and a button, then the first showing or activation fills in the texts, fixes the size
 * and centres the window. GiaAttivato, declared outside the class and also reset by the main
 * window, keeps the filling to one run. Grid rows are fixed: 0 for headings, 1 and 2 for files, 3
 * for the line, 4 for the engine. Separately, a one-second timer swaps the window's icon.
 */
#include "shell/InfoVersione.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Applicazione.h"
#include "data/Motore.h"
#include "shell/Icone.h"
#include "shell/Versione.h"
#include "widgets/Ospite.h"

InfoVersione::InfoVersione(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("InfoVersione"));
    setModal(true);
    // Left true by an earlier window, this would make primaAttivazione return at once and the
    // labels would stay empty.
    GiaAttivato = false;

    imgIcona_ = new QLabel(this);
    imgIcona_->setObjectName(QStringLiteral("picIcon"));
    lblTitolo_ = new QLabel(this);
    lblTitolo_->setObjectName(QStringLiteral("lblTitle"));
    QFont grassetto = lblTitolo_->font();
    grassetto.setBold(true);
    grassetto.setPointSizeF(grassetto.pointSizeF() * 1.3);
    lblTitolo_->setFont(grassetto);
    lblVersione_ = new QLabel(this);
    lblVersione_->setObjectName(QStringLiteral("lblVersion"));

    auto* testata = new QVBoxLayout;
    testata->addWidget(lblTitolo_);
    testata->addWidget(lblVersione_);
    auto* alto = new QHBoxLayout;
    alto->addWidget(imgIcona_, 0, Qt::AlignTop);
    alto->addSpacing(12);
    alto->addLayout(testata, 1);

    tabella_ = new QGridLayout;
    tabella_->setHorizontalSpacing(24);
    const QStringList intestazioni = {QStringLiteral(" Programma"), QStringLiteral(" Versione"),
                                      QStringLiteral(" Revisione")};
    const char* nomi[] = {"lblProgramma", "lblVersioneColonna", "lblRevisione"};
    for (int c = 0; c < 3; ++c) {
        QLabel* l = cella(nomi[c], 0, c);
        l->setText(intestazioni[c]);
        l->setAccessibleName(intestazioni[c]);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    auto* linea = new QFrame(this);
    linea->setObjectName(QStringLiteral("Line1"));
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);
    tabella_->addWidget(linea, 3, 0, 1, 3);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setAccessibleName(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(alto);
    layout->addSpacing(8);
    layout->addLayout(tabella_);
    layout->addSpacing(8);
    layout->addWidget(ok, 0, Qt::AlignRight);

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(1000);
    connect(Timer1_, &QTimer::timeout, this, &InfoVersione::Timer1_Timer);
    Timer1_->start();
}

// Needs tabella_ to exist already. The dialog is the label's parent from the start, because the
// constructor calls this before the grid belongs to any layout. A cell already taken is not
// cleared: a second label would lie over the first.
QLabel* InfoVersione::cella(const char* nome, int riga, int colonna) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(nome));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    tabella_->addWidget(l, riga, colonna);
    return l;
}

void InfoVersione::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // A window shown before it becomes active is filled here, so it never appears blank; the
    // activation that follows then finds the flag set.
    if (!isActiveWindow()) primaAttivazione();
}

void InfoVersione::changeEvent(QEvent* evento) {
    QDialog::changeEvent(evento);
    // Losing the focus sends ActivationChange too, hence the second test.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow()) primaAttivazione();
}

void InfoVersione::primaAttivazione() {
    if (GiaAttivato) return;
    GiaAttivato = true;
    Riempi();
}

void InfoVersione::Riempi() {
    const QString titolo = titoloApplicazione();
    setWindowTitle(QStringLiteral("Informazioni su ") + titolo);
    QWidget* principale = finestraPrincipale();
    setWindowIcon(iconaProgramma());
    // Without a main window the picture falls back to the application's icon.
    const QIcon icona = principale ? principale->windowIcon() : QApplication::windowIcon();
    imgIcona_->setPixmap(icona.pixmap(32, 32));
    lblTitolo_->setText(titolo);
    lblTitolo_->setAccessibleName(titolo);

    const Versione v = versioneProgramma();
    lblVersione_->setText(lineaVersione(v));
    lblVersione_->setAccessibleName(lblVersione_->text());

    // The files as they are on this machine: the executable, and the help file named
    // after it.
    const QFileInfo eseguibile(QCoreApplication::applicationFilePath());
    // Only the last suffix is dropped: "negozio.1.exe" gives "NEGOZIO.1.EXE" and "NEGOZIO.1.HLP".
    const QString righe[2] = {eseguibile.fileName().toUpper(),
                              eseguibile.completeBaseName().toUpper() + QStringLiteral(".HLP")};
    const char* nomi[2][3] = {{"lblEseguibile", "lblVersioneEseguibile", "lblRevisioneEseguibile"},
                              {"lblGuida", "lblVersioneGuida", "lblRevisioneGuida"}};
    for (int r = 0; r < 2; ++r) {
        const QString testi[3] = {righe[r], testoVersione(v), testoRevisione(v)};
        for (int c = 0; c < 3; ++c) {
            // Row 0 holds the headings, so r = 0 and 1 land in rows 1 and 2, just above the line.
            QLabel* l = cella(nomi[r][c], r + 1, c);
            l->setText(testi[c]);
            l->setAccessibleName(testi[c]);
        }
    }
    // The engine the program really uses.
    QLabel* motore = cella("lblMotore", 4, 0);
    motore->setText(QStringLiteral("SQLite"));
    motore->setAccessibleName(motore->text());
    QLabel* versioneMotore = cella("lblVersioneMotore", 4, 1);
    versioneMotore->setText(Motore::versione());
    versioneMotore->setAccessibleName(versioneMotore->text());

    // Has to follow the last setText, since the size hint depends on the texts, and precede the
    // move, which reads the new rect. On a 1920 by 1080 screen at the origin, a 400 by 300 window
    // goes to (959, 539) - (199, 149) = (760, 390).
    setFixedSize(sizeHint());
    if (QScreen* schermo = QGuiApplication::primaryScreen())
        move(schermo->geometry().center() - rect().center());
}

void InfoVersione::Timer1_Timer() {
    // Starts false, matching the plain icon set by Riempi, so the first tick shows the swapped
    // colours.
    accesa_ = !accesa_;
    setWindowIcon(accesa_ ? iconaProgrammaAccesa() : iconaProgramma());
}
