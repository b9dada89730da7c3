#include "support/OspiteFinto.h"

OspiteFinto::OspiteFinto() {
    principale_.setObjectName(QStringLiteral("PrincipaleFinta"));
    impostaOspite(this);
}

OspiteFinto::~OspiteFinto() {
    for (const QPointer<QWidget>& f : std::as_const(figlie_)) delete f.data();
    if (ospite() == this) impostaOspite(nullptr);
}

void OspiteFinto::apriFiglia(QWidget* finestra) {
    finestra->setAttribute(Qt::WA_DeleteOnClose);
    figlie_ << finestra;
    finestra->show();
}

QWidget* OspiteFinto::portaAvanti(const QString& nome) {
    for (QWidget* f : figlie()) {
        if (f->objectName() != nome) continue;
        f->raise();
        return f;
    }
    return nullptr;
}

QList<QWidget*> OspiteFinto::figlie() const {
    QList<QWidget*> vive;
    for (const QPointer<QWidget>& f : figlie_)
        if (f) vive << f.data();
    return vive;
}
