#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

class QLineEdit;

// "Visualizzazione dati fornitore...": one supplier's data, read only. The caller sets the
// supplier code before showing it.
class AAVisIncar : public QDialog {
    Q_OBJECT
public:
    explicit AAVisIncar(QWidget* parent = nullptr);

    // The code of the supplier to show: a text holding a whole number.
    void impostaCodice(const QString& codice) { codice_ = codice; }

protected:
    void showEvent(QShowEvent* evento) override;

private:
    // First activation: reads the supplier and fills the fields; an unknown code leaves them
    // empty.
    void carica();

    QString codice_;
    QHash<QString, QLineEdit*> campi_;  // by field of Incaricati
    bool attivato_ = false;
};
