#pragma once

#include <QString>

#include "core/Errori.h"

class QWidget;

// What a window may ask of the main window that holds it. The main window implements it;
// window tests install a small fake. No window includes the main window itself.
class Ospite {
public:
    virtual ~Ospite() = default;

    // The seven commands that data windows switch off while they are open, and on again.
    virtual void DisabilitaComandi() = 0;
    virtual void AbilitaComandi() = 0;
    // The owner of modal dialogs and messages opened for the whole program.
    virtual QWidget* finestraPrincipale() = 0;
    // Delivers a command identifier, as the menu would.
    virtual void Esegui(const QString& identificatore) = 0;
    // Shows a data window inside the frame; it is deleted when it closes.
    virtual void apriFiglia(QWidget* finestra) = 0;
    // The open data window with this object name, brought to the front; nullptr when none is
    // open. Each data window exists once: a command for an open one only shows it again.
    virtual QWidget* portaAvanti(const QString& nome) = 0;
    // Composes the background again from the program folder's picture "logo" (the company
    // window has just replaced it). Nothing by default: a host without a background.
    virtual void componiSfondo() {}
};

// The host in use, or nullptr when the program has none (a window tested on its own).
Ospite* ospite();
void impostaOspite(Ospite* host);

// Shorthands for data windows: act on the host when there is one.
void DisabilitaComandi();
void AbilitaComandi();
// The host's main window, or nullptr.
QWidget* finestraPrincipale();

// Opens a data window once, maximised inside the frame, with the commands switched off while it
// is open; a second command only brings the open one forward. A window that cannot open (its
// files missing or damaged) says why and leaves nothing behind.
template <typename Finestra>
void apriUnaVolta(Ospite& host, const QString& nome) {
    if (host.portaAvanti(nome)) return;
    try {
        auto* finestra = new Finestra;
        host.apriFiglia(finestra);
        finestra->mostraMassimizzata();
        host.DisabilitaComandi();
    } catch (const Errore& e) {
        SegnalaErrore(e, host.finestraPrincipale());
    }
}
