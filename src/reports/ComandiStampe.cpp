/*
 * Connects two menu commands to the report windows: the printing dialog is built anew at each call
 * and lives until exec() returns, while the summaries go through apriUnaVolta under a fixed name.
 */
#include "reports/ComandiStampe.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

#include "core/Errori.h"
#include "reports/Riepilogo.h"
#include "reports/Stampa.h"
#include "widgets/Comandi.h"
#include "widgets/Ospite.h"

void Stampe(QWidget* proprietario) {
    try {
        // Inside the try, so an Errore thrown while the dialog is being built is reported too.
        Stampa finestra(proprietario);
        if (const QScreen* schermo = QGuiApplication::primaryScreen())
            finestra.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                                     finestra.sizeHint(),
                                                     schermo->availableGeometry()));
        finestra.exec();
    } catch (const Errore& e) {
        SegnalaErrore(e, proprietario);
    }
}

void registraComandiStampe(RegistroComandi& registro, Ospite& ospite) {
    // Both actions hold ospite by reference, so it must live as long as they can be called.
    registro.registra(QStringLiteral("ID_StampeRiepilogative"), QStringLiteral("Stampe"),
                      [&ospite] { Stampe(ospite.finestraPrincipale()); });
    registro.registra(QStringLiteral("ID_VisualGuadagni"), QStringLiteral("apriStoricoVendite"),
                      [&ospite] { apriUnaVolta<Riepilogo>(ospite, QStringLiteral("Riepilogo")); });
}
