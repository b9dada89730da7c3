/*
 * Gives each action a flat text button and flows the buttons into rows. Action events reach
 * BarraACapo, which creates, shows, hides or deletes the button, while RigheACapo holds the
 * matching layout items and places them. One routine, disponi(), both measures the height for a
 * width and sets the positions, so the two cannot disagree. Items follow the order of the widget's
 * action list, and hidden ones keep their place in it without taking room.
 */
#include "widgets/BarraACapo.h"

#include <QActionEvent>
#include <QLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QToolButton>

// Items side by side, as many as fit on a row, then on the next row.
class RigheACapo : public QLayout {
public:
    explicit RigheACapo(QWidget* parent) : QLayout(parent) {}
    // QLayout leaves its items to the subclass, so they are deleted here; takeAt(0) returns
    // nullptr once the list is empty, which ends the loop.
    ~RigheACapo() override {
        while (QLayoutItem* i = takeAt(0)) delete i;
    }

    void addItem(QLayoutItem* voce) override { voci_.append(voce); }
    void insertWidget(int posto, QWidget* w) {
        // Only makes the button a child of the bar; the item that places it is added by the next
        // line.
        addChildWidget(w);
        voci_.insert(posto, new QWidgetItem(w));
        invalidate();
    }
    int count() const override { return static_cast<int>(voci_.size()); }
    // Gives nullptr past the end, which is how QLayout's own loops know where to stop.
    QLayoutItem* itemAt(int i) const override { return voci_.value(i); }
    QLayoutItem* takeAt(int i) override {
        return i >= 0 && i < voci_.size() ? voci_.takeAt(i) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int larghezza) const override {
        // The height passed is 0 because disponi() never reads it; only the width decides where
        // rows break.
        return disponi(QRect(0, 0, larghezza, 0), false);
    }
    void setGeometry(const QRect& r) override {
        QLayout::setGeometry(r);
        disponi(r, true);
    }
    // Everything on one row.
    QSize sizeHint() const override {
        const QMargins m = contentsMargins();
        int larghezza = 0;
        int altezza = 0;
        for (QLayoutItem* v : voci_) {
            if (v->isEmpty()) continue;
            if (larghezza) larghezza += spacing();
            larghezza += v->sizeHint().width();
            altezza = std::max(altezza, v->sizeHint().height());
        }
        return QSize(larghezza + m.left() + m.right(), altezza + m.top() + m.bottom());
    }
    // One button a row at the narrowest.
    QSize minimumSize() const override {
        QSize s;
        for (QLayoutItem* v : voci_)
            if (!v->isEmpty()) s = s.expandedTo(v->sizeHint());
        const QMargins m = contentsMargins();
        return s + QSize(m.left() + m.right(), m.top() + m.bottom());
    }

private:
    // Lays the items out in rows inside r (when posiziona) and returns the height they take.
    int disponi(const QRect& r, bool posiziona) const {
        const QRect interno = r.marginsRemoved(contentsMargins());
        int x = interno.x();
        int y = interno.y();
        int altezzaRiga = 0;
        for (QLayoutItem* v : voci_) {
            if (v->isEmpty()) continue;
            const QSize s = v->sizeHint();
            // The first item of a row never wraps, even when wider than the row, or it would leave
            // an empty row above. QRect::right() is the last pixel inside, hence the + 1. In a
            // width of 100 with spacing 5, items of 40 start at 0 and 45; a third at 90 would end
            // at 130, so it goes down.
            if (x > interno.x() && x + s.width() > interno.right() + 1) {
                x = interno.x();
                y += altezzaRiga + spacing();
                altezzaRiga = 0;
            }
            if (posiziona) v->setGeometry(QRect(QPoint(x, y), s));
            x += s.width() + spacing();
            altezzaRiga = std::max(altezzaRiga, s.height());
        }
        // y already counts the top margin: with margins of 4, spacing 5 and two rows of 20, it is
        // 29 + 20 + 4 = 53.
        return y + altezzaRiga - r.y() + contentsMargins().bottom();
    }

    QList<QLayoutItem*> voci_;
};

BarraACapo::BarraACapo(QWidget* parent) : QWidget(parent) {
    righe_ = new RigheACapo(this);
    const int margine = style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, this) +
                        style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, this);
    righe_->setContentsMargins(margine, margine, margine, margine);
    righe_->setSpacing(style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, this));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QToolButton* BarraACapo::widgetForAction(QAction* azione) const {
    return pulsanti_.value(azione);
}

void BarraACapo::actionEvent(QActionEvent* evento) {
    QAction* a = evento->action();
    switch (evento->type()) {
        case QEvent::ActionAdded: {
            auto* b = new QToolButton(this);
            b->setDefaultAction(a);
            b->setAutoRaise(true);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            b->setFocusPolicy(Qt::NoFocus);
            b->setVisible(a->isVisible());
            // The action is already in actions() when this event comes, and hidden actions have
            // items too, so its index there is also its place in the layout.
            righe_->insertWidget(static_cast<int>(actions().indexOf(a)), b);
            pulsanti_.insert(a, b);
            break;
        }
        case QEvent::ActionRemoved:
            // Deleting the button takes it from its parent, and QLayout then drops its item by
            // itself.
            delete pulsanti_.take(a);
            break;
        case QEvent::ActionChanged:
            // The default action keeps text and enabled state in step, but visibility must be
            // copied by hand.
            if (QToolButton* b = pulsanti_.value(a)) b->setVisible(a->isVisible());
            break;
        default:
            break;
    }
    QWidget::actionEvent(evento);
}

void BarraACapo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Drawn through the style as a lone horizontal bar at the top, so that it looks like a real
    // toolbar.
    QStyleOptionToolBar opzione;
    opzione.initFrom(this);
    opzione.state |= QStyle::State_Horizontal;
    opzione.lineWidth = style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, this);
    opzione.toolBarArea = Qt::TopToolBarArea;
    opzione.positionOfLine = QStyleOptionToolBar::OnlyOne;
    opzione.positionWithinLine = QStyleOptionToolBar::OnlyOne;
    style()->drawControl(QStyle::CE_ToolBar, &opzione, &p, this);
}
