#include "labels/ComandiEtichette.h"

#include "core/Errori.h"
#include "labels/Etichette.h"
#include "widgets/Comandi.h"
#include "widgets/Ospite.h"

void registraComandiEtichette(RegistroComandi& registro, Ospite& ospite) {
    registro.registra(QStringLiteral("ID_Stampa"), QStringLiteral("apriEtichette"), [&ospite] {
        apriUnaVolta<Etichette>(ospite, QStringLiteral("Etichette"));
        // Labels handed over by another window go on the sheet, new or already open.
        if (auto* w = qobject_cast<Etichette*>(ospite.portaAvanti(QStringLiteral("Etichette"))))
            w->prendiEtichetteInAttesa();
    });
}
