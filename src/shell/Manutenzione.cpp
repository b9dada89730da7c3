#include "shell/Manutenzione.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <memory>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Formato.h"
#include "core/Interaction.h"
#include "data/Connessione.h"
#include "data/FileArchivio.h"

namespace Manutenzione {

namespace {

const QString kAvviso = QStringLiteral(
    "Prima di eseguire questa operazione assicurarsi di avere chiuse tutte le finestre gestione "
    "dati.");

bool conferma(QWidget* parent, const QString& testo) {
    return ui().message(parent, MsgIcon::Question, titoloApplicazione(),
                        testo + QStringLiteral("\r\n\r\nContinuare ?"),
                        MsgButtons::YesNo) == MsgResult::Yes;
}

// Windows repaint between the steps; what the user types waits for the end.
void lasciaScorrereEventi() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The progress window: not a question, so it is shown directly.
class Avanzamento {
public:
    explicit Avanzamento(QWidget* parent) : dialogo_(new QProgressDialog(parent)) {
        dialogo_->setObjectName(QStringLiteral("Avanzamento"));
        dialogo_->setWindowTitle(titoloApplicazione());
        dialogo_->setCancelButton(nullptr);
        dialogo_->setWindowModality(Qt::ApplicationModal);
        dialogo_->setMinimumDuration(0);
        dialogo_->setAutoClose(false);
        dialogo_->setAutoReset(false);
        dialogo_->setRange(0, 100);
    }
    ~Avanzamento() { delete dialogo_.data(); }

