#pragma once

#include <memory>

#include "core/Denaro.h"
#include "reports/PannelloPeriodo.h"
#include "reports/StampaRiepilogo.h"
#include "widgets/FinestraDati.h"

class Connessione;
class Errore;
class GraficoBarre;
class ModelloFinestra;
class QLabel;
class QLineEdit;
class QTableView;

namespace Riepiloghi {
struct Periodo;
struct Somma;
}  // namespace Riepiloghi

// "Visualizzazione guadagni...": the loadings and unloadings of today, of a month or of a
// range of days, their totals and the earnings (unloadings less loadings), and beside them
// what the sales earned: takings, the cost of the pieces sold and the margin, with the
// takings as a chart, day by day (month by month for a period of more than two months).
// "Stampa" prints it. It only reads movements.
class Riepilogo : public FinestraDati {
    Q_OBJECT
public:
    // Opens its own connection to Archivio.mdb; throws Errore when it cannot.
    explicit Riepilogo(QWidget* parent = nullptr);
    ~Riepilogo() override;

    // "Calcola".
    void Calcola();
    // The three computations, for today, the range and the month.
    void Giornaliero();
    void GruppoDate();
    void MeseAnno();
    // The three totals back to 0.
    void Ripulisci();
    // The grids' column layout.
    void grigliariepilogo();
    // "Stampa": the period chosen is computed again first, and printed with its totals.
    void StampaRiepilogo();

    PannelloPeriodo* periodo() const { return periodo_; }
    QTableView* grigliaCarico() const { return grigliaCarico_; }
    QTableView* grigliaScarico() const { return grigliaScarico_; }
    QLineEdit* totaleCarico() const { return totaleCarico_; }
    QLineEdit* totaleScarico() const { return totaleScarico_; }
    QLineEdit* guadagno() const { return guadagno_; }
    QLineEdit* incasso() const { return incasso_; }
    QLineEdit* costoVenduto() const { return costoVenduto_; }
    QLineEdit* margine() const { return margine_; }
    // Shown when some pieces sold have no cost recorded.
    QLabel* notaCosto() const { return notaCosto_; }
    GraficoBarre* grafico() const { return grafico_; }
    // What printing reads now.
    DatiStampaRiepilogo datiStampa() const;

protected:
    void attivata() override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void calcolaPeriodo(const Riepiloghi::Periodo& p, bool layoutPrimaDelGuadagno);
    void mostraMargine(const Riepiloghi::Somma& vendite);
    void mostraGrafico(const Riepiloghi::Periodo& p, const Riepiloghi::Somma& vendite);
    void calcoloFallito(const Errore& e);
    void scriviTotale(QLineEdit* box, Denaro& valore, Denaro importo);

    std::unique_ptr<Connessione> archivio_;
    PannelloPeriodo* periodo_ = nullptr;
    ModelloFinestra* carico_ = nullptr;
    ModelloFinestra* scarico_ = nullptr;
    QTableView* grigliaCarico_ = nullptr;
    QTableView* grigliaScarico_ = nullptr;
    QLineEdit* totaleCarico_ = nullptr;
    QLineEdit* totaleScarico_ = nullptr;
    QLineEdit* guadagno_ = nullptr;
    QLineEdit* incasso_ = nullptr;
    QLineEdit* costoVenduto_ = nullptr;
    QLineEdit* margine_ = nullptr;
    QLabel* notaCosto_ = nullptr;
    GraficoBarre* grafico_ = nullptr;
    // The exact amounts behind the boxes, which show them rounded to the cent.
    Denaro valoreCarico_;
    Denaro valoreScarico_;
    Denaro valoreGuadagno_;
    Denaro valoreCosto_;
    Denaro valoreMargine_;
    qint64 senzaCosto_ = 0;
    bool totaliDelPeriodo_ = false;  // the last computation ran to its end
};
