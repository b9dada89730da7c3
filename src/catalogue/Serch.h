#pragma once

#include <QDialog>
#include <QPointer>

class Chiavi;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Trova parola chiave...": finds a product by a word in one of its fields and makes it the
// product card's current product. It does not block the card and stays open between
// searches, so that "&OK" again finds the next match.
class Serch : public QDialog {
    Q_OBJECT
public:
    Serch(Chiavi* scheda, QWidget* proprietario);

    // "&OK" (also Enter in the search box).
    void OK();

protected:
    void changeEvent(QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    // "&Annulla" and Esc: empties the search box and closes.
    void reject() override;

private:
    // The fields of Prodotti, each once, in their stored order.
    void riempiCampi();

    QPointer<Chiavi> scheda_;
    QComboBox* campo_ = nullptr;
    QLineEdit* testo_ = nullptr;
    QRadioButton* inizio_ = nullptr;
    QRadioButton* successivo_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* annulla_ = nullptr;
};
