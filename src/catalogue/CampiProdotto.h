#pragma once

#include <QList>
#include <QWidget>

class Connessione;
class Legame;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The product card's fields with their captions, in the order the card shows them. The card
// binds them to its record set and drives them; this widget only lays them out and fills the
// drop-down lists from the lookup tables.
class CampiProdotto : public QWidget {
    Q_OBJECT
public:
    explicit CampiProdotto(QWidget* parent = nullptr);

    // Fills the six lists, each in the order the shop expects to find its values.
    void caricaListe(const Connessione& archivio);
    // Binds every field to its column of Prodotti.
    void lega(Legame& legame);
    // The eleven fields the copy-and-paste memory copies, in its line order.
    QList<QWidget*> campiMemoria() const;
    // All fifteen fields, in the order the card shows them.
    QList<QWidget*> tutti() const;

    // The text a field shows, and a text written into it as a user's typing would be, so
    // that the card stores it like any edit.
    static QString testo(const QWidget* campo);
    static void imposta(QWidget* campo, const QString& testo);

    QComboBox* categoria = nullptr;
    QLineEdit* codice = nullptr;
    QLineEdit* fornitore = nullptr;
    QPushButton* sceltaFornitore = nullptr;
    QPushButton* schedaFornitore = nullptr;
    // The supplier's name under its code; the card fills it, nothing binds it.
    QLineEdit* nomeFornitore = nullptr;
    QLineEdit* prezzoAcquisto = nullptr;
    QLineEdit* codiceProdFornitore = nullptr;
    QLineEdit* prezzo = nullptr;
    QLineEdit* prodotto = nullptr;
    QComboBox* destinazione = nullptr;
    QComboBox* marca = nullptr;
    QComboBox* stagione = nullptr;
    QLineEdit* annoMagazzino = nullptr;
    QComboBox* colore = nullptr;
    QLineEdit* pezzi = nullptr;
    QComboBox* taglia = nullptr;
    QPlainTextEdit* note = nullptr;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
};
