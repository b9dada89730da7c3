/*
 * Shows a frameless window with rounded corners that carries the program's name and closes by
 * itself after five seconds. The constructor works out the sizes from the screen's density, builds
 * the labels, cuts the outline with formaSplash and regione, and prepares the timer, which
 * showEvent starts. There is no title bar, so the mouse handlers let the user drag the window,
 * through the window system where possible and by hand otherwise.
 */
#include "shell/Splash.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>

#include "core/Applicazione.h"
#include "core/Impostazioni.h"
#include "shell/Icone.h"
#include "shell/Versione.h"
#include "widgets/Ospite.h"

namespace {

// Numbers given at 15 twips per pixel, on a screen with another setting; a half goes to
// the even neighbour.
int scala(int pixel, double twipPerPixel) {
    // At 120 dots per inch a pixel is 12 twips: 2 gives 2.5 and becomes 2, while 462 gives 577.5
    // and becomes 578.
    return static_cast<int>(std::nearbyint(pixel * 15.0 / twipPerPixel));
}

double twipPerPixel(double puntiPerPollice) {
    // An inch has 1440 twips, so 96 dots per inch give 15. A density of zero or less falls back to
    // 15 rather than divide by it.
    return puntiPerPollice > 0 ? 1440.0 / puntiPerPollice : 15.0;
}

QIcon iconaPrincipale() {
    QWidget* principale = finestraPrincipale();
    return principale ? principale->windowIcon() : QApplication::windowIcon();
}

}  // namespace

FormaSplash formaSplash(double twipPerPixelX, double twipPerPixelY) {
    return {QPoint(scala(2, twipPerPixelX), scala(1, twipPerPixelY)),
            QPoint(scala(462, twipPerPixelX), scala(301, twipPerPixelY)),
            QSize(scala(60, twipPerPixelX), scala(60, twipPerPixelY))};
}

QRegion FormaSplash::regione() const {
    const int w = a.x() - da.x();
    const int h = a.y() - da.y();
    // A corner larger than the rectangle is cut down to it, so that w - ew and h - eh below do not
    // go negative.
    const int ew = std::min(angolo.width(), w);
    const int eh = std::min(angolo.height(), h);
    // The straight parts, then a full ellipse in each corner.
    QRegion r(da.x() + ew / 2, da.y(), w - ew, h);
    // At 15 twips per pixel w is 460, h is 300 and the corners are 60 by 60: the first strip spans
    // x 32 to 432 over the full height, this one y 31 to 271 over the full width.
    r += QRegion(da.x(), da.y() + eh / 2, w, h - eh);
    r += QRegion(da.x(), da.y(), ew, eh, QRegion::Ellipse);
    r += QRegion(a.x() - ew, da.y(), ew, eh, QRegion::Ellipse);
    r += QRegion(da.x(), a.y() - eh, ew, eh, QRegion::Ellipse);
    r += QRegion(a.x() - ew, a.y() - eh, ew, eh, QRegion::Ellipse);
    return r;
}

QString Splash::sistemaOperativo() {
#if defined(Q_OS_LINUX)
    return QStringLiteral("Linux®");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS®");
#elif defined(Q_OS_WIN)
    return QStringLiteral("Microsoft Windows®");
#else
    // The names above are chosen when the program is built; here the running system is asked
    // instead.
    return QSysInfo::kernelType();
#endif
}

Splash::Splash(QWidget* parent, bool avvio)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Splash"));
    setModal(true);
    setWindowTitle(QStringLiteral("Informazioni su ") + titoloApplicazione());

    QScreen* schermo = QGuiApplication::primaryScreen();
    // Without a screen, 96 stands in for the density and the centring below is skipped.
    const double tppX = twipPerPixel(schermo ? schermo->logicalDotsPerInchX() : 96);
    const double tppY = twipPerPixel(schermo ? schermo->logicalDotsPerInchY() : 96);
    setFixedSize(static_cast<int>(std::nearbyint(6945 / tppX)),
                 static_cast<int>(std::nearbyint(4530 / tppY)));

    auto* icona = new QLabel(this);
    icona->setObjectName(QStringLiteral("imgIcon"));
    icona->setPixmap(iconaPrincipale().pixmap(32, 32));

    QString programma = titoloApplicazione();
    // The revision number needs both the start-up use and the setting "About" at "1"; otherwise
    // the title stands alone.
    if (avvio && LeggiTesto(QStringLiteral("About")) == QStringLiteral("1"))
        programma += QLatin1Char(' ') + QString::number(versioneProgramma().revisione);
    lblProgramma_ = new QLabel(programma, this);
    lblProgramma_->setObjectName(QStringLiteral("lblProductName"));
    lblProgramma_->setAccessibleName(programma);
    QFont grande(QStringLiteral("Arial"));
    grande.setPointSizeF(18);
    grande.setBold(true);
    lblProgramma_->setFont(grande);

    const QString sistema = QStringLiteral("Per sistemi operativi ") + sistemaOperativo();
    auto* lblSistema = new QLabel(sistema, this);
    lblSistema->setObjectName(QStringLiteral("lblPlatform"));
    lblSistema->setAccessibleName(sistema);
    QFont piccolo(QStringLiteral("Arial"));
    piccolo.setPointSizeF(9.75);
    piccolo.setBold(true);
    lblSistema->setFont(piccolo);

    for (QLabel* l : {lblProgramma_, lblSistema})
        l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setAccessibleName(QStringLiteral("OK"));
    ok->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 40, 20, 20);
    layout->setSpacing(12);
    layout->addWidget(icona, 0, Qt::AlignHCenter);
    layout->addWidget(lblProgramma_, 0, Qt::AlignHCenter);
    layout->addWidget(lblSistema, 0, Qt::AlignHCenter);
    layout->addStretch();

    // A shape the platform refuses leaves the window rectangular.
    setMask(formaSplash(tppX, tppY).regione());

    if (schermo) move(schermo->geometry().center() - rect().center());

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setSingleShot(true);
    Timer1_->setInterval(5000);
    Timer1_->setTimerType(Qt::PreciseTimer);  // five seconds, not a few percent less
    connect(Timer1_, &QTimer::timeout, this, &QDialog::accept);
}

void Splash::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Showing the window again starts the five seconds afresh.
    Timer1_->start();  // from the moment the window opens
}

void Splash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient sfondo(0, 0, 0, height());
    sfondo.setColorAt(0, QColor(0x2b, 0x4f, 0x8c));
    sfondo.setColorAt(1, QColor(0x10, 0x1f, 0x3a));
    p.fillRect(rect(), sfondo);
    p.setPen(QPen(QColor(0xf2, 0xc1, 0x4e), 3));
    // In a window of 463 by 302 pixels the line runs at y 242, from x 40 to 423.
    p.drawLine(40, height() - 60, width() - 40, height() - 60);
}

void Splash::mousePressEvent(QMouseEvent* evento) {
    // Any button moves the window, as if its title bar had been grabbed.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    // Reached when the window system did not take over the move. presa_ is the grip inside the
    // window: a press at (500, 400) with the window at (450, 380) gives (50, 20).
    trascina_ = true;
    presa_ = evento->globalPosition().toPoint() - pos();
}

void Splash::mouseMoveEvent(QMouseEvent* evento) {
    // Taking the grip off the pointer's position keeps the same spot of the window under it: with
    // that grip, a pointer at (510, 405) puts the window at (460, 385).
    if (trascina_) move(evento->globalPosition().toPoint() - presa_);
}

void Splash::mouseReleaseEvent(QMouseEvent*) {
    trascina_ = false;
}
