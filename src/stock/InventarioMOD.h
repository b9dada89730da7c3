#pragma once

#include <memory>

#include "data/Connessione.h"
#include "widgets/FinestraDati.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class ModelloGriglia;

// One supplier's collection of one warehouse year (and, optionally, one season): what was
// bought, what is still in stock, what was sold and for how much.
class InventarioMOD : public FinestraDati {
    Q_OBJECT
public:
    // Opens its own connection to Archivio.mdb; throws Errore when it cannot.
    explicit InventarioMOD(QWidget* parent = nullptr);
    ~InventarioMOD() override;

    // "Visualizza...": runs the two queries and shows the totals.
    void Visualizza();

protected:
    // Every activation: the year goes back to the current one, the supplier's code is read.
    void attivata() override;

private:
    void creaControlli();
    void caricaListe();
    void selezionaFornitore();
    void cambiaAnno(int passo);
    void svuotaRisultati();
    QLineEdit* risultato(const QString& nome, const QString& caption, const QString& tip);

    std::unique_ptr<Connessione> archivio_;
    ModelloGriglia* prodotti_ = nullptr;
    ModelloGriglia* vendite_ = nullptr;

    QComboBox* fornitore_ = nullptr;
    QLineEdit* codiceFornitore_ = nullptr;
    QComboBox* stagione_ = nullptr;
    QLineEdit* anno_ = nullptr;
    QToolButton* annoSu_ = nullptr;
    QToolButton* annoGiu_ = nullptr;
    QPushButton* visualizza_ = nullptr;
    QLineEdit* totPA_ = nullptr;
    QLineEdit* acquistati_ = nullptr;
    QLineEdit* rimanenti_ = nullptr;
    QLineEdit* totPV_ = nullptr;
    QLineEdit* venduti_ = nullptr;
    QLabel* percentuale_ = nullptr;
    QTableView* grigliaProdotti_ = nullptr;
    QTableView* grigliaVendite_ = nullptr;
};
