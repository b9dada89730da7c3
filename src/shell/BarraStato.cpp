/*
 * Builds a status bar with the program title on one side and the date and clock on the other,
 * refreshed by a one-second timer. pannello makes each icon and label pair and hands the label
 * back through its last parameter, so that aggiornaOra can write to it.
 */
#include "shell/BarraStato.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include "core/Applicazione.h"
#include "core/Formato.h"

namespace {
// The small icons of the date and time panels, drawn rather than shipped.
QPixmap iconaCalendario() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0x33, 0x4e, 0x7a));
    p.setBrush(Qt::white);
    // With its pen the outline covers x 1 to 14, the same 14 pixels as the band below. The loops
    // then draw two rows of four dots, at y 8 and 11.
    p.drawRect(1, 2, 13, 12);
    p.fillRect(1, 2, 14, 4, QColor(0xb0, 0x3a, 0x2e));
    for (int y = 8; y <= 12; y += 3)
        for (int x = 3; x <= 12; x += 3) p.drawPoint(x, y);
    return pm;
}

QPixmap iconaOrologio() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x33, 0x4e, 0x7a), 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.drawLine(QPointF(8, 8), QPointF(8, 4));
    p.drawLine(QPointF(8, 8), QPointF(11, 9));
    return pm;
}

QWidget* pannello(QWidget* parent, const QString& nome, const QPixmap& icona, QLabel** testo) {
    auto* w = new QWidget(parent);
    w->setObjectName(nome);
    auto* layout = new QHBoxLayout(w);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    auto* img = new QLabel(w);
    img->setPixmap(icona);
    *testo = new QLabel(w);
    (*testo)->setObjectName(nome + QStringLiteral("Testo"));
    layout->addWidget(img);
    layout->addWidget(*testo);
    return w;
}
}  // namespace

BarraStato::BarraStato(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("BarraStato"));
    testo_ = new QLabel(titoloApplicazione(), this);
    testo_->setObjectName(QStringLiteral("PannelloTesto"));
    // Stretch 1 gives this panel the spare width, which keeps the permanent panels at the far end.
    addWidget(testo_, 1);
    addPermanentWidget(pannello(this, QStringLiteral("PannelloData"), iconaCalendario(), &data_));
    addPermanentWidget(pannello(this, QStringLiteral("PannelloOra"), iconaOrologio(), &ora_));
    orologio_ = new QTimer(this);
    orologio_->setInterval(1000);
    connect(orologio_, &QTimer::timeout, this, &BarraStato::aggiornaOra);
    orologio_->start();
    // Fills both panels now, as the first tick is a second away.
    aggiornaOra();
}

void BarraStato::aggiornaOra() {
    const QDateTime ora = Orologio::adesso();
    // Written on each tick like the time, so the date turns over at midnight.
    data_->setText(Formato::data(ora.date()));
    ora_->setText(ora.time().toString(QStringLiteral("HH:mm:ss")));
}
