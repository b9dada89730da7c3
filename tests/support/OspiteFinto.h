#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "widgets/Ospite.h"

// A host for windows tested without the main window: it counts what the windows ask of it,
// shows their data windows as windows of their own and owns modal dialogs with a plain
// widget. Installed as the program's host for its lifetime.
class OspiteFinto : public Ospite {
public:
    OspiteFinto();
    ~OspiteFinto() override;

    void DisabilitaComandi() override { ++disabilitati; }
    void AbilitaComandi() override { ++abilitati; }
    QWidget* finestraPrincipale() override { return &principale_; }
    void Esegui(const QString& identificatore) override { eseguiti << identificatore; }
    void apriFiglia(QWidget* finestra) override;
    QWidget* portaAvanti(const QString& nome) override;
    void componiSfondo() override { ++sfondi; }

    // Data windows opened so far that are still alive.
    QList<QWidget*> figlie() const;

    int disabilitati = 0;
    int abilitati = 0;
    int sfondi = 0;
    QStringList eseguiti;

private:
    QWidget principale_;
    QList<QPointer<QWidget>> figlie_;
};
