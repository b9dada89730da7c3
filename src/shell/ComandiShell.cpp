/*
 * Fills the command registry with the shell's commands, each an identifier and a name tied to a
 * lambda that opens its window when the command runs. Dialogs shown with exec go through one
 * template, while the guide and the stock password have entry functions of their own. Each lambda
 * holds the host by reference, so the host must outlive the registry's use of them.
 */
#include "shell/ComandiShell.h"

#include "shell/BackupDati.h"
#include "shell/Configurazione.h"
#include "shell/CopieSicurezzaDati.h"
#include "shell/Guida.h"
#include "shell/InfoVersione.h"
#include "shell/Password.h"
#include "shell/ScambioCsv.h"
#include "shell/Splash.h"
#include "widgets/Comandi.h"
#include "widgets/Ospite.h"

namespace {

// A modal window of the shell, released when it closes; the main window takes the focus back.
template <typename Finestra, typename... Argomenti>
void modale(Ospite& ospite, Argomenti... argomenti) {
    QWidget* principale = ospite.finestraPrincipale();
    {
        // The inner block destroys the dialog before the main window is activated, so the focus
        // does not return while the dialog still exists.
        Finestra finestra(principale, argomenti...);
        finestra.exec();
    }
    if (principale) principale->activateWindow();
}

}  // namespace

void registraComandiShell(RegistroComandi& registro, Ospite& ospite) {
    registro.registra(QStringLiteral("ID_Configurazione"), QStringLiteral("apriConfigurazione"),
                      [&ospite] { modale<Configurazione>(ospite); });
    registro.registra(QStringLiteral("ID_Backup"), QStringLiteral("apriBackup"),
                      [&ospite] { modale<BackupDati>(ospite); });
    registro.registra(QStringLiteral("ID_CopieSicurezza"), QStringLiteral("apriCopieSicurezza"),
                      [&ospite] { modale<CopieSicurezzaDati>(ospite); });
    registro.registra(QStringLiteral("ID_Guida"), QStringLiteral("apriGuidaAllUso"),
                      [&ospite] { Guida::Apri(ospite.finestraPrincipale()); });
    registro.registra(QStringLiteral("ID_Informazioni"), QStringLiteral("apriInformazioni"),
                      [&ospite] { modale<Splash>(ospite, false); });
    registro.registra(QStringLiteral("ID_Versione"), QStringLiteral("apriVersione"),
                      [&ospite] { modale<InfoVersione>(ospite); });
    registro.registra(QStringLiteral("ID_Password"), QStringLiteral("passwordCaricoScarico"),
                      [&ospite] { PasswordCaricoScarico(ospite.finestraPrincipale()); });

    registraComandiScambio(registro, ospite);

    // One guard for three commands: proteggi receives a check whose result is that of
    // ControlloCaricoScarico, asked over the main window.
    for (const char* id : {"ID_Carico", "ID_Scarico", "ID_Visualizza"})
        registro.proteggi(QString::fromLatin1(id), [&ospite] {
            return ControlloCaricoScarico(ospite.finestraPrincipale());
        });
}
