#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The configuration dialog: the user's preferences from the settings store, written back
// all together by its "OK" command, the only way to close it.
class Configurazione : public QDialog {
    Q_OBJECT
public:
    explicit Configurazione(QWidget* parent = nullptr);

    // The serial ports offered for a barcode reader: "1" to "6", the stable names of the USB
    // serial devices (the links in perNome), then the machine's other serial devices by path.
    // Any other device path can be typed into the box.
    static QStringList porteDisponibili(
        const QString& perNome = QStringLiteral("/dev/serial/by-id"));
    // The prompt of the folder browser.
    static QString testoSceltaCartella();
    // The advice the "?" buttons show.
    static QString testoAiutoPercorsi();

protected:
    void changeEvent(QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void reject() override;

private:
    QWidget* creaGenerale();
    QWidget* creaAltro();
    QCheckBox* spunta(QWidget* padre, const char* nome, const QString& caption);
    QLineEdit* cartella(QWidget* padre, const char* nome, const QString& accessibile);
    QPushButton* pulsante(QWidget* padre, const char* nome, const QString& caption,
                          const QString& accessibile);

    void primaAttivazione();
    void Riempi();
    void ScegliCartella(QLineEdit* casella);
    void ScegliPercorsoDati();
    void Aiuto();
    void OK_Click();

    QTabWidget* schede_ = nullptr;
    QCheckBox* Elimina_ = nullptr;
    QCheckBox* Aggiungi_ = nullptr;
    QCheckBox* Stampa_ = nullptr;
    QCheckBox* Uscita_ = nullptr;
    QCheckBox* About_ = nullptr;
    QCheckBox* OnPassword_ = nullptr;
    QPushButton* Password_ = nullptr;
    QComboBox* PortaCOM_ = nullptr;
    QLineEdit* PathEsterno_ = nullptr;
    QLineEdit* PathInterno_ = nullptr;
    QCheckBox* Anteprima_ = nullptr;
    QCheckBox* Copie_ = nullptr;
    QCheckBox* Orientamento_ = nullptr;
    QLineEdit* PathDatabase_ = nullptr;
    bool confermato_ = false;
};
