#include "widgets/DelegatoTesto.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace {

// Enough for the dates and amounts of a few screens; beyond it the list starts again.
constexpr int kTestiTenuti = 2048;

bool soloTesto(const QStyleOptionViewItem& o) {
    constexpr QStyle::State altro =
        QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Editing;
    constexpr QStyleOptionViewItem::ViewItemFeatures extra =
        QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    return !(o.state & altro) && !(o.features & extra) &&
           o.backgroundBrush.style() == Qt::NoBrush && o.direction == Qt::LeftToRight &&
           !o.text.contains(QChar::LineSeparator);
}

}  // namespace

const QStaticText& DelegatoTesto::testoPronto(const QString& testo, const QFont& font) const {
    // Laid out once for a font: another font starts the list again.
    if (font != font_ || testi_.size() >= kTestiTenuti) {
        testi_.clear();
        font_ = font;
    }
    auto it = testi_.find(testo);
    if (it == testi_.end()) {
        QStaticText s(testo);
        s.setTextFormat(Qt::PlainText);
        s.setPerformanceHint(QStaticText::AggressiveCaching);
        s.prepare(QTransform(), font);
        it = testi_.insert(testo, s);
    }
    return *it;
}

void DelegatoTesto::paint(QPainter* painter, const QStyleOptionViewItem& opzione,
                          const QModelIndex& indice) const {
    QStyleOptionViewItem o = opzione;
    initStyleOption(&o, indice);
    if (!soloTesto(o)) {
        QStyledItemDelegate::paint(painter, opzione, indice);
        return;
    }
    if (o.text.isEmpty()) return;  // a plain empty cell shows nothing
    const QWidget* w = o.widget;
    const QStyle* stile = w ? w->style() : QApplication::style();
    const int margine = stile->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    const QRect area = o.rect.adjusted(margine, 0, -margine, 0);
    const QStaticText& testo = testoPronto(o.text, o.font);
    const QSize misura = testo.size().toSize();
    // Wider than its cell: shortened with "..." or wrapped, the standard way. A text that fits
    // stands on one line whether the grid wraps or not.
    if (testo.size().width() > area.width()) {
        QStyledItemDelegate::paint(painter, opzione, indice);
        return;
    }
    // Placed as the standard delegate places it: across by the text's exact width, down by
    // whole pixels.
    const qreal larghezza = testo.size().width();
    QPointF dove(area.left(), area.top() + (area.height() - misura.height()) / 2);
    if (o.displayAlignment & Qt::AlignRight)
        dove.rx() = area.left() + area.width() - larghezza;
    else if (o.displayAlignment & Qt::AlignHCenter)
        dove.rx() = area.left() + (area.width() - larghezza) / 2;
    QPalette::ColorGroup gruppo =
        (o.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (gruppo == QPalette::Normal && !(o.state & QStyle::State_Active))
        gruppo = QPalette::Inactive;
    const QColor colore = o.palette.color(gruppo, QPalette::Text);
    painter->save();
    if (misura.height() > area.height()) painter->setClipRect(o.rect);
    painter->setFont(o.font);
    painter->setPen(colore);
    painter->drawStaticText(dove, testo);
    painter->restore();
}
