#pragma once

#include <QScrollArea>

// A scrolling area for a window's body: the body takes the whole area, and scroll bars come
// only when the area is smaller than the body's minimum size. A scroll area that resizes its
// widget itself takes the height a wrapping label would like as the least it may have, and
// would scroll a body that fits.
class AreaScorrevole : public QScrollArea {
public:
    explicit AreaScorrevole(QWidget* parent = nullptr);

    // The body; the area owns it.
    void impostaContenuto(QWidget* contenuto);

protected:
    void resizeEvent(QResizeEvent* evento) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void adatta();
};
