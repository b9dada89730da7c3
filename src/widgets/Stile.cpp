#include "widgets/Stile.h"

#include <QCoreApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>
#include <QThread>
#include <cmath>

namespace {
// Frames larger than this are drawn each time: a line edit is never that large, and a big
// pixmap would only crowd the cache.
constexpr int kLatoMassimo = 2048;
constexpr int kAltezzaMassima = 256;

bool intero(qreal v) {
    return v == std::floor(v);
}

// A copy lands on exactly the pixels the style would have drawn: a raster surface, whole-pixel
// offsets, nothing scaled, plain blending, full opacity, the GUI thread (pixmaps live there).
bool copiabile(const QPainter* p, const QStyleOptionFrame& cornice) {
    const QPaintEngine* motore = p->paintEngine();
    if (!motore || motore->type() != QPaintEngine::Raster) return false;
    const QTransform& t = p->transform();
    if (t.type() > QTransform::TxTranslate || !intero(t.dx()) || !intero(t.dy())) return false;
    if (p->compositionMode() != QPainter::CompositionMode_SourceOver || p->opacity() != 1.0)
        return false;
    const QSize dim = cornice.rect.size();
    if (dim.isEmpty() || dim.width() > kLatoMassimo || dim.height() > kAltezzaMassima)
        return false;
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

QString chiave(const QStyleOptionFrame& c, qreal dpr) {
    return QStringLiteral("calzoria-cornice-%1x%2-%3-%4-%5-%6-%7-%8-%9")
        .arg(c.rect.width())
        .arg(c.rect.height())
        .arg(static_cast<uint>(c.state))
        .arg(c.palette.cacheKey())
        .arg(c.lineWidth)
        .arg(c.midLineWidth)
        .arg(static_cast<uint>(c.features))
        .arg(static_cast<int>(c.direction))
        .arg(dpr);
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
    if (!copiaCornici_ || elemento != PE_FrameLineEdit || !cornice ||
        !copiabile(painter, *cornice))
        return QProxyStyle::drawPrimitive(elemento, opzione, painter, widget);

    const qreal dpr = painter->device()->devicePixelRatioF();
    const QString nome = chiave(*cornice, dpr);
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
