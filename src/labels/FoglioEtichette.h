#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class QSpinBox;
class QToolButton;

// The sheets of the label window: four columns of eleven cells, numbered "1" to "4" above and
// "<--1" to "<--11" beside the fourth. An empty cell holds "------"; a filled one the product
// code followed at once by its price. Each column keeps its own selected cell.
//
// Labels handed over by other windows may fill more than one sheet: one sheet is shown at a
// time, with a bar that says which ("Foglio 2 di 3") and moves between them. The bar also
// holds the first free cell of the paper sheet in the printer: the cells before it on the
// first sheet are already used on paper, and labels handed over start there.
class FoglioEtichette : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColonne = 4;
    static constexpr int kRighe = 11;
    static constexpr int kCelle = kColonne * kRighe;
    static QString vuota() { return QStringLiteral("------"); }

    explicit FoglioEtichette(QWidget* parent = nullptr);

    // A cell of the sheet shown.
    QString cella(int colonna, int riga) const;
    void impostaCella(int colonna, int riga, const QString& testo);
    // A cell of any sheet, by its number in the order of printing (row by row, left to right,
    // from 0).
    QString cellaDi(int foglio, int numero) const;
    // One sheet, every cell "------".
    void svuota();
    QListWidget* colonna(int colonna) const { return colonne_[colonna]; }
    // Moves a column's selection without announcing it.
    void seleziona(int colonna, int riga);
    int selezionata(int colonna) const;

    int fogli() const { return static_cast<int>(fogli_.size()); }
    int corrente() const { return corrente_; }
    // Shows another sheet (from 0), without announcing a cell.
    void mostraFoglio(int foglio);
    // Whether a sheet holds at least one label.
    bool conEtichette(int foglio) const;

    // The first free cell of the first sheet, from 1 to 44.
    int primaLibera() const;
    // Sets it without announcing it (the settings' value when the window opens).
    void impostaPrimaLibera(int cella);
    // Puts the texts into the cells that follow both the first free cell and the last label
    // already on the sheets, in the order of printing, adding sheets as they fill up; the
    // sheet of the first one is shown. Returns the sheet of the last one.
    int colloca(const QStringList& testi);

    QToolButton* precedente() const { return precedente_; }
    QToolButton* successivo() const { return successivo_; }
    QLabel* numeroFoglio() const { return numero_; }
    QSpinBox* casellaPrimaLibera() const { return primaLibera_; }

signals:
    // A cell selected by a click or by the keyboard (a click on the cell already selected
    // counts too: it shows that cell's product again).
    void cellaSelezionata(int colonna, int riga);
    void doppioClick(int colonna, int riga);
    // Enter on the selected cell.
    void invio(int colonna, int riga);
    // A cell of any sheet changed, or a sheet was added or taken away.
    void cambiato();
    // The user changed the first free cell.
    void primaLiberaCambiata(int cella);

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void aggiornaFoglio();
    void aggiornaBarra();
    // How a cell shows whether its place on the paper is already used.
    void segnaUsata(int numero);

    QListWidget* colonne_[kColonne] = {};
    QList<QStringList> fogli_;
    int corrente_ = 0;
    QToolButton* precedente_ = nullptr;
    QToolButton* successivo_ = nullptr;
    QLabel* numero_ = nullptr;
    QSpinBox* primaLibera_ = nullptr;
    bool silenzio_ = false;
    // Whether the mouse press being handled has already moved the selection.
    bool selezioneCambiata_ = false;
};
