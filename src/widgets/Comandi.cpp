/*
 * Keeps handlers and checks in two separate tables under the same identifier, so a check may be
 * set before or after its command is registered, and stays when the handler is replaced.
 */
#include "widgets/Comandi.h"

void RegistroComandi::registra(const QString& identificatore, const QString& nomeGestore,
                               Gestore gestore) {
    voci_.insert(identificatore, Voce{nomeGestore, std::move(gestore)});
}

void RegistroComandi::proteggi(const QString& identificatore, Controllo controllo) {
    controlli_.insert(identificatore, std::move(controllo));
}

bool RegistroComandi::contiene(const QString& identificatore) const {
    return voci_.contains(identificatore);
}

QString RegistroComandi::nomeGestore(const QString& identificatore) const {
    return voci_.value(identificatore).nome;
}

bool RegistroComandi::esegui(const QString& identificatore) const {
    const auto it = voci_.constFind(identificatore);
    if (it == voci_.constEnd()) return false;
    // Copies: the handler may register or replace commands while it runs.
    const Controllo controllo = controlli_.value(identificatore);
    const Gestore gestore = it->gestore;
    // A refusal by the check still returns true: false is kept for an identifier that is not
    // registered.
    if (controllo && !controllo()) return true;
    if (gestore) gestore();
    return true;
}
