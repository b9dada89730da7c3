#pragma once

#include <QRect>
#include <QScrollBar>

// A scroll bar that repaints on a new range only when what it shows changes. A list that grows
// by a line at a time (the counter's running list, at every sale) changes the bar's range each
// time; once it holds a few dozen lines the slider keeps its place and length to the pixel, yet
// a plain scroll bar is drawn again in full. Moves of the value always repaint.
class BarraScorrimento : public QScrollBar {
public:
    explicit BarraScorrimento(Qt::Orientation orientamento, QWidget* parent = nullptr);

protected:
    void sliderChange(SliderChange cambio) override;
    void paintEvent(QPaintEvent* evento) override;

private:
    // What the bar's picture follows when only its range or steps change: the slider's place and
    // size, and whether the value stands at either end (the arrows look spent there).
    struct Aspetto {
        QRect cursore;
        bool inizio = false;
        bool fine = false;
        bool operator==(const Aspetto&) const = default;
    };
    Aspetto aspetto() const;

    Aspetto mostrato_;
    bool disegnata_ = false;  // nothing is on screen before the first paint
};
