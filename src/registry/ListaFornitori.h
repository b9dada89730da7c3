#pragma once

#include <QFrame>

class Connessione;
class ModelloFinestra;
class QTableView;
class RecordSet;

// "Clienti/Fornitori": every supplier in a grid, shown over the registry's card. Its current
// row is the current supplier, both ways.
class ListaFornitori : public QFrame {
    Q_OBJECT
public:
    ListaFornitori(const Connessione& archivio, RecordSet& fornitori, QWidget* parent = nullptr);
    ~ListaFornitori() override;

    // Reads the suppliers again and shows them in geometria, on the current supplier.
    // Throws Errore.
    void mostraIn(const QRect& geometria);

signals:
    // The user chose another row: another supplier is current.
    void sceltoFornitore();

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    // Each column as wide as what it shows; the width left over goes to the name.
    void adattaColonne();

    RecordSet& fornitori_;
    QTableView* griglia_ = nullptr;
    ModelloFinestra* modello_ = nullptr;
};
