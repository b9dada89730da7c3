#pragma once

#include <QPointer>
#include <memory>

#include "core/Denaro.h"
#include "widgets/FinestraDati.h"

class BarraProdotto;
class CampiProdotto;
class Connessione;
class Errore;
class FotoProdotto;
class GriglieCaricoScarico;
class Legame;
class MemoriaProdotto;
class QAction;
class QLabel;
class RecordSet;
class Serch;
class Transazione;

// The product card: the shop's articles one at a time, in the order of the products table,
// with insertion (and the automatic loading of the new product's pieces), deletion, keyword
// search and the choice of the supplier; it hosts the product's photo, the copy-and-paste
// memory and the product's movement grids. Edits are stored when the card moves to another
// product, reloads or closes.
class Chiavi : public FinestraDati {
    Q_OBJECT
public:
    // "NUMERO PEZZI" holds five digits at most; a new product's pieces are 0 to this.
    static constexpr qint64 kMassimoPezzi = 99999;

    // Opens its own connections to both database files; throws Errore when it cannot.
    explicit Chiavi(QWidget* parent = nullptr);
    ~Chiavi() override;

    // The card as the main window opens it; nullptr, after telling the user why, when the
    // database files cannot be opened.
    static Chiavi* crea();

    // What the keyword search works on: the product record set, the position label, the
    // side views and the top bar.
    RecordSet& prodotti() { return *prodotti_; }
    bool inInserimento() const { return inserimento_; }
    void mostraPosizione(int posizione);
    // Brings the photo and the movement grids up to the product in the code box. Throws.
    void aggiornadatiprodotto();
    void focusBarra();

protected:
    void attivata() override;
    void closeEvent(QCloseEvent* evento) override;
    void Uscita() override;

private:
    void creaBarre();

    // Top bar: navigation and commands.
    void Primo();
    void Precedente();
    void Successivo();
    void Ultimo();
    void Inserisci();
    void Conferma();
    void AnnullaInserimento();
    void Elimina();
    void Ricerca();
    // "Crea serie": the current product in more sizes and colours, with their pieces, and
    // their labels offered.
    void CreaSerie();
    // Supplier buttons ":::::" and "i".
    void SceltaFornitore();
    void SchedaFornitore();
    // The supplier's name beside the code in "CODICE FORNITORE", at every move and edit.
    void mostraNomeFornitore(const QString& codice);

    // The auto-load: the new product's pieces loaded, one "Carico" movement each, inside the
    // transaction that stores the product. Throws Errore.
    void Aggiornaoperazioni(const Transazione& t, qint64 codice, qint64 pezzi,
                            Denaro prezzoAcquisto);
    void AggiornaGriglieCaricoScarico();

    void statoInserimento(bool attivo);
    void aggiornaEtichette();
    void erroreDati(const Errore& e);
    void pezziVuotiAZero();
    qint64 codiceNellaCasella() const;

    std::unique_ptr<Connessione> archivio_;
    std::unique_ptr<Connessione> fotoDb_;
    std::unique_ptr<RecordSet> prodotti_;
    std::unique_ptr<Legame> legame_;

    CampiProdotto* campi_ = nullptr;
    FotoProdotto* foto_ = nullptr;
    MemoriaProdotto* memoria_ = nullptr;
    GriglieCaricoScarico* griglie_ = nullptr;
    QPointer<Serch> serch_;

    BarraProdotto* barra_ = nullptr;
    QLabel* etichettaRecord_ = nullptr;
    QAction* uscita_ = nullptr;
    QAction* stampa_ = nullptr;

    bool inserimento_ = false;
    bool attivato_ = false;
    bool etichetteConsegnate_ = false;
};
