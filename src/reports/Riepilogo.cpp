/*
 * Works out the loadings, unloadings and sales margin of a chosen period, shows them as two grids,
 * boxes and a chart, and passes them on for printing. Calcola follows the panel's choice to
 * Giornaliero, GruppoDate or MeseAnno; each clears the old results with Ripulisci, builds a period
 * and gives it to calcolaPeriodo, which opens the rows and writes the amounts. An Errore thrown on
 * that path ends in calcoloFallito. The Denaro fields hold the amounts that printing uses, and
 * totaliDelPeriodo_ tells StampaRiepilogo whether they belong to a computation that was completed.
 * The first activation, not the constructor, presets the period and empties the report engines.
 */
#include "reports/Riepilogo.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Formato.h"
#include "data/Connessione.h"
#include "data/ModelloFinestra.h"
#include "data/Riepilogo.h"
#include "reports/GraficoBarre.h"
#include "reports/MotoreReport.h"

namespace {

// Columns by the movement fields' stored order. The grids show the first six: what a
// piece cost is in the margin's boxes.
enum Colonna { kChiave = 0, kData, kTipo, kImporto, kCodice, kModello, kCosto };

// A period longer than this is charted month by month.
constexpr qint64 kGiorniNelGrafico = 62;

const QString kCarico = QStringLiteral("Carico");
const QString kScarico = QStringLiteral("Scarico");

// The earnings summaries' own use of the main window's engine: its formulas and selection
// emptied, slots 0 to 10 in order.
void AzzeraFormule() {
    MotoreReport& m = motorePrincipale();
    for (int i = 0; i < MotoreReport::kFormule; ++i) m.impostaFormula(i, QString());
    m.impostaSelezione(QString());
}

// Throws instead of returning an invalid date, with the offending text quoted, so that
// GruppoDate's catch can show the user what to correct.
QDate dataDelBox(const QLineEdit* box) {
    const QDate d = Formato::leggiData(box->text());
    if (!d.isValid())
        throw Errore(NumeroErrore::TipoNonCorrispondente,
                     QStringLiteral("La data \"%1\" non è valida: scriverla come "
                                    "giorno/mese/anno, ad esempio 15/12/2026")
                         .arg(box->text()));
    return d;
}

}  // namespace

