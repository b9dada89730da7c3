/*
 * Runs the export and import of the lists as menu commands, from the choice of the file to the
 * closing message. An export goes straight to the file. An import reads its file twice on one
 * connection: esamina first works out what would change, the user is asked, and only a Yes lets
 * importa write. Errors of type Errore are reported over the parent window and end the command.
 * registraComandiScambio ties both actions to their command identifiers for each list in kElenchi.
 */
#include "shell/ScambioCsv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/FileDisco.h"
#include "core/Interaction.h"
#include "data/Connessione.h"
#include "widgets/Comandi.h"
#include "widgets/Ospite.h"

namespace ScambioCsv {

namespace {

// registraComandiScambio walks this array, so a list gets its two commands only by being in it.
const Scambio::Elenco kElenchi[] = {Scambio::Elenco::Prodotti, Scambio::Elenco::Fornitori,
                                    Scambio::Elenco::Elenchi, Scambio::Elenco::Movimenti};

QStringList filtri() {
    return {QStringLiteral("File CSV (*.csv)"), QStringLiteral("Tutti i file (*)")};
}

// Exported as the name says: ".xlsx" a workbook, any other name a CSV file.
QStringList filtriEsportazione() {
    return {QStringLiteral("File CSV (*.csv)"), QStringLiteral("Cartella di lavoro Excel (*.xlsx)"),
            QStringLiteral("Tutti i file (*)")};
}

// The changes shown in the question itself; the rest are in its details.
constexpr int kCambiNelTesto = 5;

QString cartellaDocumenti() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

}  // namespace

QString titolo(Scambio::Elenco elenco) {
    QString t = Scambio::nome(elenco);
    // Needs a name of at least one character. The command identifiers are built from this result,
    // so a change of the name changes them as well.
    t[0] = t.at(0).toUpper();
    return t;
}

QString comandoEsporta(Scambio::Elenco elenco) {
    return QStringLiteral("ID_Esporta") + titolo(elenco);
}

QString comandoImporta(Scambio::Elenco elenco) {
    return QStringLiteral("ID_Importa") + titolo(elenco);
}

void Esporta(QWidget* parent, Scambio::Elenco elenco) {
    QString file = ui().saveFile(
        parent, QStringLiteral("Esporta %1 in CSV o in .xlsx").arg(titolo(elenco)),
        cartellaDocumenti() + QLatin1Char('/') + Scambio::nome(elenco) + QStringLiteral(".csv"),
        filtriEsportazione(), 0);
    if (file.isEmpty()) return;
    // Settles the format before the export looks at the name: "lista" becomes "lista.csv", while
    // "lista.xlsx" stays as typed.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".csv");
    try {
        qint64 righe = 0;
        {
            // The inner block ends the connection's life before the message, so the archive is not
            // held while the user reads it.
            Connessione c(Archivio());
            righe = Scambio::esportaFile(c, elenco, file);
        }
        messaggio(QStringLiteral("Esportati %1 record in %2")
                      .arg(righe)
                      .arg(QDir::toNativeSeparators(file)),
                  MsgIcon::Information, MsgButtons::Ok, parent);
    } catch (const Errore& e) {
        SegnalaErrore(e, parent);
    }
}

void Importa(QWidget* parent, Scambio::Elenco elenco) {
    const QString file =
        ui().openFile(parent, QStringLiteral("Importa %1 da CSV").arg(titolo(elenco)),
                      cartellaDocumenti(), filtri(), 0);
    if (file.isEmpty()) return;
    try {
        QFile in;
        FileDisco::apri(in, file);
        Connessione c(Archivio());
        Scambio::Esito e;
        try {
            e = Scambio::esamina(c, elenco, in);
        } catch (const Errore& rifiuto) {
            // Only this error number means that the content was refused, and it is told with the
            // file's name. The others are thrown again for the outer handler.
            if (rifiuto.numero() != NumeroErrore::TipoNonCorrispondente) throw;
            messaggio(QStringLiteral("Il file %1 non può essere importato.\n%2")
                          .arg(QFileInfo(file).fileName(), rifiuto.descrizione()),
                      MsgIcon::Exclamation, MsgButtons::Ok, parent);
            return;
        }
        const QString conti = QStringLiteral("%1 nuovi, %2 cambiati, %3 invariati")
                                  .arg(e.nuovi)
                                  .arg(e.cambiati)
                                  .arg(e.invariati);
        QStringList righe;
        for (const Scambio::Cambio& x : std::as_const(e.cambi)) righe << Scambio::descrivi(x);
        // cambi may hold fewer entries than cambiTotali counts: with 200 held out of 250, the last
        // line says that 50 more follow.
        if (e.cambiTotali > e.cambi.size())
            righe << QStringLiteral("... e altre %1 modifiche").arg(e.cambiTotali - e.cambi.size());
        // The short form for the question: with 12 changes it shows the first five lines and says
        // that 7 more are in the details; with five or fewer it adds nothing.
        const auto inBreve = [&] {
            QString t = righe.mid(0, kCambiNelTesto).join(QLatin1Char('\n'));
            if (e.cambiTotali > kCambiNelTesto)
                t += QStringLiteral("\n... e altre %1 (l'elenco completo è nei dettagli)")
                         .arg(e.cambiTotali - kCambiNelTesto);
            return t;
        };
        // Uses the same limit as inBreve, so the details box is there whenever the text points to
        // it.
        const auto chiedi = [&](const QString& testo, MsgIcon icona, MsgButtons bottoni) {
            return e.cambiTotali > kCambiNelTesto
                       ? ui().messageWithDetails(parent, icona, titoloApplicazione(), testo,
                                                 righe.join(QLatin1Char('\n')), bottoni)
                       : messaggio(testo, icona, bottoni, parent);
        };
        // New and changed records decide, not the list of changes, which can have lines even here.
        // The import stops without asking.
        if (e.nuovi + e.cambiati == 0) {
            // Fields put back as the archive has them change nothing: only told.
            QString testo = QStringLiteral("Nessuna modifica da importare: %1 record invariati")
                                .arg(e.invariati);
            if (!righe.isEmpty()) testo += QStringLiteral("\n\n") + inBreve();
            chiedi(testo, MsgIcon::Information, MsgButtons::Ok);
            return;
        }
        QString domanda = QStringLiteral("Importazione di %1 dal file %2:\n%3.")
                              .arg(titolo(elenco), QFileInfo(file).fileName(), conti);
        if (e.movimenti > 0)
            domanda += QStringLiteral("\nSaranno registrati %1 movimenti.").arg(e.movimenti);
        if (!righe.isEmpty()) domanda += QStringLiteral("\n\nModifiche:\n") + inBreve();
        domanda += QStringLiteral("\n\nScrivere le modifiche nell'archivio?");
        // Any answer but Yes leaves before importa is called.
        if (chiedi(domanda, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes) return;
        // esamina has already read from this file, so importa needs it back at the start to see
        // every record.
        in.seek(0);
        // The closing message takes its counts from the write itself, not from the earlier
        // examination.
        const Scambio::Esito scritto = Scambio::importa(c, elenco, in);
        messaggio(QStringLiteral("Importazione completata: %1 nuovi, %2 cambiati")
                      .arg(scritto.nuovi)
                      .arg(scritto.cambiati),
                  MsgIcon::Information, MsgButtons::Ok, parent);
    } catch (const Errore& e) {
        SegnalaErrore(e, parent);
    }
}

}  // namespace ScambioCsv

// The commands keep a reference to ospite, which must therefore outlive them, and a copy of
// elenco, whose loop variable is gone after each turn. The main window is asked for when a command
// runs, not when it is registered.
void registraComandiScambio(RegistroComandi& registro, Ospite& ospite) {
    for (Scambio::Elenco elenco : ScambioCsv::kElenchi) {
        registro.registra(
            ScambioCsv::comandoEsporta(elenco), QStringLiteral("Esporta"),
            [&ospite, elenco] { ScambioCsv::Esporta(ospite.finestraPrincipale(), elenco); });
        registro.registra(
            ScambioCsv::comandoImporta(elenco), QStringLiteral("Importa"),
            [&ospite, elenco] { ScambioCsv::Importa(ospite.finestraPrincipale(), elenco); });
    }
}
