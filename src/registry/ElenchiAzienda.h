#pragma once

#include <QList>
#include <QWidget>

class Connessione;
class ModelloElenco;
class QTableView;

// "Elenchi...": the six editable lists of the company window (categories, destinations,
// brands, colours, deadlines, sizes), each stored row by row as it is edited. A new row is
// typed on the blank row at the end; Delete removes the current row.
class ElenchiAzienda : public QWidget {
    Q_OBJECT
public:
    ElenchiAzienda(const Connessione& archivio, QWidget* parent = nullptr);
    ~ElenchiAzienda() override;

    // The column widths, applied at every activation of the window.
    void applicaLarghezze();
    // A cell being edited is stored now (the window is closing).
    void consegnaModifiche();
    // Grids that accept edits, or not.
    void abilita(bool abilitate);

    QList<QTableView*> griglie() const { return griglie_; }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void eliminaRiga(QTableView* griglia);

    QList<QTableView*> griglie_;
    QList<ModelloElenco*> modelli_;
};
