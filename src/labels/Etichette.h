#pragma once

#include <QImage>
#include <QWidget>
#include <memory>
#include <optional>

#include "labels/DisegnoEtichetta.h"
#include "widgets/FinestraDati.h"

class Connessione;
class FoglioEtichette;
class OpzioniEtichette;
class PannelliEtichetta;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class RicercaEtichette;
class SuperficieEtichetta;

// The label window: one printer sheet of 4 x 11 Code 39 labels composed by scanning or
// typing a product's code (or picking it from a filtered list) and double-clicking the cells
// that shall carry its label; then printed, with the label settings kept in the settings
// store. The sheet lives only in the window.
class Etichette : public FinestraDati {
    Q_OBJECT
public:
    // Opens its own connections; throws Errore when Archivio.mdb cannot be opened. A missing
    // or damaged Foto.mdb only means no photos.
    explicit Etichette(QWidget* parent = nullptr);
    ~Etichette() override;

    // A key pressed in the code box, before it takes effect: beeps while the box does not
    // hold five characters, refuses a code that is not a number, and on Enter brings the
    // product up.
    void TastoCodice(int tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier);
    // One label image for a cell on a surface; also shows the cell's product in the panels.
    // False when the code names no product: the surface is left as it was.
    bool DrawBarcode(const QString& cella, SuperficieEtichetta* superficie);
    // "STAMPA CODICE A BARRE": prints the sheet on the printer the user chooses.
    void StampaEtichette();
    // "OPZIONI": the label settings panel over the window.
    void MostraOpzioniEtichette();
    // "USCITA": the main commands on again, and the window closes.
    void ChiudiEtichette();
    // "...": the product search panel and its grid at the bottom of the window.
    void ApriRicerca();
    // The labels other windows handed over (widgets/EtichetteInAttesa.h), one for each code,
    // into the next free cells; the codes that cannot be placed are told.
    void prendiEtichetteInAttesa();

    FoglioEtichette* foglio() const { return foglio_; }
    PannelliEtichetta* pannelli() const { return pannelli_; }
    SuperficieEtichetta* anteprima() const { return anteprima_; }
    SuperficieEtichetta* superficieStampa(int colonna) const { return stampa_[colonna]; }
    RicercaEtichette* ricerca() const { return ricerca_; }
    OpzioniEtichette* opzioni() const { return opzioni_; }
    QLineEdit* codice() const { return codice_; }
    // How the next label is drawn: the font and increment of the settings, the content and
    // size mark the options select.
    AspettoEtichetta aspetto() const;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void Uscita() override { ChiudiEtichette(); }

private:
    void creaControlli();
    QWidget* creaOpzioniEtichetta();
    // Looks the code up and shows it, or empties the box and the panels (with the warning
    // when avvisa). True when found.
    bool mostraProdotto(const QString& testo, bool avvisa);
    void dimentica();
    // The texts of a cell's label, with its product shown in the panels; nullopt when the
    // code names no product.
    std::optional<TestiEtichetta> testiCella(const QString& cella);
    void selezionaCella(int colonna, int riga, bool avvisa = true);
    void doppioClickCella(int colonna, int riga);
    void prodottoScelto(qint64 codice);
    void posizionaPannelli();

    std::unique_ptr<Connessione> archivio_;
    std::unique_ptr<Connessione> foto_;

    FoglioEtichette* foglio_ = nullptr;
    QLineEdit* codice_ = nullptr;
    QToolButton* cerca_ = nullptr;
    QFrame* cornice_ = nullptr;
    SuperficieEtichetta* anteprima_ = nullptr;
    PannelliEtichetta* pannelli_ = nullptr;
    RicercaEtichette* ricerca_ = nullptr;
    OpzioniEtichette* opzioni_ = nullptr;
    QRadioButton* soloNome_ = nullptr;
    QRadioButton* soloFornitore_ = nullptr;
    QRadioButton* entrambi_ = nullptr;
    QRadioButton* cerchio_ = nullptr;
    QRadioButton* rettangolo_ = nullptr;
    QRadioButton* senzaContorno_ = nullptr;
    SuperficieEtichetta* stampa_[4] = {};
    // Painted over a column's surface for an empty cell.
    QImage bianca_;
    bool stampaInCorso_ = false;
    // Printed, and not changed since.
    bool stampato_ = false;
};