Riepilogo::Riepilogo(QWidget* parent)
    : FinestraDati(QStringLiteral("Riepilogo"), QStringLiteral("Visualizzazione guadagni..."),
                   parent) {
    // Opened before the grids are built, because both models work on this connection. When it
    // throws, the constructor ends here.
    archivio_ = std::make_unique<Connessione>(Archivio());
    periodo_ = new PannelloPeriodo(this);
    connect(periodo_->calcola(), &QPushButton::clicked, this, &Riepilogo::Calcola);

    // Builds one titled grid. The model comes back through the reference, which sets carico_ or
    // scarico_, while the frame and the view are returned as a pair.
    auto griglia = [this](const QString& nome, const QString& titolo, ModelloFinestra*& modello) {
        auto* riquadro = new QGroupBox(titolo, this);
        riquadro->setObjectName(nome + QStringLiteral("Riquadro"));
        modello = new ModelloFinestra(*archivio_, this);
        auto* g = new QTableView(riquadro);
        g->setObjectName(nome);
        g->setAccessibleName(titolo);
        g->setModel(modello);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The hidden vertical header still rules the row heights: each row gets the font's height
        // plus 6 pixels, and none is measured by its contents.
        g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
        g->verticalHeader()->hide();
        auto* l = new QVBoxLayout(riquadro);
        l->addWidget(g);
        return std::make_pair(riquadro, g);
    };
    auto [riquadroCarico, gc] =
        griglia(QStringLiteral("GrigliaCarico"), QStringLiteral("OPERAZIONI DI CARICO"), carico_);
    auto [riquadroScarico, gs] = griglia(QStringLiteral("GrigliaScarico"),
                                         QStringLiteral("OPERAZIONI DI SCARICO"), scarico_);
    grigliaCarico_ = gc;
    grigliaScarico_ = gs;

    // Creates a framed read-only box and stores it through the reference. The frame is returned
    // for the caller to place, or to hide as with guadagno.
    auto totale = [this](const QString& nome, const QString& titolo, QLineEdit*& box) {
        auto* riquadro = new QGroupBox(titolo, this);
        riquadro->setObjectName(nome + QStringLiteral("Riquadro"));
        box = new QLineEdit(riquadro);
        box->setObjectName(nome);
        box->setAccessibleName(titolo);
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        auto* l = new QHBoxLayout(riquadro);
        l->addWidget(new QLabel(QStringLiteral("€"), riquadro));
        l->addWidget(box, 1);
        return riquadro;
    };
    auto* totali = new QHBoxLayout;
    totali->addWidget(totale(QStringLiteral("TotaleCarico"),
                             QStringLiteral("Totale Operazioni di Carico"), totaleCarico_));
    totali->addWidget(totale(QStringLiteral("TotaleScarico"),
                             QStringLiteral("Totale Operazioni di Scarico"), totaleScarico_));
    QGroupBox* guadagno =
        totale(QStringLiteral("Guadagno"), QStringLiteral("Scarico-Carico=Guadagno"), guadagno_);
    totali->addWidget(guadagno);
    guadagno->hide();  // printing reads it

    // What the sales earned: takings less what the pieces sold had cost, on one line.
    auto* riquadroMargine = new QGroupBox(QStringLiteral("MARGINE DELLE VENDITE"), this);
    riquadroMargine->setObjectName(QStringLiteral("MargineRiquadro"));
    auto* margini = new QHBoxLayout;
    auto voce = [&](const QString& nome, const QString& titolo, QLineEdit*& box) {
        box = new QLineEdit(riquadroMargine);
        box->setObjectName(nome);
        box->setAccessibleName(titolo);
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        auto* etichetta = new QLabel(titolo + QStringLiteral(" €"), riquadroMargine);
        etichetta->setBuddy(box);
        margini->addWidget(etichetta);
        margini->addWidget(box, 1);
    };
    voce(QStringLiteral("Incasso"), QStringLiteral("Incasso"), incasso_);
    voce(QStringLiteral("CostoVenduto"), QStringLiteral("Costo dei pezzi venduti"), costoVenduto_);
    voce(QStringLiteral("Margine"), QStringLiteral("Margine"), margine_);
    notaCosto_ = new QLabel(riquadroMargine);
    notaCosto_->setObjectName(QStringLiteral("NotaCosto"));
    notaCosto_->setWordWrap(true);
    notaCosto_->hide();
    auto* lm = new QVBoxLayout(riquadroMargine);
    lm->addLayout(margini);
    lm->addWidget(notaCosto_);

    auto* riquadroGrafico = new QGroupBox(QStringLiteral("ANDAMENTO DEGLI INCASSI (€)"), this);
    riquadroGrafico->setObjectName(QStringLiteral("GraficoRiquadro"));
    grafico_ = new GraficoBarre(GraficoBarre::Verso::Verticale, riquadroGrafico);
    grafico_->setObjectName(QStringLiteral("GraficoIncassi"));
    grafico_->setAccessibleName(QStringLiteral("ANDAMENTO DEGLI INCASSI"));
    // The chart sits beside the period panel and is kept at least as tall as the panel would like
    // to be.
    grafico_->setMinimumHeight(periodo_->sizeHint().height());
    auto* lg = new QVBoxLayout(riquadroGrafico);
    lg->setContentsMargins(2, 2, 2, 2);
    lg->addWidget(grafico_);
    auto* cima = new QHBoxLayout;
    cima->addWidget(periodo_);
    cima->addWidget(riquadroGrafico, 1);

    // Grids: the window less 240 twips across.
    corpo()->setContentsMargins(twip(120), twip(60), twip(120), twip(60));
    corpo()->addLayout(cima);
    corpo()->addWidget(riquadroCarico, 1);
    corpo()->addWidget(riquadroScarico, 1);
    corpo()->addLayout(totali);
    corpo()->addWidget(riquadroMargine);

    connect(azioneStampa(), &QAction::triggered, this, &Riepilogo::StampaRiepilogo);

    // Loaded, not activated yet.
    GiaAttivato = false;
    grigliariepilogo();
}

// archivio_ is destroyed as soon as this body ends, while the grids are child objects that live
// until the QObject base is destroyed. Without detaching them here they would still have their
// models attached after the connection is gone.
Riepilogo::~Riepilogo() {
    // The grids let go of their rows before the connection closes.
    grigliaCarico_->setModel(nullptr);
    grigliaScarico_->setModel(nullptr);
}

