#pragma once

#include <QWidget>

class QListWidget;

// The sheet of the label window: four columns of eleven cells, numbered "1" to "4" above and
// "<--1" to "<--11" beside the fourth. An empty cell holds "------"; a filled one the product
// code followed at once by its price. Each column keeps its own selected cell.
class FoglioEtichette : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColonne = 4;
    static constexpr int kRighe = 11;
    static QString vuota() { return QStringLiteral("------"); }

    explicit FoglioEtichette(QWidget* parent = nullptr);

    QString cella(int colonna, int riga) const;
    void impostaCella(int colonna, int riga, const QString& testo);
    // Every cell "------".
    void svuota();
    QListWidget* colonna(int colonna) const { return colonne_[colonna]; }
    // Moves a column's selection without announcing it.
    void seleziona(int colonna, int riga);
    int selezionata(int colonna) const;

signals:
    // A cell selected by a click or by the keyboard (a click on the cell already selected
    // counts too: it shows that cell's product again).
    void cellaSelezionata(int colonna, int riga);
    void doppioClick(int colonna, int riga);
    // Enter on the selected cell.
    void invio(int colonna, int riga);

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    QListWidget* colonne_[kColonne] = {};
    bool silenzio_ = false;
    // Whether the mouse press being handled has already moved the selection.
    bool selezioneCambiata_ = false;
};
