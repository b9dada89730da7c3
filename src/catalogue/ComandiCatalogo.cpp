/*
 * Binds the product card's command to a handler that brings an open card forward, or else builds,
 * hosts and shows a new one.
 */
#include "catalogue/ComandiCatalogo.h"

#include "catalogue/Chiavi.h"
#include "core/Applicazione.h"
#include "widgets/Comandi.h"
#include "widgets/Ospite.h"

void registraComandiCatalogo(RegistroComandi& registro, Ospite& ospite) {
    registro.registra(QStringLiteral("ID_AnagraficaProdotti"), QStringLiteral("apriProdotti"),
                      [&ospite] {
                          // A card already open ends the command here, so GiaAttivato is reset
                          // just for a new card.
                          if (ospite.portaAvanti(QStringLiteral("Chiavi"))) return;
                          GiaAttivato = false;
                          // The card switches the commands off itself, on its first activation.
                          if (Chiavi* scheda = Chiavi::crea()) {
                              ospite.apriFiglia(scheda);
                              scheda->mostraMassimizzata();
                          }
                      });
}
