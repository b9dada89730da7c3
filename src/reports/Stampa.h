#pragma once

#include <QDialog>
#include <memory>

class Connessione;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

// "Stampa Elenco prodotti per...": prints the lists of products (out of stock, running out,
// all, in stock, of one supplier and size), the total pieces per supplier of a season and
// year, and the list of sizes, through the product-list report engine and its preview.
class Stampa : public QDialog {
    Q_OBJECT
public:
    enum Opzione {
        NessunaGiacenza,
        InEsaurimento,
        ElencoCompleto,
        PresentiInMagazzino,
        ElencoPerNumeroTaglia,
        TotalePezzi,
        ElencoNumeriTaglie,
    };

    // Deletes the program folder's "*.tmp" files and fills the lists and the year; throws
    // Errore when Archivio.mdb cannot be opened.
    explicit Stampa(QWidget* parent = nullptr);
    ~Stampa() override;

    // "Stampa": prints the chosen list.
    void StampaElencoProdotti();

    // The window's start-up work without the window, for summary printing when no
    // product-list window has been loaded since: deletes the "*.tmp" files once.
    static void caricaSenzaMostrare();
    // The name the next print copies its template to: "~temp0.tmp", "~temp01.tmp", ...
    static QString prossimoTemporaneo();

    Opzione opzione() const;
    void scegli(Opzione o);

protected:
    bool event(QEvent* evento) override;

private:
    void opzioneCliccata(Opzione o);
    // The hidden supplier code box follows the chosen surname.
    void aggiornaCodiceFornitore();
    void cambiaAnno(int passo);

    std::unique_ptr<Connessione> archivio_;
    QList<QRadioButton*> opzioni_;
    QComboBox* fornitore_ = nullptr;
    QComboBox* taglia_ = nullptr;
    QComboBox* stagione_ = nullptr;
    QLineEdit* anno_ = nullptr;
    QToolButton* annoSu_ = nullptr;
    QToolButton* annoGiu_ = nullptr;
    QLineEdit* codiceFornitore_ = nullptr;
    QCheckBox* anteprima_ = nullptr;
};
