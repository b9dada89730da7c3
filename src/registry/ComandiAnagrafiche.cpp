#include "registry/ComandiAnagrafiche.h"

#include "core/Errori.h"
#include "registry/AAAzienda.h"
#include "registry/AAClienti.h"
#include "widgets/Comandi.h"
#include "widgets/Ospite.h"

namespace {

template <typename Finestra>
void apriUnaVolta(Ospite& ospite, const QString& nome) {
    if (ospite.portaAvanti(nome)) return;
    try {
        auto* finestra = new Finestra;
        ospite.apriFiglia(finestra);
        finestra->mostraMassimizzata();
        ospite.DisabilitaComandi();
    } catch (const Errore& e) {
        SegnalaErrore(e, ospite.finestraPrincipale());
    }
}

}  // namespace

void registraComandiAnagrafiche(RegistroComandi& registro, Ospite& ospite) {
    registro.registra(QStringLiteral("ID_AnagraficaFornitori"), QStringLiteral("apriFornitori"),
                      [&ospite] { apriUnaVolta<AAClienti>(ospite, QStringLiteral("AAClienti")); });
    registro.registra(QStringLiteral("ID_AnagraficaAzienda"), QStringLiteral("apriAzienda"),
                      [&ospite] { apriUnaVolta<AAAzienda>(ospite, QStringLiteral("AAAzienda")); });
}
