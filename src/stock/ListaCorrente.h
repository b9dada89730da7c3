#pragma once

#include <QList>
#include <QWidget>

#include "core/Denaro.h"

class QLabel;
class QPushButton;
class QTableWidget;

// The running list of the goods-in and goods-out window, like a till roll: what was recorded
// since the window opened, newest line on top, with its total.
class ListaCorrente : public QWidget {
    Q_OBJECT
public:
    explicit ListaCorrente(QWidget* parent = nullptr);

    // A new line on top of both lists; the total follows.
    void aggiungi(const QString& descrizione, Denaro importo);
    // Takes the n newest lines off both lists (a sale taken back); the total follows.
    void togliInCima(int n);
    // Empties both lists and the total panel.
    void azzera();

    // Once the window around the list is laid out for good (a dialog of fixed size): the total
    // keeps its size, so that a new total repaints the panel alone instead of laying out the
    // whole window again.
    void fissaMisure();

    Denaro totale() const { return totale_; }
    int righe() const;

signals:
    // "azzera la lista corrente" was clicked and the list is empty.
    void azzerata();

private:
    QTableWidget* descrizioni_ = nullptr;
    QTableWidget* importi_ = nullptr;
    QLabel* totaleLabel_ = nullptr;
    QPushButton* azzeraButton_ = nullptr;
    Denaro totale_;
    QList<Denaro> importiRighe_;   // each line's amount as shown, the newest last
    bool altezzaFissata_ = false;  // the lines' height, measured on the first
};
