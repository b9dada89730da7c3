#include "shell/Manutenzione.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <memory>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Formato.h"
#include "core/Interaction.h"
#include "data/Connessione.h"
#include "data/FileArchivio.h"
#include "data/Schema.h"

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

// The progress window: not a question, so it is shown directly. When the work can be
// stopped it has the button "Annulla", and only it takes the user's clicks meanwhile (the
// window is modal).
class Avanzamento {
public:
    explicit Avanzamento(QWidget* parent, bool annullabile = false)
        : dialogo_(new QProgressDialog(parent)), annullabile_(annullabile) {
        dialogo_->setObjectName(QStringLiteral("Avanzamento"));
        dialogo_->setWindowTitle(titoloApplicazione());
        if (annullabile) {
            auto* annulla = new QPushButton(QStringLiteral("Annulla"));
            annulla->setObjectName(QStringLiteral("Annulla"));
            annulla->setAccessibleName(QStringLiteral("Annulla"));
            dialogo_->setCancelButton(annulla);
        } else {
            dialogo_->setCancelButton(nullptr);
        }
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
        eventi();
        return [this, da, a](int percento) {
            if (!dialogo_) return true;
            if (percento < 0) {
                dialogo_->setRange(0, 0);  // the share done is not known
            } else {
                dialogo_->setRange(0, 100);
                dialogo_->setValue(da + (a - da) * percento / 100);
            }
            eventi();
            return !annullato();
        };
    }
    bool annullato() const { return dialogo_ && dialogo_->wasCanceled(); }
    void chiudi() {
        if (dialogo_) dialogo_->hide();
    }

private:
    void eventi() {
        if (annullabile_)
            QCoreApplication::processEvents();
        else
            lasciaScorrereEventi();
    }

    QPointer<QProgressDialog> dialogo_;
    bool annullabile_;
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

// Compacts one file into its ".VID" copy and renames the copy over the original (which
// keeps its name, in whatever letters it has), then lets the file go.
void compattaUno(std::unique_ptr<FileArchivio::UsoEsclusivo>& esclusivo, const QString& copia,
                 Avanzamento& avanzamento, int da, int a) {
    const QString percorso = esclusivo->percorso();
    const QString file = QFileInfo(percorso).fileName();
    const QString vid = fileProgramma(copia);
    FileArchivio::compattaIn(
        *esclusivo, vid,
        avanzamento.fase(QStringLiteral("Compattamento di %1 in corso...").arg(file), da, a));
    try {
        FileArchivio::sostituisci(vid, percorso);
    } catch (...) {
        // The original is still there, whole and unchanged: this run's copy can go.
        QFile::remove(vid);
        throw;
    }
    esclusivo.reset();
    lasciaScorrereEventi();
}

// A file of the program folder held for this operation, and seen to be the program's. For a
// repair a damaged file is taken too, and when the list of its tables cannot be read the
// rebuild says what can be done.
std::unique_ptr<FileArchivio::UsoEsclusivo> prendi(const QString& file, bool perRecupero = false) {
    try {
        auto uso =
            std::make_unique<FileArchivio::UsoEsclusivo>(trovaFileProgramma(file), perRecupero);
        try {
            Schema::tabelleMancanti(uso->db(), uso->percorso());
        } catch (const Errore& e) {
            if (!perRecupero || e.numero() == kNonArchivioDelProgramma) throw;
        }
        return uso;
    } catch (const Errore& e) {
        if (e.numero() != kNonArchivioDelProgramma) throw;
        throw Errore(e.numero(),
                     e.descrizione() + QStringLiteral(". Il file non è stato modificato"));
    }
}

bool illeggibile(const Errore& e) {
    const int codice = e.numero() - 3000;
    return codice >= 0 && ((codice & 0xff) == SQLITE_CORRUPT || (codice & 0xff) == SQLITE_NOTADB);
}

QString elencoPerdite(const QList<FileArchivio::Perdita>& perdite) {
    QStringList righe;
    for (const FileArchivio::Perdita& p : perdite)
        righe << (p.record >= 0 ? QStringLiteral("- %1 record della tabella %2")
                                      .arg(Formato::intero(p.record), p.tabella)
                  : p.alPiu > 0
                      ? QStringLiteral("- fino a %1 record della tabella %2 (il numero esatto "
                                       "non si può sapere)")
                            .arg(Formato::intero(p.alPiu), p.tabella)
                      : QStringLiteral("- alcuni record della tabella %1 (quanti, non si può "
                                       "sapere)")
                            .arg(p.tabella));
    return righe.join(QStringLiteral("\r\n"));
}

}  // namespace

