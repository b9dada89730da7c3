#pragma once

#include <QGroupBox>
#include <QString>

class QLineEdit;
class QPushButton;
class QRadioButton;
class RecordSet;

// "Ricerca per...": the supplier registry's search by a piece of the surname. The first
// "&Trova" finds the first match of the whole list, the next ones the match after the
// current supplier; a miss says so and starts over.
class RicercaFornitori : public QGroupBox {
    Q_OBJECT
public:
    RicercaFornitori(RecordSet& fornitori, QWidget* parent = nullptr);

    // "Ricerca...": shown, emptied, from the first supplier, focus on the expression.
    void Ricerca();
    // "&Trova" (and Enter in the expression).
    void Trova();
    // "<->".
    void NascondiRicerca();

signals:
    // A search ran (the current supplier may have changed).
    void eseguita();
    // The panel was hidden by "<->".
    void nascosta();

private:
    // Back to mode "Inizio", caption "&Trova", the expression empty.
    void modoInizio();

    RecordSet& fornitori_;
    QLineEdit* espressione_ = nullptr;
    QPushButton* trova_ = nullptr;
    QRadioButton* inizio_ = nullptr;
    QRadioButton* successivo_ = nullptr;
    // The last expression searched for.
    QString condizione_;
};
