/*
 * Declares a password dialog that reaches its widgets and timer through plain pointers, null until
 * assigned; forward declarations are enough for those, so including this header does not bring in
 * their Qt headers.
 */
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTimer;

// Sets, changes or removes the start-up password; opened from the configuration dialog.
class CambiaPassword : public QDialog {
    Q_OBJECT
public:
    explicit CambiaPassword(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void Timer1_Timer();
    void OK_Click();
    void avvisa(const QString& testo, QLineEdit* fuoco);

    QLineEdit* Vecchia_ = nullptr;
    QLineEdit* Nuova_ = nullptr;
    QLineEdit* Conferma_ = nullptr;
    QPushButton* OK_ = nullptr;
    QPushButton* Annulla_ = nullptr;
    QTimer* Timer1_ = nullptr;
    bool mostrata_ = false;
};
