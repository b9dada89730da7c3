#pragma once

#include <QDialog>
#include <QHash>
#include <QList>

#include "data/Serie.h"

class Connessione;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

// "Crea serie": the product on the card in several sizes and colours at once. The sizes and
// colours are ticked in the lookup lists; a grid of the chosen sizes (rows) by the chosen
// colours (columns) takes the pieces of each, with a box for the same pieces in every colour
// of a size and one for every cell. "Crea prodotti" makes one product for each cell with
// pieces, each with its loadings, in one transaction; a combination with 0 pieces makes none.
class CreaSerie : public QDialog {
    Q_OBJECT
public:
    // A single size and colour never loads more pieces than this.
    static constexpr int kMassimoCella = 999;

    // The run starts from the product with this code, as stored. Throws Errore when the
    // product or the lookup lists cannot be read.
    CreaSerie(const Connessione& archivio, qint64 origine, QWidget* parent = nullptr);

    // After "Crea prodotti": the new products' codes in the order made (colour by colour,
    // each in the order of its sizes), and one code a piece loaded, for the labels.
    const QList<qint64>& codici() const { return codici_; }
    const QList<qint64>& etichette() const { return etichette_; }

    // "Crea prodotti".
    void Crea();

    // The sizes in the order a shop reads them: letter sizes from the smallest, then numbers
    // by value, then any other text alphabetically.
    static QStringList ordinaTaglie(QStringList taglie);

private:
    void aggiornaGriglia();
    void aggiornaRiepilogo();
    void applicaATutte();
    void mostraComune(int riga);
    QStringList scelte(const QListWidget* lista) const;
    // The cells with pieces, colour by colour and size by size.
    QList<Serie::Cella> celle() const;
    QSpinBox* casella(int riga, int colonna) const;

    const Connessione& archivio_;
    Serie::Modello modello_;
    QListWidget* taglie_ = nullptr;
    QListWidget* colori_ = nullptr;
    QTableWidget* griglia_ = nullptr;
    QSpinBox* perTutte_ = nullptr;
    QLabel* riepilogo_ = nullptr;
    QPushButton* crea_ = nullptr;
    // The pieces typed for each size and colour, kept while the grid changes.
    QHash<QString, int> pezzi_;
    QList<qint64> codici_;
    QList<qint64> etichette_;
};
