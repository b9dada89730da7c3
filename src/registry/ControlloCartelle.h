#pragma once

#include <QGroupBox>
#include <QString>

class QLabel;
class QLineEdit;

// "Controllo cartelle": the supplier registry's navigation panel, with the current supplier's
// position (where a supplier's code can be typed, then Enter) and the number of suppliers.
class ControlloCartelle : public QGroupBox {
    Q_OBJECT
public:
    explicit ControlloCartelle(QWidget* parent = nullptr);

    void mostra(int posizione, int totale);
    void mostraPosizione(int posizione);
    void mostraTotale(int totale);
    // What the position box holds.
    QString testoPosizione() const;
    // The number the total panel shows.
    int totale() const;

signals:
    void primo();
    void precedente();
    void successivo();
    void ultimo();
    // Enter in the position box.
    void vaiA();

private:
    QLineEdit* posizione_ = nullptr;
    QLabel* totale_ = nullptr;
};
