/*
 * Ties the label command to a handler that keeps the host by reference, so the host must outlive
 * the registration.
 */
#include "labels/ComandiEtichette.h"

#include "core/Errori.h"
#include "labels/Etichette.h"
#include "widgets/Comandi.h"
#include "widgets/Ospite.h"

void registraComandiEtichette(RegistroComandi& registro, Ospite& ospite) {
    registro.registra(QStringLiteral("ID_Stampa"), QStringLiteral("apriEtichette"),
                      [&ospite] { apriUnaVolta<Etichette>(ospite, QStringLiteral("Etichette")); });
}
