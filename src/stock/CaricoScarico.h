#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/Denaro.h"
#include "data/Connessione.h"
#include "stock/PannelliProdotto.h"

class AreaScorrevole;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class LettoreSeriale;
class ListaCorrente;

// Goods in and goods out at the counter: a code is scanned or typed, the product shown, and
// each piece confirmed changes its stock by one and appends one movement. The window knows
// its mode only from its caption: "CARICO PRODOTTI" loads, any other caption unloads.
class CaricoScarico : public QDialog {
    Q_OBJECT
public:
    // Opens its own connections to both database files; throws Errore when Archivio.mdb
    // cannot be opened. A missing or damaged Foto.mdb only means no photos.
    explicit CaricoScarico(QWidget* parent = nullptr);
    ~CaricoScarico() override;

    bool caricamento() const;

    // Key-down in the code box, for every key: refuses a code that is not a number, and on
    // Enter looks the product up, shows it and moves on to the next box.
    void CercaProdotto(int tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier);
    // Enter in "Abbuono": records every piece of the product looked up, all in one
    // transaction, then clears the entry.
    void EseguiMovimento();
    // Empties the entry and the product panels and puts the focus back on the code box.
    void PulisciScheda();
    // A code from the serial barcode reader: typed into the code box and confirmed. While
    // the window is busy (a message on screen, pieces being recorded) codes wait, at most
    // kMassimoInAttesa of them, and noise is counted and told once afterwards.
    void LeggiCodiceDaPorta(const QString& codice);
    static constexpr int kMassimoInAttesa = 20;
    // "Etichette dei pezzi caricati" (loading only): closes the window and hands the label
    // sheet one label for each piece loaded since it opened and not handed over yet.
    void EtichettePezziCaricati();
    // "Annulla ultima vendita" (unloading only): after a question, takes the newest sale of
    // the running list back, all its pieces, in one transaction: their movements go, the stock
    // comes back, and their lines leave the list and its total.
    void AnnullaUltimaVendita();

    // The product looked up, if any.
    const std::optional<DatiProdotto>& prodotto() const { return prodotto_; }
    LettoreSeriale* lettore() const { return lettore_; }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void changeEvent(QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void done(int risultato) override;

private:
    // Counts the routines running, so that codes from the reader wait while a question is
    // open or pieces are being recorded.
    class Occupato;

    // A sale of the running list that can still be taken back: its product, the keys of its
    // movements and the lines it put on the list (one a piece).
    struct Vendita {
        qint64 codice = 0;
        QList<qint64> movimenti;
        QString descrizione;
        Denaro riga;
    };

    void creaControlli();
    // The band, its heading and the commands of the mode the caption gives.
    void aggiornaModo();
    void aggiornaComandi();
    std::optional<DatiProdotto> cerca(const QString& testo, bool perFornitore);
    QByteArray leggiFoto(qint64 codice);
    void invioInPezzi();
    void invioInSconto();
    // A value of the entry that cannot be recorded: says why and goes back to its box.
    void rifiuta(QLineEdit* casella, const QString& testo);
    void dimenticaProdotto();
    void avviaLettore();
    void segnalaLettore(const QString& messaggio);
    void rigaScartata();
    bool codiciDaSmaltire() const;
    void smaltisciCodici();
    // A code from the reader, into the code box and looked up as if typed with Enter.
    void mettiInCasella(const QString& codice);

    std::unique_ptr<Connessione> archivio_;
    std::unique_ptr<Connessione> foto_;

    QRadioButton* perCodice_ = nullptr;
    QRadioButton* perFornitore_ = nullptr;
    QLineEdit* codice_ = nullptr;
    QToolButton* pulisci_ = nullptr;
    QCheckBox* abilitaPezzi_ = nullptr;
    QLineEdit* pezzi_ = nullptr;
    QLineEdit* sconto_ = nullptr;
    QLineEdit* abbuono_ = nullptr;
    QPushButton* annulla_ = nullptr;
    QAction* etichette_ = nullptr;
    QAction* annullaVendita_ = nullptr;
    QWidget* fascia_ = nullptr;
    QLabel* titoloModo_ = nullptr;
    QLabel* spiegazioneModo_ = nullptr;
    PannelliProdotto* pannelli_ = nullptr;
    ListaCorrente* lista_ = nullptr;
    AreaScorrevole* scorrimento_ = nullptr;
    LettoreSeriale* lettore_ = nullptr;

    std::optional<DatiProdotto> prodotto_;
    // Loading: a code for each piece loaded and not handed to the label sheet yet.
    QList<qint64> caricati_;
    // Unloading: the sales of the running list, the newest last.
    QList<Vendita> vendite_;
    int occupato_ = 0;
    QStringList codiciInAttesa_;
    int codiciNonValidi_ = 0;
    int codiciPersi_ = 0;
    bool erratoSegnalato_ = false;
    bool lettoreAvviato_ = false;
    bool misureFissate_ = false;  // panels held at the size of the first layout
    bool lettoreSegnalato_ = false;
};
