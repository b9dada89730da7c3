#pragma once

#include <QDialog>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

class Connessione;
class QLineEdit;
class QTableWidget;
class QToolButton;

// The supplier chooser: a grid of suppliers filtered by the beginning of the surname and/or
// of the second name field as the user types. A confirmed double-click on a row chooses
// that supplier; the caller reads its code once the chooser has closed.
class RicercaCliente : public QDialog {
    Q_OBJECT
public:
    // Opens its own connection to Archivio.mdb; throws Errore when it cannot.
    explicit RicercaCliente(QWidget* parent = nullptr);
    ~RicercaCliente() override;

    // The chosen supplier's code as the grid shows it; empty when none was chosen.
    QString codiceScelto() const { return scelto_; }

    // Runs the search for the two filter boxes.
    void QuerySQL();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    // The header only: nine columns and their widths.
    void Griglia();
    void doppioClic(int riga);

    std::unique_ptr<Connessione> archivio_;
    QTableWidget* griglia_ = nullptr;
    QLineEdit* cognome_ = nullptr;
    QLineEdit* nome_ = nullptr;
    QToolButton* chiudi_ = nullptr;
    // The filters of the last search run: surname and second name.
    std::optional<std::pair<QString, QString>> ultima_;
    QString scelto_;
    bool attivato_ = false;
};
