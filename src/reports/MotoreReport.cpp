/*
 * Collects the settings of a print job, then turns a template, the formulas and the selection into
 * pages for the preview or for paper. The setters only store values; esegui reads them all, loads
 * the template, matches formulas against it, opens the data and hands everything to Impaginazione.
 * One lambda does the paper printing, both directly and from the preview's print button, so the
 * two follow the same rules for copies and cancelling. Settings stay in the engine after a run, so
 * a caller resets it before setting up a different report.
 */
#include "reports/MotoreReport.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QShortcut>
#include <optional>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "data/Connessione.h"
#include "data/ReportDati.h"
#include "data/ReportFormula.h"
#include "data/ReportModello.h"
#include "reports/Impaginazione.h"

void MotoreReport::reimposta() {
    // Assigning a fresh object restores every member's default, the outcome of the last run
    // included; only the run count is carried across.
    const int esecuzioni = esecuzioni_;
    *this = MotoreReport();
    esecuzioni_ = esecuzioni;
}

void MotoreReport::impostaFileReport(const QString& percorso) {
    file_ = percorso;
}

void MotoreReport::impostaFormula(int slot, const QString& testo) {
    // formule_ and facoltative_ have a fixed length of kFormule, so an index let through here,
    // such as 11, would go past their end.
    if (slot < 0 || slot >= kFormule)
        throw Errore(NumeroErrore::IndiceFuoriIntervallo,
                     QStringLiteral("Le formule della stampa vanno da 0 a %1").arg(kFormule - 1));
    formule_[slot] = testo;
    // A slot that held an optional formula becomes a required one again when it is set this way.
    facoltative_[slot] = false;
}

void MotoreReport::impostaFormulaFacoltativa(int slot, const QString& testo) {
    // This call must come first: it checks the slot, and it clears the flag that the next line
    // sets.
    impostaFormula(slot, testo);
    facoltative_[slot] = true;
}

QString MotoreReport::formula(int slot) const {
    // Unlike the setters, reading a slot outside the range gives an empty string instead of an
    // error.
    return formule_.value(slot);
}

void MotoreReport::impostaSelezione(const QString& testo) {
    selezione_ = testo;
}

void MotoreReport::impostaTitoloAnteprima(const QString& titolo) {
    titolo_ = titolo;
}

void MotoreReport::impostaGeometriaAnteprima(const QRect& geometria) {
    geometria_ = geometria;
}

void MotoreReport::impostaAnteprimaMassimizzata(bool massimizzata) {
    massimizzata_ = massimizzata;
}

void MotoreReport::impostaStampante(const QString& driver, const QString& dispositivo,
                                    const QString& porta) {
    driver_ = driver;
    dispositivo_ = dispositivo;
    porta_ = porta;
}

void MotoreReport::impostaCopie(int copie) {
    // Zero or a negative number counts as one copy.
    copie_ = std::max(1, copie);
}

void MotoreReport::impostaDestinazione(int destinazione) {
    if (destinazione != Anteprima && destinazione != Stampante)
        throw Errore(NumeroErrore::ValoreProprietaNonValido,
                     QStringLiteral("La destinazione della stampa è 0 (anteprima) o 1 "
                                    "(stampante)"));
    destinazione_ = destinazione;
}

void MotoreReport::impostaAvanzamento(bool avanzamento, int attesaMs) {
    avanzamento_ = avanzamento;
    attesaAvanzamento_ = attesaMs;
}

