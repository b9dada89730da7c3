/*
 * Ties four menu commands to the windows they open. Goods in and goods out share one modal window
 * told apart by its caption; the other two windows go through apriUnaVolta. The actions hold the
 * host by reference, so it must outlive the registry that keeps them.
 */
#include "stock/ComandiMagazzino.h"

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Interaction.h"
#include "stock/CaricoScarico.h"
#include "stock/InventarioMOD.h"
#include "stock/InventarioVIS.h"
#include "widgets/Comandi.h"
#include "widgets/Ospite.h"

namespace {

void apriCaricoScarico(Ospite& ospite, const QString& caption) {
    // Covers both the opening of the archive in the constructor and the modal run. The window is
    // already destroyed when the error is shown, so the message belongs to the main window.
    try {
        // The window reads its mode from the caption.
        CaricoScarico finestra(ospite.finestraPrincipale());
        finestra.setWindowTitle(caption);
        finestra.exec();
    } catch (const Errore& e) {
        SegnalaErrore(e, ospite.finestraPrincipale());
    }
}

}  // namespace

void registraComandiMagazzino(RegistroComandi& registro, Ospite& ospite) {
    registro.registra(QStringLiteral("ID_Carico"), QStringLiteral("apriCarico"),
                      [&ospite] { apriCaricoScarico(ospite, QStringLiteral("CARICO PRODOTTI")); });
    registro.registra(QStringLiteral("ID_Scarico"), QStringLiteral("apriScarico"),
                      [&ospite] { apriCaricoScarico(ospite, QStringLiteral("SCARICO PRODOTTI")); });
    registro.registra(QStringLiteral("ID_Visualizza"), QStringLiteral("apriMovimenti"), [&ospite] {
        // A window already open comes forward without the warning being asked again.
        if (ospite.portaAvanti(QStringLiteral("InventarioVIS"))) return;
        // Any answer other than Yes opens nothing.
        if (ui().message(ospite.finestraPrincipale(), MsgIcon::None, titoloApplicazione(),
                         QStringLiteral("ATTENZIONE LE MODIFICHE IN QUESTA SEZIONE NON POTRANNO "
                                        "PIU' ESSERE ANNULLATE.\r\nCONTINUARE UGUALMENTE ?"),
                         MsgButtons::YesNo) != MsgResult::Yes)
            return;
        apriUnaVolta<InventarioVIS>(ospite, QStringLiteral("InventarioVIS"));
    });
    registro.registra(
        QStringLiteral("ID_VisualizzaCampionario"), QStringLiteral("apriCampionario"),
        [&ospite] { apriUnaVolta<InventarioMOD>(ospite, QStringLiteral("InventarioMOD")); });
}
