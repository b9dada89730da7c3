/*
 * Registers the two commands that open the supplier registry and the company window, both through
 * apriUnaVolta.
 */
#include "registry/ComandiAnagrafiche.h"

#include "core/Errori.h"
#include "registry/AAAzienda.h"
#include "registry/AAClienti.h"
#include "widgets/Comandi.h"
#include "widgets/Ospite.h"

// The handlers capture ospite by reference, so it must outlive their last call.
void registraComandiAnagrafiche(RegistroComandi& registro, Ospite& ospite) {
    registro.registra(QStringLiteral("ID_AnagraficaFornitori"), QStringLiteral("apriFornitori"),
                      [&ospite] { apriUnaVolta<AAClienti>(ospite, QStringLiteral("AAClienti")); });
    registro.registra(QStringLiteral("ID_AnagraficaAzienda"), QStringLiteral("apriAzienda"),
                      [&ospite] { apriUnaVolta<AAAzienda>(ospite, QStringLiteral("AAAzienda")); });
}