    // A step of the work, shown between da and a percent of the bar.
    FileArchivio::Avanzamento fase(const QString& testo, int da, int a) {
        dialogo_->setLabelText(testo);
        dialogo_->setAccessibleName(testo);
        dialogo_->setRange(0, 100);
        dialogo_->setValue(da);
        dialogo_->show();
        lasciaScorrereEventi();
        return [this, da, a](int percento) {
            if (!dialogo_) return;
            if (percento < 0) {
                dialogo_->setRange(0, 0);  // the share done is not known
            } else {
                dialogo_->setRange(0, 100);
                dialogo_->setValue(da + (a - da) * percento / 100);
            }
            lasciaScorrereEventi();
        };
    }
    void chiudi() {
        if (dialogo_) dialogo_->hide();
    }

private:
    QPointer<QProgressDialog> dialogo_;
};

// A compacted copy left by a run that did not end may be the only complete copy of the data:
// it is never removed here, and nothing is done while it is there.
void rifiutaAvanzi() {
    const QStringList presenti =
        QDir(cartellaProgramma()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    const QList<std::pair<QString, QString>> copie = {{QStringLiteral("ARCHIVIO.VID"), Archivio()},
                                                      {QStringLiteral("FOTO.VID"), FotoArchivio()}};
    for (const auto& [vid, originale] : copie) {
        for (const QString& nome : presenti) {
            if (nome.compare(vid, Qt::CaseInsensitive) != 0) continue;
            throw Errore(NumeroErrore::FileEsistente,
                         QStringLiteral("Nella cartella del programma è rimasto il file %1, copia "
                                        "compattata di %2 lasciata da un compattamento che non è "
                                        "terminato: potrebbe essere l'unica copia completa dei "
                                        "dati, per questo non viene cancellato. Se %2 si apre "
                                        "regolarmente, spostare %1 in un'altra cartella; "
                                        "altrimenti rinominare %1 in %2. Poi ripetere il "
                                        "compattamento")
                             .arg(nome, originale));
        }
    }
}

// Compacts one file into its ".VID" copy and renames the copy over the original, then lets
// the file go.
void compattaUno(std::unique_ptr<FileArchivio::UsoEsclusivo>& esclusivo, const QString& copia,
                 const QString& file, Avanzamento& avanzamento, int da, int a) {
    const QString vid = fileProgramma(copia);
    FileArchivio::compattaIn(
        *esclusivo, vid,
        avanzamento.fase(QStringLiteral("Compattamento di %1 in corso...").arg(file), da, a));
    try {
        FileArchivio::sostituisci(vid, fileProgramma(file));
    } catch (...) {
        // The original is still there, whole and unchanged: this run's copy can go.
        QFile::remove(vid);
        throw;
    }
    esclusivo.reset();
    lasciaScorrereEventi();
}

}  // namespace

void Compattamento(QWidget* parent) {
    if (!conferma(parent, kAvviso)) return;
    Avanzamento avanzamento(parent);
    try {
        rifiutaAvanzi();
        // Both files are taken before either is touched: one in use stops everything.
        auto archivio = std::make_unique<FileArchivio::UsoEsclusivo>(fileProgramma(Archivio()));
        auto foto = std::make_unique<FileArchivio::UsoEsclusivo>(fileProgramma(FotoArchivio()));

        compattaUno(archivio, QStringLiteral("ARCHIVIO.VID"), Archivio(), avanzamento, 0, 50);
        compattaUno(foto, QStringLiteral("FOTO.VID"), FotoArchivio(), avanzamento, 50, 100);
    } catch (const Errore& e) {
        avanzamento.chiudi();
        SegnalaErrore(e, parent);
        return;
    }
    avanzamento.chiudi();
    ui().message(parent, MsgIcon::Information, titoloApplicazione(),
                 QStringLiteral("Gli archivi sono stati compattati correttamente."),
                 MsgButtons::Ok);
}

void Recupero(QWidget* parent) {
    if (!conferma(parent, kAvviso + QStringLiteral(" I dati che non potranno essere recuperati "
                                                   "verranno eliminati.")))
        return;
    Avanzamento avanzamento(parent);
    QString testo = QStringLiteral("La procedura di recupero dei dati è terminata correttamente.");
    MsgIcon icona = MsgIcon::Information;
    try {
        const QString percorso = fileProgramma(Archivio());
        FileArchivio::UsoEsclusivo archivio(percorso);
        const QStringList problemi = FileArchivio::controlla(
            archivio,
            avanzamento.fase(QStringLiteral("Controllo di %1 in corso...").arg(Archivio()), 0, 30));
        lasciaScorrereEventi();
        // The new file is made under a temporary name (cleared at the next start if this run
        // does not end), and takes the file's place in one step.
        const QString nuovo = fileProgramma(QStringLiteral("Archivio.recupero.tmp"));
        QFile::remove(nuovo);
        const auto fase = avanzamento.fase(
            QStringLiteral("Ricostruzione di %1 in corso...").arg(Archivio()), 30, 100);
        if (problemi.isEmpty()) {
            FileArchivio::compattaIn(archivio, nuovo, fase);
        } else {
            const FileArchivio::Ricostruzione esito =
                FileArchivio::ricostruisci(archivio, nuovo, fase);
            QString copia;
            for (int n = 1;; ++n) {
                copia = QStringLiteral("Archivio danneggiato %1%2.mdb")
                            .arg(Orologio::adesso().toString(QStringLiteral("yyyy-MM-dd HHmmss")),
                                 n == 1 ? QString() : QStringLiteral(" (%1)").arg(n));
                if (!QFileInfo::exists(fileProgramma(copia))) break;
            }
            try {
                FileArchivio::conservaCopia(percorso, fileProgramma(copia));
            } catch (...) {
                QFile::remove(nuovo);
                throw;
            }
            testo += QStringLiteral(
                         "\r\n\r\nL'archivio era danneggiato: sono stati recuperati "
                         "%1 record.")
                         .arg(Formato::intero(esito.recordRecuperati));
            if (esito.partiIllegibili > 0) {
                testo += QStringLiteral(
                    " Alcuni record non erano più leggibili e sono andati "
                    "persi.");
                icona = MsgIcon::Exclamation;
            }
            testo += QStringLiteral(
                         " L'archivio danneggiato è stato conservato con il nome "
                         "\"%1\".")
                         .arg(copia);
        }
        try {
            FileArchivio::sostituisci(nuovo, percorso);
        } catch (...) {
            QFile::remove(nuovo);
            throw;
        }
        lasciaScorrereEventi();
    } catch (const Errore& e) {
        avanzamento.chiudi();
        SegnalaErrore(e, parent);
        return;
    }
    avanzamento.chiudi();
    ui().message(parent, icona, titoloApplicazione(), testo, MsgButtons::Ok);
}

}  // namespace Manutenzione
