#pragma once

#include <QDialog>

class QLabel;
class QTimer;

// The about box: the versions of the program, of its help file and of the database engine.
class InfoVersione : public QDialog {
    Q_OBJECT
public:
    explicit InfoVersione(QWidget* parent = nullptr);

    // Whether the window's icon is the second of its two pictures just now.
    bool iconaAccesa() const { return accesa_; }

protected:
    void changeEvent(QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void primaAttivazione();
    void Riempi();
    void Timer1_Timer();
    QLabel* cella(const char* nome, int riga, int colonna);

    QLabel* lblTitolo_ = nullptr;
    QLabel* lblVersione_ = nullptr;
    QLabel* imgIcona_ = nullptr;
    class QGridLayout* tabella_ = nullptr;
    QTimer* Timer1_ = nullptr;
    bool accesa_ = false;
};
