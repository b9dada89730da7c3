#pragma once

#include <QHash>
#include <QString>
#include <memory>

#include "widgets/FinestraDati.h"

class Connessione;
class ControlloCartelle;
class Legame;
class ListaFornitori;
class QAction;
class QLineEdit;
class QPushButton;
class RecordSet;
class RicercaFornitori;

// "Gestioni Dati Fornitori...": the supplier registry. One supplier ("cartella") at a time in
// surname order, with its own position and total counters, adding, deleting, a search by a
// piece of the surname, a list of every supplier, the dialer and the fiscal code calculator.
// Write-protected while browsing unless the user switches the protection off.
class AAClienti : public FinestraDati {
    Q_OBJECT
public:
    // Opens its own connection to Archivio.mdb; throws Errore when it cannot.
    explicit AAClienti(QWidget* parent = nullptr);
    ~AAClienti() override;

    // Navigation: "<<", "<", ">", ">>" and Enter in the position box.
    void Primo();
    void Precedente();
    void Successivo();
    void Ultimo();
    void VaiAPosizione();

    // The toolbar's actions.
    void Aggiungi();
    void Conferma();
    void Annulla();
    void Elimina();
    void Lista();
    // Either protection button: fields follow the pressed one.
    void Protezione();

    // The buttons beside the telephone and the fiscal code.
    void Chiama();
    void GeneraCodiceFiscale();

    bool protetto() const;
    bool inAggiunta() const { return aggiunta_; }

protected:
    void attivata() override;
    void closeEvent(QCloseEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void creaBarra();
    QWidget* creaScheda();

    // The counters: the current record's 1-based position and the record count.
    void mostraPosizione();
    void mostraContatori();
    // Fields locked and grey, or open.
    void bloccaCampi(bool bloccati);
    // The buttons of browsing (true) or of adding (false).
    void statoPulsanti(bool navigazione);
    // Hands the typed values to the record; true when the new record has anything in it.
    bool nuovoConDati() const;
    // Where the list lies over the card.
    QRect spazioLista() const;
    void mostraCodice();

    std::unique_ptr<Connessione> archivio_;
    std::unique_ptr<RecordSet> fornitori_;
    std::unique_ptr<Legame> legame_;

    QHash<QString, QLineEdit*> campi_;  // by field of Incaricati
    QLineEdit* codice_ = nullptr;
    QPushButton* chiama_ = nullptr;
    QPushButton* generazione_ = nullptr;

    ControlloCartelle* navigazione_ = nullptr;

    RicercaFornitori* ricerca_ = nullptr;
    ListaFornitori* lista_ = nullptr;

    QAction* aggiungi_ = nullptr;
    QAction* conferma_ = nullptr;
    QAction* annulla_ = nullptr;
    QAction* elimina_ = nullptr;
    QAction* cerca_ = nullptr;
    QAction* proteggi_ = nullptr;
    QAction* sproteggi_ = nullptr;
    QAction* mostraLista_ = nullptr;

    bool aggiunta_ = false;
    bool attivato_ = false;
};
