/*
 * Registers the command that shows the deadlines; its handler holds ospite by reference, so ospite
 * must outlive it.
 */
#include "tools/ComandiStrumenti.h"

#include "tools/Scadenze.h"
#include "widgets/Comandi.h"
#include "widgets/Ospite.h"

void registraComandiStrumenti(RegistroComandi& registro, Ospite& ospite) {
    registro.registra(QStringLiteral("ID_Scadenze"), QStringLiteral("apriScadenze"),
                      [&ospite] { MostraScadenze(ospite.finestraPrincipale(), true); });
}
