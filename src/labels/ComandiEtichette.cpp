#include "labels/ComandiEtichette.h"

#include "core/Errori.h"
#include "labels/Etichette.h"
#include "widgets/Comandi.h"
#include "widgets/Ospite.h"

void registraComandiEtichette(RegistroComandi& registro, Ospite& ospite) {
    registro.registra(QStringLiteral("ID_Stampa"), QStringLiteral("apriEtichette"), [&ospite] {
        if (ospite.portaAvanti(QStringLiteral("Etichette"))) return;
        try {
            auto* finestra = new Etichette;
            ospite.apriFiglia(finestra);
            finestra->mostraMassimizzata();
            ospite.DisabilitaComandi();
        } catch (const Errore& e) {
            SegnalaErrore(e, ospite.finestraPrincipale());
        }
    });
}
