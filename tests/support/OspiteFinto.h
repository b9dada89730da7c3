#pragma once

#include <QMdiArea>
#include <QStringList>

#include "widgets/Comandi.h"
#include "widgets/Ospite.h"

class Chiavi;

// A small host for window tests, in place of the main window: a frame of child windows, the
// commands off or on, the identifiers delivered. It installs itself while it lives. Commands
// registered in registro() run when delivered, as the main window's dispatcher runs them.
class OspiteFinto final : public Ospite {
public:
    OspiteFinto();
    ~OspiteFinto() override;
    OspiteFinto(const OspiteFinto&) = delete;
    OspiteFinto& operator=(const OspiteFinto&) = delete;

    void DisabilitaComandi() override;
    void AbilitaComandi() override;
    QWidget* finestraPrincipale() override { return &cornice_; }
    void Esegui(const QString& identificatore) override;
    void apriFiglia(QWidget* finestra) override;
    QWidget* portaAvanti(const QString& nome) override;
    void componiSfondo() override { ++sfondi_; }

    QMdiArea& cornice() { return cornice_; }
    RegistroComandi& registro() { return registro_; }
    // Off after DisabilitaComandi until AbilitaComandi.
    bool comandiAttivi() const { return attivi_; }
    int disattivazioni() const { return disattivazioni_; }
    // Times a window asked for the background to be composed again.
    int sfondi() const { return sfondi_; }
    const QStringList& eseguiti() const { return eseguiti_; }
    // The open child windows' object names, in the frame's order.
    QStringList figlie() const;
    // Opens the product card by its command, as the menu does, and waits for its first
    // activation; null if it did not open or never got that far.
    Chiavi* apriSchedaProdotti();

private:
    QMdiArea cornice_;
    RegistroComandi registro_;
    QStringList eseguiti_;
    bool attivi_ = true;
    int disattivazioni_ = 0;
    int sfondi_ = 0;
    Ospite* precedente_ = nullptr;
};
