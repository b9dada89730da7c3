#pragma once

#include <QHash>
#include <QString>
#include <memory>

#include "widgets/FinestraDati.h"

class Connessione;
class ElenchiAzienda;
class Legame;
class QAction;
class QLineEdit;
class QPushButton;
class RecordSet;

// "Gestione Dati Società...": the shop's own data (the one record of Societa) beside the six
// lists that feed the rest of the program, and the choice of the logo the main window shows.
// One write protection governs the company fields and, from its first use, the lists.
class AAAzienda : public FinestraDati {
    Q_OBJECT
public:
    // Opens its own connection to Archivio.mdb; throws Errore when it cannot.
    explicit AAAzienda(QWidget* parent = nullptr);
    ~AAAzienda() override;

    // Either protection button: fields and lists follow the pressed one.
    void Protezione();
    bool protetto() const;
    // Asks for a picture and makes it the shop's logo, behind the main window.
    void SceltaLogo();

    ElenchiAzienda* elenchi() const { return elenchi_; }

protected:
    void attivata() override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void creaBarra();
    QWidget* creaAnagrafica();
    void bloccaCampi(bool bloccati);
    // Writes the picture's bytes as the program folder's "logo", whole or not at all.
    bool copiaLogo(const QString& origine);

    std::unique_ptr<Connessione> archivio_;
    std::unique_ptr<RecordSet> societa_;
    std::unique_ptr<Legame> legame_;
    QHash<QString, QLineEdit*> campi_;  // by field of Societa
    QLineEdit* ragioneSociale_ = nullptr;
    QPushButton* logo_ = nullptr;
    ElenchiAzienda* elenchi_ = nullptr;
    QAction* proteggi_ = nullptr;
    QAction* sproteggi_ = nullptr;
};