namespace {

// The progress window of a long report, shown only once the report has taken a while.
class Avanzamento {
public:
    // When not active no window is built: finestra_ stays empty, every progress call answers true
    // and chiudi does nothing.
    Avanzamento(bool attivo, int attesaMs, QWidget* proprietario) {
        if (!attivo) return;
        finestra_.emplace(QStringLiteral("Preparazione della stampa in corso..."),
                          QStringLiteral("Annulla"), 0, 100, proprietario);
        finestra_->setObjectName(QStringLiteral("AvanzamentoStampa"));
        finestra_->setWindowTitle(titoloApplicazione());
        finestra_->setWindowModality(Qt::ApplicationModal);
        finestra_->setMinimumDuration(attesaMs);
        // With these two on, reaching 100 would reset and hide the window by itself; it stays
        // until chiudi.
        finestra_->setAutoClose(false);
        finestra_->setAutoReset(false);
        // The first value starts the clock for the minimum duration set above.
        finestra_->setValue(0);
    }
    bool operator()(qint64 lette, qint64 totale) {
        if (!finestra_) return true;
        // 30 rows of 120 give 25; a total of zero gives 100 without dividing, and more rows than
        // the total stay at 100.
        const int percento =
            totale > 0 ? static_cast<int>(std::min<qint64>(100, lette * 100 / totale)) : 100;
        // For a modal window setValue also processes pending events, so a click on the cancel
        // button is noticed by the check that follows.
        finestra_->setValue(percento);
        return !finestra_->wasCanceled();
    }
    void chiudi() {
        if (finestra_) finestra_->close();
    }

private:
    std::optional<QProgressDialog> finestra_;
};

// The print action of Qt's preview window, found by the text Qt gives it in the language in use.
QAction* azioneStampa(const QPrintPreviewDialog& anteprima) {
    const QString testo = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* a : anteprima.findChildren<QAction*>())
        if (a->text() == testo) return a;
    return nullptr;
}

}  // namespace

