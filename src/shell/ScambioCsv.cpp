#include "shell/ScambioCsv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/Csv.h"
#include "core/Errori.h"
#include "core/FileDisco.h"
#include "core/Interaction.h"
#include "data/Connessione.h"
#include "widgets/Comandi.h"
#include "widgets/Ospite.h"

namespace ScambioCsv {

namespace {

const Scambio::Elenco kElenchi[] = {Scambio::Elenco::Prodotti, Scambio::Elenco::Fornitori,
                                    Scambio::Elenco::Elenchi, Scambio::Elenco::Movimenti};

QStringList filtri() {
    return {QStringLiteral("File CSV (*.csv)"), QStringLiteral("Tutti i file (*)")};
}

QString cartellaDocumenti() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

}  // namespace

QString titolo(Scambio::Elenco elenco) {
    QString t = Scambio::nome(elenco);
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
        parent, QStringLiteral("Esporta %1 in CSV").arg(titolo(elenco)),
        cartellaDocumenti() + QLatin1Char('/') + Scambio::nome(elenco) + QStringLiteral(".csv"),
        filtri(), 0);
    if (file.isEmpty()) return;
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".csv");
    try {
        QByteArray dati;
        {
            Connessione c(Archivio());
            dati = Scambio::esporta(c, elenco);
        }
        // Written whole under a temporary name: a failure leaves the old file as it was.
        FileDisco::scriviIntero(file, dati);
        messaggio(QStringLiteral("Esportati %1 record in %2")
                      .arg(Csv::leggi(dati).size() - 1)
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
        const QByteArray dati = FileDisco::leggiIntero(file);
        Connessione c(Archivio());
        Scambio::Esito e;
        try {
            e = Scambio::esamina(c, elenco, dati);
        } catch (const Errore& rifiuto) {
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
        if (e.nuovi + e.cambiati == 0) {
            messaggio(QStringLiteral("Nessuna modifica da importare: %1 record invariati")
                          .arg(e.invariati),
                      MsgIcon::Information, MsgButtons::Ok, parent);
            return;
        }
        QString domanda = QStringLiteral("Importazione di %1 dal file %2:\n%3.")
                              .arg(titolo(elenco), QFileInfo(file).fileName(), conti);
        if (e.movimenti > 0)
            domanda += QStringLiteral("\nSaranno registrati %1 movimenti.").arg(e.movimenti);
        domanda += QStringLiteral("\nScrivere le modifiche nell'archivio?");
        if (messaggio(domanda, MsgIcon::Question, MsgButtons::YesNo, parent) != MsgResult::Yes)
            return;
        const Scambio::Esito scritto = Scambio::importa(c, elenco, dati);
        messaggio(QStringLiteral("Importazione completata: %1 nuovi, %2 cambiati")
                      .arg(scritto.nuovi)
                      .arg(scritto.cambiati),
                  MsgIcon::Information, MsgButtons::Ok, parent);
    } catch (const Errore& e) {
        SegnalaErrore(e, parent);
    }
}

}  // namespace ScambioCsv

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
