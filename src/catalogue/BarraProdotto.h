#pragma once

#include <QFrame>
#include <QList>

class QLabel;
class QPushButton;

// The product card's top bar: the four navigation buttons around "Prodotto" n "di" m, the
// insert, delete, search and "Crea serie" buttons, and the confirm/cancel panel shown while a new
// product is pending. It takes the focus after every move, so that no field keeps it.
class BarraProdotto : public QFrame {
    Q_OBJECT
public:
    explicit BarraProdotto(QWidget* parent = nullptr);

    void mostraPosizione(int posizione);
    void mostraConteggio(int conteggio);
    // While a new product is pending: commands off, confirm/cancel panel shown.
    void inserimento(bool attivo);

signals:
    void primo();
    void precedente();
    void successivo();
    void ultimo();
    void inserisci();
    void elimina();
    void ricerca();
    void creaSerie();
    void conferma();
    void annulla();

private:
    QLabel* posizione_ = nullptr;
    QLabel* conteggio_ = nullptr;
    QList<QPushButton*> comandi_;
    QWidget* pannelloConferma_ = nullptr;
};
