/*
 * Turns the period and totals of an earnings summary into formula and selection texts, then runs
 * "01.rpt" with them on the engine shared with the product lists. formuleRiepilogo only builds
 * texts from its arguments, while StampaRiepilogo takes them through the printer dialog, the
 * engine's reset, the slots and the run. The order matters: the printer must be chosen before it
 * is applied, and the engine reset before it is filled. An Errore from the building or the run
 * ends in one catch that reports it to the user.
 */
#include "reports/StampaRiepilogo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Formato.h"
#include "data/ReportFormula.h"
#include "reports/MotoreReport.h"
#include "reports/Stampa.h"
#include "reports/StampanteRicordata.h"

namespace {

// A file-access error is retried after the recovery run this many times in all.
constexpr int kTentativi = 3;

// An unreadable text becomes an Errore here, so no invalid date reaches the selection text.
QDate leggiData(const QString& testo) {
    const QDate d = Formato::leggiData(testo);
    if (!d.isValid())
        throw Errore(NumeroErrore::TipoNonCorrispondente,
                     QStringLiteral("La data \"%1\" non è valida: scriverla come "
                                    "giorno/mese/anno, ad esempio 15/12/2026")
                         .arg(testo));
    return d;
}

// Called between two attempts at the summary. An Errore raised here is swallowed, so it cannot
// take the place of the one being retried.
void recupera() {
    // The main window's engine runs the empty template; its own failure shows up again in
    // the retried step.
    MotoreReport& principale = motorePrincipale();
    principale.impostaFileReport(fileProgramma(QStringLiteral("vuoto.fms")));
    try {
        principale.esegui();
    } catch (const Errore&) {
    }
}

}  // namespace

std::optional<FormuleRiepilogo> formuleRiepilogo(const DatiStampaRiepilogo& d, const QDate& oggi) {
    using Report::dataLetterale;
    using Report::testoTraVirgolette;
    FormuleRiepilogo f;
    switch (d.scelta) {
        case PannelloPeriodo::Scelta::Mese: {
            bool ok = false;
            const int anno = d.testoAnno.trimmed().toInt(&ok);
            // One validity test covers both kinds of bad input: a year that is not a number gives
            // a null date, and a month of 0, the struct's default, gives an invalid one.
            const QDate inizio = ok ? QDate(anno, d.numeroMese, 1) : QDate();
            if (!inizio.isValid())
                throw Errore(NumeroErrore::TipoNonCorrispondente,
                             QStringLiteral("Il mese \"%1\" dell'anno \"%2\" non è valido")
                                 .arg(d.testoMese, d.testoAnno));
            // The title once ended with a ")" without its "(": it is left out.
            f.descrizione = QStringLiteral("Descrizione= ") +
                            testoTraVirgolette(QStringLiteral("Movimentazione del mese ") +
                                               d.testoMese + QLatin1Char('/') + d.testoAnno);
            // The upper end is the first day of the next month, left out. Month 12 of 2026 gives
            // >= 1 December 2026 and < 1 January 2027, so month lengths and the year's end need no
            // special case.
            f.selezione = QStringLiteral("({Operazioni.Data}>= ") + dataLetterale(inizio) +
                          QStringLiteral(" AND {Operazioni.Data}< ") +
                          dataLetterale(inizio.addMonths(1)) + QStringLiteral(")");
            break;
        }
        case PannelloPeriodo::Scelta::Intervallo: {
            // Tested before the texts are read, because an empty box means nothing to print, while
            // a filled but unreadable one is an error.
            if (d.dalVuota || d.alVuota) return std::nullopt;
            const QDate dal = leggiData(d.dal);
            const QDate al = leggiData(d.al);
            f.descrizione = QStringLiteral("Descrizione= ") +
                            testoTraVirgolette(QStringLiteral("Movimentazione dal ") + d.dal +
                                               QStringLiteral(" al ") + d.al);
            // Both ends included, as on screen.
            f.selezione = QStringLiteral("({Operazioni.Data}>= ") + dataLetterale(dal) +
                          QStringLiteral(" AND {Operazioni.Data}<= ") + dataLetterale(al) +
                          QStringLiteral(")");
            break;
        }
        // The caller passes the day in, so the title and the selection name the same one even if
        // midnight passes meanwhile.
        case PannelloPeriodo::Scelta::DataOdierna:
            f.descrizione =
                QStringLiteral("Descrizione= ") +
                testoTraVirgolette(QStringLiteral("Movimentazione del ") + Formato::data(oggi));
            f.selezione = QStringLiteral("{Operazioni.Data}= ") + dataLetterale(oggi);
            break;
    }
    // The totals are taken from d as they stand for every kind of period; nothing is worked out
    // again from the selection above.
    f.scarico = QStringLiteral("Scarico= ") + Report::importoLetterale(d.scarico);
    f.carico = QStringLiteral("Carico= ") + Report::importoLetterale(d.carico);
    f.differenza = QStringLiteral("Differenza= ") + Report::importoLetterale(d.guadagno);
    f.costo = QStringLiteral("Costo= ") + Report::importoLetterale(d.costo);
    f.margine = QStringLiteral("Margine= ") + Report::importoLetterale(d.margine);
    // With 0 pieces the text is "nessuno"; with 3 it is "3: il costo e il margine non ne tengono
    // conto".
    f.senzaCosto =
        QStringLiteral("SenzaCosto= ") +
        testoTraVirgolette(d.senzaCosto == 0 ? QStringLiteral("nessuno")
                                             : QStringLiteral("%1: il costo e il margine non ne "
                                                              "tengono conto")
                                                   .arg(d.senzaCosto));
    return f;
}

