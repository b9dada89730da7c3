/*
 * Tests the painter one condition at a time and refuses at the first that fails.
 */
#include "widgets/CopiaFedele.h"

#include <QCoreApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QThread>
#include <cmath>

namespace {
bool intero(qreal v) {
    return v == std::floor(v);
}
}  // namespace

bool copiaFedele(const QPainter* p) {
    const QPaintEngine* motore = p->paintEngine();
    if (!motore || motore->type() != QPaintEngine::Raster) return false;
    const QTransform& t = p->transform();
    // Transform types are ordered by complexity, so only none or a translation passes; an offset
    // of 10.0 is accepted, 10.5 refused.
    if (t.type() > QTransform::TxTranslate || !intero(t.dx()) || !intero(t.dy())) return false;
    if (p->compositionMode() != QPainter::CompositionMode_SourceOver || p->opacity() != 1.0)
        return false;
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}
