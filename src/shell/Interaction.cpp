/*
 * Holds the one Interaction that message boxes go through, creating the Qt one on first use if
 * none was installed.
 */
#include "shell/Interaction.h"

#include "shell/Applicazione.h"
#include "shell/QtInteraction.h"

namespace {
std::unique_ptr<Interaction>& current() {
    static std::unique_ptr<Interaction> seam;
    return seam;
}
}  // namespace

Interaction& ui() {
    auto& seam = current();
    if (!seam) seam = std::make_unique<QtInteraction>();
    return *seam;
}

// The caller receives the previous object, possibly null; installing null makes the next ui()
// create a QtInteraction.
std::unique_ptr<Interaction> installInteraction(std::unique_ptr<Interaction> seam) {
    auto previous = std::move(current());
    current() = std::move(seam);
    return previous;
}

MsgResult messaggio(const QString& text, MsgIcon icon, MsgButtons buttons, QWidget* parent) {
    return ui().message(parent, icon, titoloApplicazione(), text, buttons);
}