void StampaRiepilogo(const DatiStampaRiepilogo& d, QWidget* proprietario) {
    try {
        // The product-list window's engine and printer serve here too; its start-up runs
        // when it is not loaded.
        Stampa::caricaSenzaMostrare();
        // Cancelling ends the print silently, before the shared engine is touched.
        if (!scegliStampanteReport(proprietario)) return;

        MotoreReport& motore = motoreElenchi();
        motore.reimposta();
        motore.impostaFileReport(fileProgramma(QStringLiteral("01.rpt")));
        const std::optional<FormuleRiepilogo> f = formuleRiepilogo(d, Orologio::oggi());
        // Also a silent end, but the printer just accepted in the dialog stays remembered.
        if (!f) return;
        motore.impostaFormula(1, f->descrizione);
        motore.impostaSelezione(f->selezione);
        motore.impostaFormula(2, f->scarico);
        motore.impostaFormula(3, f->carico);
        motore.impostaFormula(4, f->differenza);
        // These three go in as optional formulas, so that a template with the first four slots
        // alone can still be printed.
        motore.impostaFormulaFacoltativa(5, f->costo);
        motore.impostaFormulaFacoltativa(6, f->margine);
        motore.impostaFormulaFacoltativa(7, f->senzaCosto);
        motore.impostaTitoloAnteprima(titoloApplicazione() +
                                      QStringLiteral(" - Anteprima di Stampa..."));
        // The owner may be null, and then the primary screen gives the size.
        const QScreen* schermo = proprietario && proprietario->screen()
                                     ? proprietario->screen()
                                     : QGuiApplication::primaryScreen();
        motore.impostaGeometriaAnteprima(QRect(QPoint(0, 0), schermo->geometry().size()));
        applicaStampanteRicordata(motore);
        motore.impostaDestinazione(d.anteprima ? MotoreReport::Anteprima : MotoreReport::Stampante);
        motore.impostaAvanzamento(true);
        // The settings above are made once and each attempt uses them again. With kTentativi at 3,
        // failures 1 and 2 run recupera and try again, and failure 3 is rethrown to the outer
        // catch.
        for (int tentativo = 1;; ++tentativo) {
            try {
                motore.esegui(proprietario);
                break;
            } catch (const Errore& e) {
                // Any other error number leaves the loop at the first failure.
                const bool accesso = e.numero() == NumeroErrore::AutorizzazioneNegata ||
                                     e.numero() == NumeroErrore::AccessoPercorso;
                if (!accesso || tentativo >= kTentativi) throw;
                recupera();
            }
        }
    } catch (const Errore& e) {
        SegnalaErrore(e, proprietario);
    }
}
