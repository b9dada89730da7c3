#pragma once

#include <QSize>
#include <QSizePolicy>
#include <QWidget>

// Holds one widget in a place of its own and tells the layouts above of a change in its sizes
// only when there is one. A label asks every layout up to its window to be worked out again at
// each new text, even one exactly as wide as the last, and a window inside the main window's
// work area then measures its frame and title again: for a record number that changes at every
// move, about 8% of the instructions of a product card's move. Held here, the label's requests
// stop at this holder, which passes them on only when the label's size hint, its limits or its
// size policy change. To the layout above the holder is the label: the same hints, limits and
// policy; the label always covers the holder whole. The held widget stays shown; limits or a
// policy given to it while its window is hidden are taken when the window shows.
class ArgineMisure : public QWidget {
public:
    ArgineMisure(QWidget* contenuto, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int larghezza) const override;

protected:
    bool event(QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    struct Misure {
        QSize suggerita;
        QSize minimaSuggerita;
        QSize minima;
        QSize massima;
        QSizePolicy politica;
        bool operator==(const Misure&) const = default;
    };
    Misure leggi() const;
    void adotta(const Misure& misure);

    QWidget* contenuto_;
    Misure misure_;
};
