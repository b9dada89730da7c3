#include "widgets/DelegatoTesto.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <atomic>

#include "widgets/CopiaFedele.h"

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

// Cells larger than this are always drawn: a picture of them would only crowd the cache.
constexpr int kLarghezzaMassima = 1024;
constexpr int kAltezzaMassima = 128;

// The colour under a cell of plain text, when it is one plain colour the view painted: its
// viewport's own background, no alternate rows. Invalid when the picture could not be told
// apart from what is beneath it.
QColor fondoUnito(const QStyleOptionViewItem& o, QPalette::ColorGroup gruppo) {
    const auto* vista = qobject_cast<const QAbstractItemView*>(o.widget);
    if (!vista || (o.features & QStyleOptionViewItem::Alternate)) return {};
    const QWidget* area = vista->viewport();
    if (!area->autoFillBackground() || area->backgroundRole() != QPalette::Base) return {};
    const QBrush& fondo = area->palette().brush(gruppo, QPalette::Base);
    if (fondo.style() != Qt::SolidPattern || !fondo.isOpaque()) return {};
    return fondo.color();
}

// A copy lands on exactly the pixels drawing would, and the cell is small enough to keep.
bool copiabile(const QPainter* p, const QRect& cella) {
    if (cella.isEmpty() || cella.width() > kLarghezzaMassima || cella.height() > kAltezzaMassima)
        return false;
    return copiaFedele(p);
}

}  // namespace

DelegatoTesto::Pronto& DelegatoTesto::testoPronto(const QString& testo, const QFont& font) const {
    // Laid out once for a font: another font starts the list again.
    if (font != font_ || testi_.size() >= kTestiTenuti) {
        testi_.clear();
        font_ = font;
        // Numbered across every delegate: a picture is never taken for another font's.
        static std::atomic<quint64> generazioni{0};
        generazione_ = ++generazioni;
    }
    auto it = testi_.find(testo);
    if (it == testi_.end()) {
        QStaticText s(testo);
        s.setTextFormat(Qt::PlainText);
        s.setPerformanceHint(QStaticText::AggressiveCaching);
        s.prepare(QTransform(), font);
        it = testi_.insert(testo, Pronto{s, 0});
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
    Pronto& pronto = testoPronto(o.text, o.font);
    const QStaticText& testo = pronto.testo;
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
    const auto scrivi = [&](QPainter* p, const QPointF& punto) {
        p->setFont(o.font);
        p->setPen(colore);
        p->drawStaticText(punto, testo);
    };

    // Drawn twice already, on a plain background the view painted: copied from a picture of the
    // cell, text drawn on that same colour at the same fraction of a pixel.
    const QColor fondo = pronto.disegni >= 2 ? fondoUnito(o, gruppo) : QColor();
    if (fondo.isValid() && copiabile(painter, o.rect)) {
        const QPointF nellaCella = dove - QPointF(o.rect.topLeft());
        const qreal dpr = painter->device()->devicePixelRatioF();
        const qint64 campi[] = {0x63616c7a74657374,  // keeps these keys apart from anyone else's
                                qint64(generazione_),
                                o.rect.width(),
                                o.rect.height(),
                                qRound64(nellaCella.x() * 4096),
                                qRound64(nellaCella.y() * 4096),
                                qint64(colore.rgba64()),
                                qint64(fondo.rgba64()),
                                qRound64(dpr * 1000)};
        const QString chiave = chiaveCopia(campi) + o.text;
        QPixmap copia;
        if (!QPixmapCache::find(chiave, &copia)) {
            copia = QPixmap(o.rect.size() * dpr);
            copia.setDevicePixelRatio(dpr);
            copia.fill(fondo);
            QPainter p(&copia);
            scrivi(&p, nellaCella);
            p.end();
            QPixmapCache::insert(chiave, copia);
        }
        painter->drawPixmap(o.rect.topLeft(), copia);
        return;
    }
    ++pronto.disegni;
    painter->save();
    if (misura.height() > area.height()) painter->setClipRect(o.rect);
    scrivi(painter, dove);
    painter->restore();
}
