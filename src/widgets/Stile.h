#pragma once

#include <QProxyStyle>

// The program's style: the platform's own, with every password box showing "*" for each typed
// character.
class Stile : public QProxyStyle {
public:
    // On the platform's own style, or on the one given (which the style then owns).
    explicit Stile(QStyle* base = nullptr);

    int styleHint(StyleHint hint, const QStyleOption* opzione, const QWidget* widget,
                  QStyleHintReturn* ritorno) const override;
};
