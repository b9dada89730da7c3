#pragma once

#include <QProxyStyle>

// The program's style: the platform's own, with every password box showing "*" for each typed
// character. Where the platform's style is Fusion, a line edit's frame is drawn once for each
// size, state and palette and copied from then on: Fusion strokes it as an antialiased rounded
// rectangle, which costs more than all the rest of a line edit, and every scan at the counter
// and every move of the product card repaints several of them. A group box's frame likewise:
// Fusion stretches a picture over the whole box whenever any part of it is repainted, as the
// counter's code box inside one is at every scan. A sunken or raised panel (the counter's
// product panels, the card's labels) has its shaded lines filled as one-pixel rectangles, where
// Qt strokes them with a pen a pixel at a time; the same pixels.
class Stile : public QProxyStyle {
public:
    // On the platform's own style, or on the one given (which the style then owns).
    explicit Stile(QStyle* base = nullptr);

    int styleHint(StyleHint hint, const QStyleOption* opzione, const QWidget* widget,
                  QStyleHintReturn* ritorno) const override;
    void drawPrimitive(PrimitiveElement elemento, const QStyleOption* opzione, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement elemento, const QStyleOption* opzione, QPainter* painter,
                     const QWidget* widget) const override;

private:
    bool copiaCornici_ = false;  // Fusion underneath: frames come from the pixmap cache
};
