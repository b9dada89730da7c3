#pragma once

#include <QWidget>

class Connessione;
class ModelloGriglia;
class QTableView;

// The two grids of the card: the current product's loadings ("Carico") and unloadings
// ("Scarico"), each with the movement's date and amount, in the order they were recorded.
class GriglieCaricoScarico : public QWidget {
    Q_OBJECT
public:
    GriglieCaricoScarico(const Connessione& archivio, QWidget* parent = nullptr);

    // Refills both grids for a product code. Throws Errore.
    void aggiorna(qint64 codice);
    // Lets the queries go before the connection closes.
    void chiudi();

    QTableView* carico() const { return carico_; }
    QTableView* scarico() const { return scarico_; }

private:
    QTableView* griglia(const QString& titolo, const QString& oggetto, ModelloGriglia*& modello);

    const Connessione& c_;
    ModelloGriglia* modelloCarico_ = nullptr;
    ModelloGriglia* modelloScarico_ = nullptr;
    QTableView* carico_ = nullptr;
    QTableView* scarico_ = nullptr;
    qint64 codice_ = -1;  // the product shown
};
