#pragma once

#include <QGroupBox>
#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// "ANALIZZA PER:": the period of the earnings summary (today, a month of a year, a range of
// days), the "Calcola" button and the preview check box.
class PannelloPeriodo : public QGroupBox {
    Q_OBJECT
public:
    enum class Scelta { DataOdierna, Mese, Intervallo };

    explicit PannelloPeriodo(QWidget* parent = nullptr);

    Scelta scelta() const;
    void scegli(Scelta s);

    QComboBox* mese() const { return mese_; }
    QComboBox* anno() const { return anno_; }
    QLineEdit* dal() const { return dal_; }
    QLineEdit* al() const { return al_; }
    QPushButton* calcola() const { return calcola_; }
    bool anteprima() const;

    // The month number: the numeric value of the month box text's first two characters
    // ("1 (Gen)" gives 1, "12 (Dic)" 12); 0 when they hold no number.
    int numeroMese() const;
    // The date boxes' texts, and whether one is empty (nothing but the mask).
    static bool vuota(const QLineEdit* casella);

    // First activation: the year list becomes the years given (those of the archive's
    // movements) and the current one; the boxes show the current month, with its
    // abbreviation in the system's language, and the current year.
    void preimposta(const QDate& oggi, QList<int> anni);

private:
    void opzioneMese();
    void opzioneIntervallo();
    void calendario(QLineEdit* casella);

    QRadioButton* oggi_ = nullptr;
    QRadioButton* opzioneMese_ = nullptr;
    QRadioButton* opzioneIntervallo_ = nullptr;
    QComboBox* mese_ = nullptr;
    QComboBox* anno_ = nullptr;
    QLineEdit* dal_ = nullptr;
    QLineEdit* al_ = nullptr;
    QToolButton* calendarioDal_ = nullptr;
    QToolButton* calendarioAl_ = nullptr;
    QPushButton* calcola_ = nullptr;
    QCheckBox* anteprima_ = nullptr;
};