void Compattamento(QWidget* parent) {
    if (!conferma(parent, kAvviso)) return;
    Avanzamento avanzamento(parent);
    try {
        rifiutaAvanzi();
        // Both files are taken, and seen to be the program's, before either is touched: one
        // in use, or not an archive, stops everything.
        auto archivio = prendi(Archivio());
        auto foto = prendi(FotoArchivio());

        compattaUno(archivio, QStringLiteral("ARCHIVIO.VID"), avanzamento, 0, 50);
        compattaUno(foto, QStringLiteral("FOTO.VID"), avanzamento, 50, 100);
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
    Avanzamento avanzamento(parent, true);
    QString testo = QStringLiteral("La procedura di recupero dei dati è terminata correttamente.");
    MsgIcon icona = MsgIcon::Information;
    QString percorso;
    try {
        percorso = trovaFileProgramma(Archivio());
        // A list of tables that cannot be read is the rebuild's to deal with.
        const auto archivio = prendi(Archivio(), true);
        const QStringList problemi = FileArchivio::controlla(
            *archivio,
            avanzamento.fase(QStringLiteral("Controllo di %1 in corso...").arg(Archivio()), 0, 30));
        lasciaScorrereEventi();
        // The new file is made under a temporary name (cleared at the next start if this run
        // does not end), and takes the file's place in one step.
        const QString nuovo = fileProgramma(QStringLiteral("Archivio.recupero.tmp"));
        QFile::remove(nuovo);
        const auto fase = avanzamento.fase(
            QStringLiteral("Ricostruzione di %1 in corso...").arg(Archivio()), 30, 100);
        // "Annulla" pressed as the work ended is obeyed all the same: nothing is replaced.
        const auto seAnnullato = [&] {
            if (!avanzamento.annullato()) return;
            QFile::remove(nuovo);
            throw Errore(FileArchivio::kAnnullata);
        };
        if (problemi.isEmpty()) {
            FileArchivio::compattaIn(*archivio, nuovo, fase);
            seAnnullato();
        } else {
            const FileArchivio::Ricostruzione esito =
                FileArchivio::ricostruisci(*archivio, nuovo, fase);
            seAnnullato();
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
            const QString conservato =
                QStringLiteral(
                    "L'archivio danneggiato è stato conservato con il nome \"%1\" "
                    "nella cartella %2.")
                    .arg(copia, QDir::toNativeSeparators(cartellaProgramma()));
            const QString recuperati = QStringLiteral("Sono stati recuperati %1 record.")
                                           .arg(Formato::intero(esito.recordRecuperati));
            if (esito.perdite.isEmpty()) {
                testo += QStringLiteral(
                             "\r\n\r\nL'archivio era danneggiato: nessun record è "
                             "andato perso. ") +
                         recuperati + QLatin1Char(' ') + conservato;
            } else {
                // Never "ended correctly" when records are gone.
                testo = QStringLiteral(
                            "La procedura di recupero dei dati è terminata, ma "
                            "l'archivio era danneggiato e non è stato possibile "
                            "leggere:\r\n") +
                        elencoPerdite(esito.perdite) + QStringLiteral("\r\n\r\n") + recuperati +
                        QLatin1Char(' ') + conservato +
                        QStringLiteral(
                            " Se i dati persi servono, ripristinarli dall'ultima "
                            "copia di sicurezza.");
                icona = MsgIcon::Exclamation;
            }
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
        if (e.numero() == FileArchivio::kAnnullata) {
            ui().message(parent, MsgIcon::Information, titoloApplicazione(),
                         QStringLiteral("Il recupero dei dati è stato annullato: l'archivio non "
                                        "è stato modificato."),
                         MsgButtons::Ok);
            return;
        }
        // The repair itself could not read the file: running it again would not help.
        if (illeggibile(e))
            SegnalaErrore(e.numero(),
                          QStringLiteral("Non è stato possibile leggere i dati del file %1, "
                                         "che non è un archivio valido o è danneggiato al punto "
                                         "che nessun dato può essere recuperato. Il file non è "
                                         "stato modificato: ripristinare i dati dall'ultima "
                                         "copia di sicurezza")
                              .arg(QFileInfo(percorso).fileName()),
                          parent);
        else
            SegnalaErrore(e, parent);
        return;
    }
    avanzamento.chiudi();
    ui().message(parent, icona, titoloApplicazione(), testo, MsgButtons::Ok);
}

}  // namespace Manutenzione
