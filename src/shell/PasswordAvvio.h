#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The start-up password window: two tries, and closing it without the right password
// ends the program.
class PasswordAvvio : public QDialog {
    Q_OBJECT
public:
    explicit PasswordAvvio(QWidget* parent = nullptr);

    // The start-up gate: opens the window modally when "OnPassword" is "1" and a password
    // is stored. False when the program must end.
    static bool Controlla(QWidget* parent = nullptr);

    // True once the right password was given and the window closed.
    bool superato() const { return superato_; }

protected:
    void changeEvent(QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void reject() override;

private:
    void OK_Click();
    bool giusta() const;
    // Ends the window refusing the start: no message.
    void termina();

    QLabel* immagine_ = nullptr;
    QLineEdit* Text1_ = nullptr;
    QPushButton* OK_ = nullptr;
    bool superato_ = false;
    bool finito_ = false;
};