// Does its work once. GiaAttivato is set as the last step, so after an error the next activation
// tries the whole sequence again.
void Riepilogo::attivata() {
    if (GiaAttivato) return;
    try {
        periodo_->preimposta(Orologio::oggi(), Riepiloghi::anniMovimenti(*archivio_));
        AzzeraFormule();
        Riepiloghi::apriNessuno(*carico_);
        Riepiloghi::apriNessuno(*scarico_);
        carico_->formatoColonna(kImporto, FormatoCampo::Euro);
        scarico_->formatoColonna(kImporto, FormatoCampo::Euro);
        // The list engine is shared with the product list printing, so whatever report it was left
        // with is cleared before this window uses it.
        MotoreReport& elenchi = motoreElenchi();
        elenchi.impostaFileReport(QString());
        elenchi.reimposta();
        grigliariepilogo();
        GiaAttivato = true;
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
}

// Leaves the shared list engine without a report file, then deletes "01.tmp" from the program
// folder, whatever the case of its name. A file that cannot be removed does not stop the window
// from closing.
void Riepilogo::closeEvent(QCloseEvent* evento) {
    MotoreReport& elenchi = motoreElenchi();
    elenchi.impostaFileReport(QString());
    elenchi.reimposta();
    QDir cartella(cartellaProgramma());
    for (const QString& f : cartella.entryList(QDir::Files | QDir::Hidden))
        if (f.compare(QStringLiteral("01.tmp"), Qt::CaseInsensitive) == 0)
            QFile::remove(cartella.filePath(f));
    FinestraDati::closeEvent(evento);
}

// Reads the choice at the moment of the call. The early return for an empty date box skips
// Ripulisci too, so the amounts and totaliDelPeriodo_ stay those of the last computation;
// StampaRiepilogo therefore checks for empty boxes itself.
void Riepilogo::Calcola() {
    switch (periodo_->scelta()) {
        case PannelloPeriodo::Scelta::Mese:
            MeseAnno();
            break;
        case PannelloPeriodo::Scelta::Intervallo:
            // With a date box empty nothing at all happens.
            if (PannelloPeriodo::vuota(periodo_->dal()) || PannelloPeriodo::vuota(periodo_->al()))
                return;
            GruppoDate();
            break;
        case PannelloPeriodo::Scelta::DataOdierna:
            Giornaliero();
            break;
    }
    grigliariepilogo();
}

void Riepilogo::Ripulisci() {
    // Cleared first and set again only by the last line of calcolaPeriodo, so a computation that
    // throws leaves it false.
    totaliDelPeriodo_ = false;
    scriviTotale(totaleCarico_, valoreCarico_, Denaro());
    scriviTotale(totaleScarico_, valoreScarico_, Denaro());
    scriviTotale(guadagno_, valoreGuadagno_, Denaro());
    // The takings have no field of their own, because they are the same amount as the total of the
    // unloadings; this local only satisfies scriviTotale.
    Denaro incasso;
    scriviTotale(incasso_, incasso, Denaro());
    scriviTotale(costoVenduto_, valoreCosto_, Denaro());
    scriviTotale(margine_, valoreMargine_, Denaro());
    senzaCosto_ = 0;
    notaCosto_->hide();
    // The grids are not touched here: their rows change when apriMovimenti or apriNessuno reopens
    // the models.
    grafico_->mostra({}, {}, {});
}

// Writes the amount and its text together, so that a box never shows something other than the
// field behind it. Sums and printing use the field, not the text.
void Riepilogo::scriviTotale(QLineEdit* box, Denaro& valore, Denaro importo) {
    valore = importo;
    box->setText(Formato::euro(importo));
}

// Sets the same layout each time, so it can be repeated after every reopening of the rows. The
// widths are in twips and converted for the screen; the key and type columns are left at the width
// they have.
void Riepilogo::grigliariepilogo() {
    for (QTableView* g : {grigliaCarico_, grigliaScarico_}) {
        g->setColumnWidth(kData, twip(2000));
        g->setColumnWidth(kImporto, twip(1500));
        g->setColumnWidth(kCodice, twip(1500));
        g->setColumnWidth(kModello, twip(7000));
        g->setColumnHidden(kCosto, true);
    }
    carico_->formatoColonna(kImporto, FormatoCampo::Euro);
    scarico_->formatoColonna(kImporto, FormatoCampo::Euro);
}

// Expects Ripulisci to have run. Both row sets are opened before any amount is written, so if
// either throws the boxes still show 0.
void Riepilogo::calcolaPeriodo(const Riepiloghi::Periodo& p, bool layoutPrimaDelGuadagno) {
    // Added exactly in the money type: a sum of doubles drifts over many movements.
    const Riepiloghi::Somma s = Riepiloghi::apriMovimenti(*archivio_, *scarico_, kScarico, p);
    const Riepiloghi::Somma c = Riepiloghi::apriMovimenti(*archivio_, *carico_, kCarico, p);
    // With no movements of a kind, nothing is written and the 0 left by Ripulisci stands.
    if (s.movimenti > 0) scriviTotale(totaleScarico_, valoreScarico_, s.totale);
    if (c.movimenti > 0) scriviTotale(totaleCarico_, valoreCarico_, c.totale);
    if (layoutPrimaDelGuadagno) grigliariepilogo();
    // Negative when more was loaded than sold: unloadings of 500 and loadings of 320 give 180,
    // while 100 and 250 give -150.
    scriviTotale(guadagno_, valoreGuadagno_, valoreScarico_ - valoreCarico_);
    mostraMargine(s);
    mostraGrafico(p, s);
    // Must stay last: it tells StampaRiepilogo that everything above succeeded.
    totaliDelPeriodo_ = true;
}

// Takes the sums of the unloadings only, since the loadings play no part in the margin.
// senzaCosto_ is kept for printing, while the note on screen is rebuilt or hidden at each call.
void Riepilogo::mostraMargine(const Riepiloghi::Somma& vendite) {
    Denaro incasso;
    scriviTotale(incasso_, incasso, vendite.totale);
    scriviTotale(costoVenduto_, valoreCosto_, vendite.costo);
    scriviTotale(margine_, valoreMargine_, Riepiloghi::margine(vendite));
    senzaCosto_ = vendite.senzaCosto;
    if (vendite.senzaCosto > 0) {
        // One piece reads "1 pezzo venduto", three read "3 pezzi venduti". Both arguments go into
        // a single arg call, which fills %1 and %2 in one pass.
        notaCosto_->setText(
            QStringLiteral("Attenzione: %1 senza il costo registrato (incasso € %2), perché "
                           "venduti prima che il programma lo registrasse o di prodotti senza "
                           "prezzo d'acquisto: il costo e il margine non ne tengono conto.")
                .arg(vendite.senzaCosto == 1
                         ? QStringLiteral("1 pezzo venduto")
                         : QStringLiteral("%1 pezzi venduti").arg(vendite.senzaCosto),
                     Formato::euro(vendite.totaleSenzaCosto)));
        notaCosto_->show();
    } else {
        notaCosto_->hide();
    }
}

// Walks the calendar and the sales side by side and gives every day or month one bar for the
// takings and one for the margin. The sales must be in ascending date order, and monthly entries
// must carry the first of the month, because they are matched by equal dates.
void Riepilogo::mostraGrafico(const Riepiloghi::Periodo& p, const Riepiloghi::Somma& vendite) {
    QStringList categorie;
    QList<double> incassi, margini;
    const QLocale locale;
    // A range that starts after its end contains no days, so the chart is emptied.
    if (p.dal > p.al) {
        grafico_->mostra({}, {}, {});
        return;
    }
    // Every day (or month) of the period, those without sales too, so that a gap shows.
    const bool mensile = p.dal.daysTo(p.al) + 1 > kGiorniNelGrafico;
    const QList<Riepiloghi::Giornata> dati =
        mensile ? Riepiloghi::perMese(vendite.giorni) : vendite.giorni;
    const bool stessoMese = p.dal.year() == p.al.year() && p.dal.month() == p.al.month();
    // k only moves forward, so the sales are read once. With sales on the 3rd and the 7th, on the
    // 4th k already points at the 7th; the dates differ and the 4th gets 0.
    qsizetype k = 0;
    // Months are stepped from the 1st, not from the start day. From 25 January to 20 April this
    // gives four months; stepping from the 25th would pass 20 April and lose the last one.
    for (QDate d = mensile ? QDate(p.dal.year(), p.dal.month(), 1) : p.dal; d <= p.al;
         d = mensile ? d.addMonths(1) : d.addDays(1)) {
        while (k < dati.size() && dati.at(k).giorno < d) ++k;
        const bool c = k < dati.size() && dati.at(k).giorno == d;
        const Denaro incasso = c ? dati.at(k).totale : Denaro();
        const Denaro costo = c ? dati.at(k).costo : Denaro();
        // The label is as short as the period allows: "5" within a single month, "05/03" across
        // months, and the month's name with the year when charted by month.
        categorie << (mensile      ? locale.toString(d, QStringLiteral("MMM yyyy"))
                      : stessoMese ? QString::number(d.day())
                                   : d.toString(QStringLiteral("dd/MM")));
        // Amounts become doubles only here, for drawing; the subtraction on the next line is still
        // done in Denaro.
        incassi << incasso.grezzo() / double(Denaro::kUnita);
        margini << (incasso - costo).grezzo() / double(Denaro::kUnita);
    }
    grafico_->mostra(
        categorie,
        {{QStringLiteral("Incasso"), GraficoBarre::blu(), incassi},
         {QStringLiteral("Margine"), GraficoBarre::verde(), margini}},
        [](double v) {
            // Goes back from the drawn value to money. Rounding matters: with 100 units to the
            // euro, 0.29 * 100 comes out just under 29 as a double, and cutting it off would show
            // a cent less.
            return QStringLiteral("€ ") +
                   Formato::euro(Denaro::daGrezzo(qRound64(v * Denaro::kUnita)));
        },
        QStringLiteral("%.0f"));
}

// Called from the catch blocks, after Ripulisci. The unloadings are opened first, so when the
// loadings fail their grid may already hold the new period's rows.
void Riepilogo::calcoloFallito(const Errore& e) {
    // The totals are back to 0: the grids and the chart show no rows either, not those of the
    // last period.
    try {
        Riepiloghi::apriNessuno(*carico_);
        Riepiloghi::apriNessuno(*scarico_);
    } catch (const Errore&) {
        // The error told below is the one the user can act on.
    }
    SegnalaErrore(e, this);
}

void Riepilogo::Giornaliero() {
    Ripulisci();
    try {
        calcolaPeriodo(Riepiloghi::giorno(Orologio::oggi()), true);
    } catch (const Errore& e) {
        calcoloFallito(e);
    }
}

// Ripulisci runs before the dates are read, so a date that cannot be read clears the previous
// results as well. Dal is read first: if both are wrong, the message is about that one.
void Riepilogo::GruppoDate() {
    Ripulisci();
    try {
        const QDate dal = dataDelBox(periodo_->dal());
        const QDate al = dataDelBox(periodo_->al());
        calcolaPeriodo(Riepiloghi::intervallo(dal, al), true);
    } catch (const Errore& e) {
        calcoloFallito(e);
    }
}

void Riepilogo::MeseAnno() {
    Ripulisci();
    try {
        bool ok = false;
        const int anno = periodo_->anno()->currentText().trimmed().toInt(&ok);
        // A year that is empty or not a number never reaches Riepiloghi::mese. That case and a
        // month and year for which mese returns nothing end in the same message.
        const std::optional<Riepiloghi::Periodo> p =
            ok ? Riepiloghi::mese(periodo_->numeroMese(), anno) : std::nullopt;
        if (!p)
            throw Errore(NumeroErrore::TipoNonCorrispondente,
                         QStringLiteral("Scegliere il mese e l'anno dagli elenchi"));
        calcolaPeriodo(*p, true);
    } catch (const Errore& e) {
        calcoloFallito(e);
    }
}

// Mixes two moments: the choice and the texts are those in the panel now, the amounts those of the
// last computation. They agree when Calcola has just run, which is why StampaRiepilogo calls it
// first.
DatiStampaRiepilogo Riepilogo::datiStampa() const {
    DatiStampaRiepilogo d;
    d.scelta = periodo_->scelta();
    d.testoMese = periodo_->mese()->currentText();
    d.numeroMese = periodo_->numeroMese();
    d.testoAnno = periodo_->anno()->currentText();
    d.dal = periodo_->dal()->text();
    d.al = periodo_->al()->text();
    d.dalVuota = PannelloPeriodo::vuota(periodo_->dal());
    d.alVuota = PannelloPeriodo::vuota(periodo_->al());
    // The totals of the last "Calcola"; 0 before the first.
    d.scarico = valoreScarico_;
    d.carico = valoreCarico_;
    d.guadagno = valoreGuadagno_;
    d.costo = valoreCosto_;
    d.margine = valoreMargine_;
    d.senzaCosto = senzaCosto_;
    d.anteprima = periodo_->anteprima();
    return d;
}

// The leading :: in the last call picks the free function, whose name this method hides.
void Riepilogo::StampaRiepilogo() {
    // The rows printed are those of the period chosen now, so its totals are worked out again
    // with them (and shown): totals of another period, or none yet, never go beside them.
    // A range with a date box empty prints nothing, after the printer dialog.
    const bool intervalloIncompleto =
        periodo_->scelta() == PannelloPeriodo::Scelta::Intervallo &&
        (PannelloPeriodo::vuota(periodo_->dal()) || PannelloPeriodo::vuota(periodo_->al()));
    // Calcola would return at once on an incomplete range and leave totaliDelPeriodo_ from an
    // earlier period, so the flag says nothing in that case and is not consulted.
    if (!intervalloIncompleto) {
        Calcola();
        // Calcola returns nothing and reports its own errors, so the flag is the way to learn that
        // it failed.
        if (!totaliDelPeriodo_) return;  // the computation has said why
    }
    ::StampaRiepilogo(datiStampa(), this);
}
