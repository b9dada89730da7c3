/*
 * Holds the one host pointer, which nothing here deletes; without a host the shorthands do nothing
 * or return nullptr.
 */
#include "widgets/Ospite.h"

namespace {
Ospite* gOspite = nullptr;
}

Ospite* ospite() {
    return gOspite;
}

void impostaOspite(Ospite* host) {
    gOspite = host;
}

void DisabilitaComandi() {
    if (gOspite) gOspite->DisabilitaComandi();
}

void AbilitaComandi() {
    if (gOspite) gOspite->AbilitaComandi();
}

QWidget* finestraPrincipale() {
    return gOspite ? gOspite->finestraPrincipale() : nullptr;
}