void MotoreReport::esegui(QWidget* proprietario) {
    // Counted before any check, so a run that fails or prints nothing counts too. The two results
    // are cleared here for the same reason: an early exit must not leave those of the previous
    // run.
    ++esecuzioni_;
    pagine_ = 0;
    annullata_ = false;
    if (file_.isEmpty())
        throw Errore(NumeroErrore::NomeFileNonValido,
                     QStringLiteral("Non è stato indicato il modello di stampa"));
    const ModelloReport modello = Report::caricaModello(file_);
    // A template that reads nothing (vuoto.fms) has nothing to show or print.
    if (modello.tabella.isEmpty()) return;

    ContenutoReport contenuto;
    // Blank slots are skipped. A formula missing from the template is dropped if its slot is
    // optional and refused otherwise. Names are stored in lower case, so if two slots give the
    // same name the higher slot wins.
    for (int slot = 0; slot < kFormule; ++slot) {
        const QString& testo = formule_.at(slot);
        if (testo.trimmed().isEmpty()) continue;
        const Report::Formula f = Report::leggiFormula(testo);
        if (!modello.formula(f.nome) && facoltative_.at(slot)) continue;
        if (!modello.formula(f.nome))
            throw Errore(Report::Errori::FormulaSconosciuta,
                         QStringLiteral("Il modello di stampa \"%1\" non ha la formula %2")
                             .arg(QFileInfo(file_).fileName(), f.nome));
        contenuto.formule.insert(f.nome.toLower(), f);
    }
    const std::optional<Report::Condizione> selezione = Report::leggiSelezione(selezione_);

    const Connessione archivio(Archivio());
    Report::DatiReport dati(archivio, modello, selezione);
    contenuto.societa = Report::nomeSocieta(archivio);
    contenuto.data = Orologio::oggi();
    // Impaginazione keeps a reference to dati, so dati must outlive it; both last until esegui
    // returns, after the preview's handlers have finished using them.
    Impaginazione impaginazione(dati, contenuto);

    QPrinter stampante(QPrinter::HighResolution);
    // A port is taken as the path of a PDF file and wins over the device name; with both empty,
    // QPrinter keeps its default printer.
    if (!porta_.isEmpty()) {
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(porta_);
    } else if (!dispositivo_.isEmpty()) {
        stampante.setPrinterName(dispositivo_);
    }
    stampante.setDocName(modello.titolo.isEmpty() ? QFileInfo(file_).fileName() : modello.titolo);
    stampante.setPageOrientation(modello.orizzontale ? QPageLayout::Landscape
                                                     : QPageLayout::Portrait);
    stampante.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);

    // On paper: a printer that makes copies by itself is asked to, otherwise each copy is
    // painted; a cancelled report to a file leaves no half a file behind.
    const auto suCarta = [&](QWidget* sopra) {
        // For 3 copies, a printer that can repeat keeps the count of 3 and the report is painted
        // once; otherwise the count goes back to 1 and it is painted 3 times. Leaving both at 3
        // would ask for the copies twice over.
        stampante.setCopyCount(copie_);
        const int copieDipinte = stampante.supportsMultipleCopies() ? 1 : copie_;
        if (copieDipinte > 1) stampante.setCopyCount(1);
        Avanzamento avanzamento(avanzamento_, attesaAvanzamento_, sopra);
        // std::ref is needed because std::function copies what it holds, and the progress window
        // cannot be copied. The outcome is taken from esito, since closing a QProgressDialog also
        // signals a cancel.
        const EsitoImpaginazione esito =
            impaginazione.disegna(&stampante, copieDipinte, std::ref(avanzamento));
        avanzamento.chiudi();
        pagine_ = esito.pagine;
        annullata_ = esito.annullata;
        if (annullata_ && !porta_.isEmpty()) QFile::remove(porta_);
    };
    if (destinazione_ == Stampante) {
        suCarta(proprietario);
        return;
    }

    QPrintPreviewDialog anteprima(&stampante, proprietario);
    anteprima.setObjectName(QStringLiteral("AnteprimaStampa"));
    anteprima.setWindowTitle(titolo_);
    // Shared by the paint and print handlers, to carry an error out of Qt's event loop.
    std::optional<Errore> errore;
    QObject::connect(
        &anteprima, &QPrintPreviewDialog::paintRequested, &anteprima, [&](QPrinter* p) {
            // Qt calls this from its own code: an error is thrown once the window has closed.
            if (errore) return;
            try {
                Avanzamento avanzamento(avanzamento_, attesaAvanzamento_, &anteprima);
                // The preview shows one copy whatever copie_ says. Qt may ask for the pages again,
                // and each painting replaces the page count and the cancelled flag.
                const EsitoImpaginazione esito = impaginazione.disegna(
                    p, 1, std::ref(avanzamento), Impaginazione::Uscita::Anteprima);
                avanzamento.chiudi();
                pagine_ = esito.pagine;
                annullata_ = esito.annullata;
            } catch (const Errore& e) {
                errore = e;
            }
            // Half a report is no preview: the window goes as soon as Qt is done with it.
            if (annullata_ || errore)
                QMetaObject::invokeMethod(&anteprima, &QDialog::reject, Qt::QueuedConnection);
        });
    // The preview prints on the printer already chosen (a PDF file among them), without asking
    // for one again.
    if (QAction* stampa = azioneStampa(anteprima)) {
        stampa->setObjectName(QStringLiteral("StampaDaAnteprima"));
        // Removes Qt's own handler, which would open the printer dialog. It must come before the
        // connect below, whose receiver is the same window and which would be removed as well.
        QObject::disconnect(stampa, &QAction::triggered, &anteprima, nullptr);
        QObject::connect(stampa, &QAction::triggered, &anteprima, [&] {
            try {
                // The results of printing replace those of the preview, so pagine and annullata
                // then speak of the paper job.
                suCarta(&anteprima);
            } catch (const Errore& e) {
                errore = e;
            }
            anteprima.accept();
        });
    }
    // Pages scroll with Ctrl+PgDn and Ctrl+PgUp, as the window's title says.
    if (auto* vista = anteprima.findChild<QPrintPreviewWidget*>()) {
        auto* avanti = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), &anteprima);
        // Qt ignores a page number outside the document, so neither shortcut needs a check at the
        // first or last page.
        QObject::connect(avanti, &QShortcut::activated, vista,
                         [vista] { vista->setCurrentPage(vista->currentPage() + 1); });
        auto* indietro = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), &anteprima);
        QObject::connect(indietro, &QShortcut::activated, vista,
                         [vista] { vista->setCurrentPage(vista->currentPage() - 1); });
    }
    // Maximising takes precedence over a stored geometry, which is used only if valid; failing
    // both, Qt chooses the size.
    if (massimizzata_) {
        // The whole screen even where no window manager maximises windows.
        const QScreen* schermo = proprietario && proprietario->screen()
                                     ? proprietario->screen()
                                     : QGuiApplication::primaryScreen();
        if (schermo) anteprima.setGeometry(schermo->availableGeometry());
        anteprima.setWindowState(anteprima.windowState() | Qt::WindowMaximized);
    } else if (geometria_.isValid())
        anteprima.setGeometry(geometria_);
    // Blocks until the window closes; the handlers above run in the meantime.
    anteprima.exec();
    if (errore) throw *errore;
}

// Built at the first call and kept until the program ends, so settings last from one caller to the
// next. The two engines are separate objects: setting one up leaves the other alone.
MotoreReport& motoreElenchi() {
    static MotoreReport m;
    return m;
}

MotoreReport& motorePrincipale() {
    static MotoreReport m;
    return m;
}

void reimpostaMotori() {
    motorePrincipale().reimposta();
    motoreElenchi().reimposta();
}
