#pragma once

#include <QWidget>
#include <memory>

class Connessione;
class ModelloFinestra;
class QCheckBox;
class QComboBox;
class QRadioButton;
class QTableView;
class QToolButton;

// The product search of the label window: three filters, the order, and the grid of the
// products found. Picking a row (double-click or Enter) hands its code to the window.
class RicercaEtichette : public QWidget {
    Q_OBJECT
public:
    RicercaEtichette(const Connessione& archivio, QWidget* parent = nullptr);
    ~RicercaEtichette() override;

    // Shows the panel with the grid at the given height; the first time, every product by
    // code descending. Throws Errore.
    void apri(int altezzaGriglia);
    // Rebuilds the grid from the filters and the order. Throws Errore.
    void aggiorna();
    // Column widths, hidden columns and alignment, by position in the product fields.
    void Grigliata();

    QTableView* griglia() const { return griglia_; }
    ModelloFinestra* modello() const { return modello_.get(); }

signals:
    void scelto(qint64 codice);

private:
    void aggiornaOSegnala();
    void scegli(int riga);

    const Connessione& archivio_;
    std::unique_ptr<ModelloFinestra> modello_;
    QComboBox* categoria_ = nullptr;
    QComboBox* marca_ = nullptr;
    QComboBox* destinazione_ = nullptr;
    QRadioButton* perArticolo_ = nullptr;
    QRadioButton* perCodice_ = nullptr;
    QCheckBox* inverso_ = nullptr;
    QToolButton* chiudi_ = nullptr;
    QTableView* griglia_ = nullptr;
    bool aperta_ = false;
};
