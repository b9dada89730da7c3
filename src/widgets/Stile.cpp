#include "widgets/Stile.h"

#include <QFrame>
#include <QGroupBox>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>

#include "widgets/CopiaFedele.h"

namespace {
// Frames larger than this are drawn each time: a line edit is never that large, and a big
// pixmap would only crowd the cache. A group box frames a whole part of a window, so it may be
// tall, but not larger than a quarter of the cache's room.
constexpr int kLatoMassimo = 2048;
constexpr int kAltezzaMassima = 256;
constexpr qint64 kAreaMassimaGruppo = 1024 * 1024;

// A copy lands on exactly the pixels the style would have drawn, and the frame is small enough
// to keep.
bool copiabile(const QPainter* p, QStyle::PrimitiveElement elemento,
               const QStyleOptionFrame& cornice) {
    const QSize dim = cornice.rect.size();
    if (dim.isEmpty() || dim.width() > kLatoMassimo) return false;
    if (elemento == QStyle::PE_FrameLineEdit ? dim.height() > kAltezzaMassima
                                             : dim.height() > kLatoMassimo ||
                                                   qint64(dim.width()) * dim.height() >
                                                       kAreaMassimaGruppo)
        return false;
    return copiaFedele(p);
}

// Everything the frame's pixels follow. A group box's frame starts below its title, so its
// height and whether the box has a title or a check box count.
QString chiave(QStyle::PrimitiveElement elemento, const QStyleOptionFrame& c, const QWidget* w,
               qreal dpr) {
    qint64 campi[] = {0x63616c7a6f726961,  // keeps these keys apart from anyone else's
                      int(elemento),
                      c.rect.width(),
                      c.rect.height(),
                      qint64(c.state),
                      c.palette.cacheKey(),
                      c.lineWidth,
                      c.midLineWidth,
                      qint64(c.features),
                      qint64(c.direction),
                      qRound64(dpr * 1000),
                      0,
                      0};
    if (elemento == QStyle::PE_FrameGroupBox) {
        const auto* box = qobject_cast<const QGroupBox*>(w);
        campi[11] = c.fontMetrics.height();
        campi[12] = (box && box->isCheckable() ? 1 : 0) | (box && box->title().isEmpty() ? 0 : 2);
    }
    return chiaveCopia(campi);
}
}  // namespace

Stile::Stile(QStyle* base) : QProxyStyle(base) {
    copiaCornici_ = baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

int Stile::styleHint(StyleHint hint, const QStyleOption* opzione, const QWidget* widget,
                     QStyleHintReturn* ritorno) const {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, opzione, widget, ritorno);
}

void Stile::drawPrimitive(PrimitiveElement elemento, const QStyleOption* opzione,
                          QPainter* painter, const QWidget* widget) const {
    const auto* cornice = qstyleoption_cast<const QStyleOptionFrame*>(opzione);
    if (!copiaCornici_ || (elemento != PE_FrameLineEdit && elemento != PE_FrameGroupBox) ||
        !cornice || !copiabile(painter, elemento, *cornice))
        return QProxyStyle::drawPrimitive(elemento, opzione, painter, widget);

    const qreal dpr = painter->device()->devicePixelRatioF();
    const QString nome = chiave(elemento, *cornice, widget, dpr);
    QPixmap copia;
    if (!QPixmapCache::find(nome, &copia)) {
        const QSize dim = cornice->rect.size();
        copia = QPixmap(dim * dpr);
        copia.setDevicePixelRatio(dpr);
        copia.fill(Qt::transparent);
        QStyleOptionFrame inOrigine(*cornice);
        inOrigine.rect = QRect(QPoint(0, 0), dim);
        QPainter p(&copia);
        QProxyStyle::drawPrimitive(elemento, &inOrigine, &p, widget);
        p.end();
        QPixmapCache::insert(nome, copia);
    }
    painter->drawPixmap(cornice->rect.topLeft(), copia);
}

void Stile::drawControl(ControlElement elemento, const QStyleOption* opzione, QPainter* painter,
                        const QWidget* widget) const {
    const auto* cornice = qstyleoption_cast<const QStyleOptionFrame*>(opzione);
    if (!copiaCornici_ || elemento != CE_ShapedFrame || !cornice ||
        cornice->frameShape != QFrame::Panel || !(cornice->state & (State_Sunken | State_Raised)) ||
        cornice->lineWidth <= 0 || cornice->rect.width() < 2 * cornice->lineWidth + 2 ||
        cornice->rect.height() < 2 * cornice->lineWidth + 2 ||  // Qt's lines would run backwards
        painter->device()->devicePixelRatio() != 1 || !copiaFedele(painter))
        return QProxyStyle::drawControl(elemento, opzione, painter, widget);

    // The lines Qt's shaded panel strokes, each as the rectangle of pixels it covers: on a
    // sunken panel the top and left ones dark and the bottom and right ones light, the other
    // way round on a raised one, each band as wide as the frame's line and the later ones over
    // the corners of the earlier.
    const QRect& r = cornice->rect;
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height(), lw = cornice->lineWidth;
    const bool incassato = cornice->state & State_Sunken;
    const QColor scuro = cornice->palette.dark().color();
    const QColor chiaro = cornice->palette.light().color();
    const QColor& primo = incassato ? scuro : chiaro;
    const QColor& secondo = incassato ? chiaro : scuro;
    for (int i = 0; i < lw; ++i) painter->fillRect(QRect(x, y + i, w - 1 - i, 1), primo);
    for (int i = 0; i < lw; ++i)
        painter->fillRect(QRect(x + i, y + lw - i, 1, h - 1 - lw + i), primo);
    for (int i = 0; i < lw; ++i) painter->fillRect(QRect(x + i, y + h - 1 - i, w - i, 1), secondo);
    for (int i = 0; i < lw; ++i)
        painter->fillRect(QRect(x + w - 1 - i, y + i, 1, h - lw - i), secondo);
}
