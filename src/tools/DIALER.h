#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The modem dialer: dials a number through a modem on a serial port so that the user can talk
// on the handset that shares the line. The caller hands it the number and runs it modally.
class DIALER : public QDialog {
    Q_OBJECT
public:
    explicit DIALER(QWidget* parent = nullptr);

    void impostaNumero(const QString& numero);

    void done(int risultato) override;
    void reject() override;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void numero();
    void annulla();
    // Sends the dial command, waits for the modem's "OK" or for "Annulla", asks the user to
    // lift the handset, and hangs the modem up. The number holds only what a modem dials.
    void componi(const QString& numero);

    QLineEdit* prefisso_;
    QComboBox* porta_;
    QLabel* stato_;
    QPushButton* numero_;
    QPushButton* annulla_;
    QPushButton* esci_;
    QLabel* daComporre_;
    QLabel* avviso_;  // what of the number the modem will not dial, when anything
    bool annullato_ = false;
    bool componendo_ = false;
    bool chiudiDopo_ = false;  // the window was closed while dialling
};
