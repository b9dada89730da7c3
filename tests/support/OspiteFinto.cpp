/*
 * Stands in for the application's host: it records what windows ask of it, passes commands to its
 * own registry and keeps child windows in an MDI frame. The constructor makes it the current host
 * and the destructor gives the place back to the previous one.
 */
#include "support/OspiteFinto.h"

#include <QMdiSubWindow>
#include <QTest>

#include "catalogue/Chiavi.h"
#include "catalogue/ComandiCatalogo.h"
#include "core/Applicazione.h"

OspiteFinto::OspiteFinto() : precedente_(ospite()) {
    cornice_.setObjectName(QStringLiteral("OspiteFinto"));
    cornice_.resize(1024, 768);
    cornice_.show();
    impostaOspite(this);
}

OspiteFinto::~OspiteFinto() {
    // The children close while the host can still hear about it.
    cornice_.closeAllSubWindows();
    // Restores the previous host only if this one is still current, so a host installed later is
    // left in place.
    if (ospite() == this) impostaOspite(precedente_);
}

void OspiteFinto::DisabilitaComandi() {
    attivi_ = false;
    ++disattivazioni_;
}

void OspiteFinto::AbilitaComandi() {
    attivi_ = true;
}

void OspiteFinto::Esegui(const QString& identificatore) {
    eseguiti_ << identificatore;
    registro_.esegui(identificatore);
}

void OspiteFinto::apriFiglia(QWidget* finestra) {
    finestra->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = cornice_.addSubWindow(finestra);
    // Frame and content are both deleted on close, so a closed child drops out of subWindowList().
    sub->setAttribute(Qt::WA_DeleteOnClose);
    finestra->show();
}

QWidget* OspiteFinto::portaAvanti(const QString& nome) {
    for (QMdiSubWindow* sub : cornice_.subWindowList()) {
        QWidget* w = sub->widget();
        if (!w || w->objectName() != nome) continue;
        cornice_.setActiveSubWindow(sub);
        return w;
    }
    return nullptr;
}

QStringList OspiteFinto::figlie() const {
    QStringList nomi;
    for (QMdiSubWindow* sub : cornice_.subWindowList())
        if (sub->widget()) nomi << sub->widget()->objectName();
    return nomi;
}

Chiavi* OspiteFinto::apriSchedaProdotti() {
    registraComandiCatalogo(registro_, *this);
    Esegui(QStringLiteral("ID_AnagraficaProdotti"));
    auto* scheda = cornice_.findChild<Chiavi*>();
    // GiaAttivato is a global flag: if an earlier card left it true, the wait ends at once.
    // Fixture::azzera() sets it back to false.
    if (!scheda || !QTest::qWaitFor([] { return GiaAttivato; })) return nullptr;
    return scheda;
}
