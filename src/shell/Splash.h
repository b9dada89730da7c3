#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

class QLabel;
class QTimer;

// The splash window's rounded shape for a screen's twips per pixel across and down: a
// rectangle from (2, 1) to (462, 301) with 60 by 60 corner ellipses at 15 twips per pixel,
// each number scaled by 15 / twips per pixel and rounded half to even.
struct FormaSplash {
    QPoint da;     // top-left corner, included
    QPoint a;      // bottom-right corner, excluded
    QSize angolo;  // width and height of the corner ellipses
    QRegion regione() const;
};
FormaSplash formaSplash(double twipPerPixelX, double twipPerPixelY);

// The shaped, borderless window that names the program: at every start and from
// "Informazioni sul Prodotto". It closes itself after five seconds and follows a drag.
class Splash : public QDialog {
    Q_OBJECT
public:
    // avvio: shown at start-up, when "About" = "1" adds the revision to the program line.
    explicit Splash(QWidget* parent = nullptr, bool avvio = false);

    // The operating system the program was built for, as the window names it.
    static QString sistemaOperativo();

protected:
    void showEvent(QShowEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;

private:
    QLabel* lblProgramma_ = nullptr;
    QTimer* Timer1_ = nullptr;
    QPoint presa_;
    bool trascina_ = false;
};
