#include "core/Interaction.h"

#include <QtGlobal>

#include "core/Applicazione.h"

namespace {
std::unique_ptr<Interaction>& current() {
    static std::unique_ptr<Interaction> seam;
    return seam;
}
}  // namespace

Interaction& ui() {
    auto& seam = current();
    // The program installs the Qt dialogs at start-up and tests their script: a question
    // asked before either is a fault of the caller, never a reason to open a real dialog.
    if (!seam) qFatal("Nessuna interazione installata");
    return *seam;
}

std::unique_ptr<Interaction> installInteraction(std::unique_ptr<Interaction> seam) {
    auto previous = std::move(current());
    current() = std::move(seam);
    return previous;
}

MsgResult messaggio(const QString& text, MsgIcon icon, MsgButtons buttons, QWidget* parent) {
    return ui().message(parent, icon, titoloApplicazione(), text, buttons);
}
