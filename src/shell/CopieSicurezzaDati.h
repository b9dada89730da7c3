#pragma once

#include <QDialog>

class QCheckBox;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;

// The program's own copies of its files ("Copie di Sicurezza"): the list of copies in the
// internal copy folder, a copy made now, a copy put back, and the two settings (a copy at
// every exit, how many copies are kept).
class CopieSicurezzaDati : public QDialog {
    Q_OBJECT
public:
    explicit CopieSicurezzaDati(QWidget* parent = nullptr);

    // The internal copy folder ("Path Interno"); the program folder's "Copie" when unset.
    static QString cartellaCopie();
    // The setting "CopieDaConservare"; 10 when unset or not a number above 0.
    static int copieDaConservare();
    // At exit, when the setting "CopiaAllUscita" is "1": a copy, with its progress shown; a
    // failure is reported and the program ends all the same.
    static void copiaAllUscita(QWidget* parent);

    void CreaCopia();
    void RipristinaCopia();

private:
    void aggiorna();

    QListWidget* lstCopie_ = nullptr;
    QPushButton* cmdCrea_ = nullptr;
    QPushButton* cmdRipristina_ = nullptr;
    QPushButton* cmdChiudi_ = nullptr;
    QCheckBox* chkUscita_ = nullptr;
    QSpinBox* spnCopie_ = nullptr;
    QProgressBar* barAvanzamento_ = nullptr;
};
