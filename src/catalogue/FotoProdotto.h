#pragma once

#include <QGroupBox>
#include <memory>

class Connessione;
class Legame;
class QLabel;
class QToolButton;
class RecordSet;

// The card's photo frame: shows the photo of one product from Foto.mdb stretched to the
// frame, loads a new one from a picture file, exports it and clears it.
class FotoProdotto : public QGroupBox {
    Q_OBJECT
public:
    // Files larger than this are refused, so the photo file stays quick to read.
    static constexpr qint64 kMassimoByte = 50000;

    FotoProdotto(const Connessione& foto, QWidget* parent = nullptr);
    ~FotoProdotto() override;

    // Shows the photo of this product code (none for 0). Throws Errore.
    void seleziona(qint64 codice);
    qint64 codice() const { return codice_; }
    // Removes the photo loaded for a product that was never stored (an insertion cancelled),
    // so that the next product, which gets the same code, does not show it.
    void scarta(qint64 codice);
    // Stores a pending edit and lets the file go (the card is closing).
    void chiudi();
    RecordSet& recordSet() { return *rs_; }

    // "Apri nuova immagine...", "Esporta immagine...", "Cancella immagine...".
    void ApriImmagine();
    void EsportaImmagine();
    void CancellaImmagine();

signals:
    // The work is over: the card puts the focus back on its first field.
    void finito();

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    const Connessione& c_;
    std::unique_ptr<RecordSet> rs_;
    std::unique_ptr<Legame> legame_;
    QLabel* vista_ = nullptr;
    QToolButton* apri_ = nullptr;
    QToolButton* esporta_ = nullptr;
    QToolButton* cancella_ = nullptr;
    qint64 codice_ = 0;
};
