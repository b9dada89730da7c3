#pragma once

#include <memory>

#include "data/Connessione.h"
#include "widgets/FinestraDati.h"

class QTableView;
class ModelloFinestra;

// The movement log: every movement, newest first, in a grid the user may correct. Edits
// change the movement only, never a product's stock. Over millions of movements it keeps
// only the rows in view.
class InventarioVIS : public FinestraDati {
    Q_OBJECT
public:
    // Opens its own connection to Archivio.mdb; throws Errore when it cannot.
    explicit InventarioVIS(QWidget* parent = nullptr);
    ~InventarioVIS() override;

    QTableView* griglia() const { return griglia_; }
    ModelloFinestra* modello() const { return modello_; }

protected:
    // Every activation lays the grid's columns out again.
    void attivata() override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    QString convalida(int colonna, const QVariant& valore) const;
    void eliminaRiga();

    std::unique_ptr<Connessione> archivio_;
    ModelloFinestra* modello_ = nullptr;
    QTableView* griglia_ = nullptr;
};
