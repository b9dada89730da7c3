#include "catalogue/Chiavi.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "catalogue/BarraProdotto.h"
#include "catalogue/CampiProdotto.h"
#include "catalogue/CreaSerie.h"
#include "catalogue/FotoProdotto.h"
#include "catalogue/GriglieCaricoScarico.h"
#include "catalogue/MemoriaProdotto.h"
#include "catalogue/Serch.h"
#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Formato.h"
#include "core/Impostazioni.h"
#include "core/Interaction.h"
#include "data/Connessione.h"
#include "data/Fornitori.h"
#include "data/Movimenti.h"
#include "data/Prodotti.h"
#include "data/RecordSet.h"
#include "registry/AAVisIncar.h"
#include "registry/RicercaCliente.h"
#include "widgets/EtichetteInAttesa.h"
#include "widgets/Legame.h"
#include "widgets/Ospite.h"

Chiavi::Chiavi(QWidget* parent)
    : FinestraDati(QStringLiteral("Chiavi"), QStringLiteral("Gestione Prodotti..."), parent,
                   QStringLiteral("Stampa Codice a Barre")) {
    GiaAttivato = false;

    archivio_ = std::make_unique<Connessione>(Archivio());
    fotoDb_ = std::make_unique<Connessione>(FotoArchivio());
    prodotti_ = std::make_unique<RecordSet>(*archivio_);
    prodotti_->erroreDati = [this](const Errore& e) { erroreDati(e); };

    campi_ = new CampiProdotto(this);
    // Before the binding hands the edits over.
    connect(prodotti_.get(), &RecordSet::primaDiSpostare, this, &Chiavi::pezziVuotiAZero);
    legame_ = std::make_unique<Legame>(prodotti_.get());
    foto_ = new FotoProdotto(*fotoDb_, this);
    memoria_ = new MemoriaProdotto(this);
    griglie_ = new GriglieCaricoScarico(*archivio_, this);
    etichettaRecord_ = new QLabel(QStringLiteral("Record: 0"), this);
    etichettaRecord_->setObjectName(QStringLiteral("Data1"));
    etichettaRecord_->setAccessibleName(QStringLiteral("Record: "));
    etichettaRecord_->setFrameShape(QFrame::Panel);
    etichettaRecord_->setFrameShadow(QFrame::Sunken);

    creaBarre();

    auto* sinistra = new QVBoxLayout;
    sinistra->addWidget(campi_, 1);
    sinistra->addWidget(griglie_);
    auto* destra = new QVBoxLayout;
    destra->addWidget(foto_, 1);
    destra->addWidget(memoria_);
    auto* corpo = new QHBoxLayout;
    corpo->addLayout(sinistra, 3);
    corpo->addLayout(destra, 1);
    QVBoxLayout* v = FinestraDati::corpo();
    v->addLayout(corpo, 1);
    auto* piede = new QHBoxLayout;
    piede->addWidget(etichettaRecord_);
    piede->addStretch(1);
    v->addLayout(piede);

    campi_->caricaListe(*archivio_);
    campi_->lega(*legame_);
    memoria_->collega(campi_->campiMemoria());
    connect(campi_->sceltaFornitore, &QPushButton::clicked, this, &Chiavi::SceltaFornitore);
    connect(campi_->schedaFornitore, &QPushButton::clicked, this, &Chiavi::SchedaFornitore);
    // The binding writes the code at every move: an unchanged code asks nothing.
    connect(campi_->fornitore, &QLineEdit::textChanged, this, &Chiavi::mostraNomeFornitore);
    connect(foto_, &FotoProdotto::finito, this, [this] { campi_->categoria->setFocus(); });
    connect(prodotti_.get(), &RecordSet::spostato, this, [this] {
        etichettaRecord_->setText(QStringLiteral("Record: ") +
                                  QString::number(prodotti_->posizione() + 1));
        // A size of its own, as wide as the widest number shown so far (the last record's, at
        // the first activation): a new number repaints the label alone instead of asking every
        // layout up to the main window to be worked out again.
        if (etichettaRecord_->size() != etichettaRecord_->sizeHint())
            etichettaRecord_->setFixedSize(etichettaRecord_->sizeHint());
    });

    apriProdotti(*prodotti_);
    statoInserimento(false);
    aggiornaEtichette();
}

Chiavi::~Chiavi() {
    if (serch_) serch_->deleteLater();
    // The grids' queries go before the connection they run on.
    griglie_->chiudi();
}

Chiavi* Chiavi::crea() {
    try {
        return new Chiavi;
    } catch (const Errore& e) {
        SegnalaErrore(e, finestraPrincipale());
        return nullptr;
    }
}

void Chiavi::creaBarre() {
    QVBoxLayout* v = FinestraDati::corpo();
    v->setContentsMargins(twip(120), 0, twip(120), twip(60));
    barraStrumenti()->setObjectName(QStringLiteral("BarraScheda"));
    uscita_ = azioneUscita();
    // "Stampa Codice a Barre" will bring up the label window on this product; until that
    // window exists the tool has nothing to do.
    stampa_ = azioneStampa();

    barra_ = new BarraProdotto(this);
    connect(barra_, &BarraProdotto::primo, this, &Chiavi::Primo);
    connect(barra_, &BarraProdotto::precedente, this, &Chiavi::Precedente);
    connect(barra_, &BarraProdotto::successivo, this, &Chiavi::Successivo);
    connect(barra_, &BarraProdotto::ultimo, this, &Chiavi::Ultimo);
    connect(barra_, &BarraProdotto::inserisci, this, &Chiavi::Inserisci);
    connect(barra_, &BarraProdotto::elimina, this, &Chiavi::Elimina);
    connect(barra_, &BarraProdotto::ricerca, this, &Chiavi::Ricerca);
    connect(barra_, &BarraProdotto::creaSerie, this, &Chiavi::CreaSerie);
    connect(barra_, &BarraProdotto::conferma, this, &Chiavi::Conferma);
    connect(barra_, &BarraProdotto::annulla, this, &Chiavi::AnnullaInserimento);
    v->addWidget(barra_);
}

// First activation after loading (guarded by GiaAttivato).
void Chiavi::attivata() {
    // The label sheet opened over the card switches the commands on as it closes: while the
    // card is open they stay off.
    if (etichetteConsegnate_) DisabilitaComandi();
    if (GiaAttivato || attivato_) return;
    GiaAttivato = true;
    attivato_ = true;
    try {
        DisabilitaComandi();
        if (prodotti_->conteggio() > 0) {
            // Last, then first: the count is exact.
            Ultimo();
            Primo();
        } else {
            aggiornaEtichette();
        }
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
}

void Chiavi::closeEvent(QCloseEvent* evento) {
    // A new product is confirmed or cancelled, never left half-made.
    if (inserimento_) {
        evento->ignore();
        return;
    }
    // The pending edit is stored before the card goes; when it cannot be, the card stays
    // open with the edit still on screen.
    try {
        pezziVuotiAZero();
        legame_->consegna();
        if (prodotti_->inModifica()) prodotti_->aggiorna();
    } catch (const Errore& e) {
        erroreDati(e);
        evento->ignore();
        return;
    }
    prodotti_->chiudi();
    foto_->chiudi();
    if (serch_) serch_->close();
    FinestraDati::closeEvent(evento);
}

void Chiavi::Uscita() {
    if (inserimento_) return;
    chiudi();
}

// ---------------------------------------------------------------- labels and side views

void Chiavi::aggiornaEtichette() {
    mostraPosizione(prodotti_->posizione() + 1);
    barra_->mostraConteggio(prodotti_->conteggio());
}

void Chiavi::mostraPosizione(int posizione) {
    barra_->mostraPosizione(posizione);
}

void Chiavi::focusBarra() {
    barra_->setFocus();
}

void Chiavi::pezziVuotiAZero() {
    // An emptied "NUMERO PEZZI" means no pieces: the stock figure never goes without a value.
    if (campi_->pezzi->isModified() && campi_->pezzi->text().trimmed().isEmpty())
        campi_->pezzi->setText(QStringLiteral("0"));
}

qint64 Chiavi::codiceNellaCasella() const {
    return Formato::leggiIntero(campi_->codice->text().trimmed()).value_or(0);
}

void Chiavi::aggiornadatiprodotto() {
    foto_->seleziona(codiceNellaCasella());
    AggiornaGriglieCaricoScarico();
}

void Chiavi::AggiornaGriglieCaricoScarico() {
    // What is waiting runs first (the fields just shown get painted); the user's own input
    // waits, so that no other command runs in the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    griglie_->aggiorna(codiceNellaCasella());
}

void Chiavi::erroreDati(const Errore& e) {
    const QString testo =
        e.descrizione().isEmpty() ? DescrizioneErrore(e.numero()) : e.descrizione();
    messaggio(QStringLiteral("Data error event hit err:") + testo, MsgIcon::None, MsgButtons::Ok,
              this);
}

// ---------------------------------------------------------------- navigation

void Chiavi::Primo() {
    try {
        if (prodotti_->conteggio() > 0) {
            prodotti_->primo();
        } else {
            apriProdotti(*prodotti_);
        }
        aggiornaEtichette();
        aggiornadatiprodotto();
        focusBarra();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
}

void Chiavi::Precedente() {
    if (prodotti_->conteggio() == 0) return focusBarra();
    if (prodotti_->posizione() <= 0) return Primo();
    try {
        prodotti_->precedente();
        aggiornaEtichette();
        aggiornadatiprodotto();
        focusBarra();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
}

void Chiavi::Successivo() {
    if (prodotti_->conteggio() == 0) return focusBarra();
    if (prodotti_->posizione() + 1 >= prodotti_->conteggio()) return Ultimo();
    try {
        prodotti_->successivo();
        aggiornaEtichette();
        aggiornadatiprodotto();
        focusBarra();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
}

void Chiavi::Ultimo() {
    if (prodotti_->conteggio() == 0) return focusBarra();
    try {
        prodotti_->ultimo();
        aggiornaEtichette();
        aggiornadatiprodotto();
        focusBarra();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
}

// ---------------------------------------------------------------- insertion

void Chiavi::statoInserimento(bool attivo) {
    inserimento_ = attivo;
    barra_->inserimento(attivo);
    uscita_->setEnabled(!attivo);
}

void Chiavi::Inserisci() {
    if (LeggiTesto(QStringLiteral("Aggiungi")) == QStringLiteral("1") &&
        ui().message(this, MsgIcon::Question, titoloApplicazione(),
                     QStringLiteral("Si desidera aggiungere una nuova cartella all'archivio ?"),
                     MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        if (prodotti_->conteggio() != 0) {
            Ultimo();  // also stores the current product's edits
            // An edit that could not be stored has been told once; the card stays on it.
            if (prodotti_->inModifica()) return;
        }
        prodotti_->aggiungiNuovo();
        if (!prodotti_->nuovoRecord()) return;  // the pending edit could not be stored
        statoInserimento(true);
        // The code box shows the counter the new product will get.
        foto_->seleziona(codiceNellaCasella());
        AggiornaGriglieCaricoScarico();
        focusBarra();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
}

void Chiavi::Conferma() {
    if (campi_->codice->text().trimmed().isEmpty()) {
        ui().message(this, MsgIcon::Error, titoloApplicazione(),
                     QStringLiteral("Attenzione, i campi CODICE, N. PEZZI, PREZZO e ? non possono "
                                    "contenere valori nulli."),
                     MsgButtons::Ok);
        return;
    }
    // Nothing is written unless every field can be stored as typed: the card stays in
    // insertion with what was typed, so that the value can be put right.
    const QString testoPezzi = campi_->pezzi->text().trimmed();
    const std::optional<qint64> numeroPezzi =
        testoPezzi.isEmpty() ? std::optional<qint64>(0) : Formato::leggiIntero(testoPezzi);
    if (!numeroPezzi || *numeroPezzi < 0 || *numeroPezzi > kMassimoPezzi) {
        ui().message(this, MsgIcon::Exclamation, titoloApplicazione(),
                     QStringLiteral("Il campo NUMERO PEZZI deve contenere un numero intero da 0 a "
                                    "%1. Il prodotto non è stato inserito.")
                         .arg(kMassimoPezzi),
                     MsgButtons::Ok);
        campi_->pezzi->setFocus();
        campi_->pezzi->selectAll();
        return;
    }
    if (QWidget* campo = legame_->primoNonValido()) {
        ui().message(this, MsgIcon::Exclamation, titoloApplicazione(),
                     QStringLiteral("Il valore del campo %1 non è valido. Il prodotto non è stato "
                                    "inserito: correggere il valore e confermare di nuovo.")
                         .arg(campo->accessibleName().trimmed()),
                     MsgButtons::Ok);
        campo->setFocus();
        return;
    }

    // What the user typed, to put back should the store fail.
    QList<QPair<QWidget*, QString>> digitato;
    for (QWidget* w : campi_->tutti())
        if (w != campi_->codice) digitato.append({w, CampiProdotto::testo(w)});
    // The auto-load: the pieces typed, each loaded at the purchase price typed.
    const qint64 pezzi = *numeroPezzi;
    const Denaro prezzoAcquisto =
        Formato::leggiEuro(campi_->prezzoAcquisto->text()).value_or(Denaro());

    // The new product and the movements of its pieces are stored together or not at all.
    try {
        Transazione t(*archivio_);
        pezziVuotiAZero();
        legame_->consegna();  // the edits on screen go to the record
        // The product starts empty and its pieces come in with their movements.
        if (pezzi >= 1) prodotti_->imposta(QStringLiteral("pezzi"), 0);
        prodotti_->aggiorna();
        Aggiornaoperazioni(t, prodotti_->intero(QStringLiteral("codice")), pezzi, prezzoAcquisto);
        t.conferma();
    } catch (const Errore& e) {
        if (!prodotti_->nuovoRecord()) {
            // The record set took the product the database has just given back: start the
            // new product again, as it was typed.
            try {
                prodotti_->ricarica();
                prodotti_->ultimo();
                prodotti_->aggiungiNuovo();
                for (const auto& [w, testo] : digitato) CampiProdotto::imposta(w, testo);
            } catch (const Errore&) {
                statoInserimento(false);
            }
        }
        SegnalaErrore(e, this);
        return;
    }
    statoInserimento(false);
    // Shows the new product, the last one, with the count made exact.
    Primo();
    Ultimo();
}

void Chiavi::Aggiornaoperazioni(const Transazione& t, qint64 codice, qint64 pezzi,
                                Denaro prezzoAcquisto) {
    registraPezzi(t, codice, Pezzi{TipoMovimento::Carico, pezzi, prezzoAcquisto});
}

void Chiavi::AnnullaInserimento() {
    const qint64 codice = codiceNellaCasella();
    prodotti_->annullaModifica();
    statoInserimento(false);
    try {
        foto_->scarta(codice);
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
    Primo();
    Ultimo();
}

// ---------------------------------------------------------------- other commands

void Chiavi::Elimina() {
    if (prodotti_->conteggio() == 0) return focusBarra();
    if (LeggiTesto(QStringLiteral("Elimina")) == QStringLiteral("1")) {
        if (ui().message(this, MsgIcon::Question, titoloApplicazione(),
                         QStringLiteral("Si desidera realmente cancellare la cartella corrente ?"),
                         MsgButtons::YesNo) != MsgResult::Yes)
            return;
        campi_->codiceProdFornitore->setFocus();
    }
    try {
        // The product's movements and photo stay.
        prodotti_->elimina();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
        return;
    }
    Primo();
    Ultimo();
    focusBarra();
}

void Chiavi::Ricerca() {
    if (prodotti_->conteggio() == 0) return;
    if (!serch_) {
        QWidget* proprietario = finestraPrincipale();
        serch_ = new Serch(this, proprietario ? proprietario : window());
    }
    serch_->show();
    serch_->raise();
    serch_->activateWindow();
}

void Chiavi::CreaSerie() {
    if (prodotti_->conteggio() == 0 || inserimento_) return focusBarra();
    // The run copies the product as stored: what the card shows is stored first.
    pezziVuotiAZero();
    if (QWidget* campo = legame_->primoNonValido()) {
        ui().message(this, MsgIcon::Exclamation, titoloApplicazione(),
                     QStringLiteral("Il valore del campo %1 non è valido: correggerlo prima di "
                                    "creare la serie.")
                         .arg(campo->accessibleName().trimmed()),
                     MsgButtons::Ok);
        campo->setFocus();
        return;
    }
    QList<qint64> codici, etichette;
    try {
        legame_->consegna();
        if (prodotti_->inModifica()) prodotti_->aggiorna();
        ::CreaSerie serie(*archivio_, prodotti_->intero(QStringLiteral("codice")), window());
        if (serie.exec() != QDialog::Accepted) return focusBarra();
        codici = serie.codici();
        etichette = serie.etichette();
        // The new products, last in the table, are browsed from the first of them.
        prodotti_->ricarica();
        prodotti_->vaiAChiave(codici.first());
        aggiornaEtichette();
        aggiornadatiprodotto();
        focusBarra();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
        return;
    }
    const QString fatti =
        codici.size() == 1
            ? QStringLiteral("È stato creato il prodotto %1").arg(Formato::codice(codici.first()))
            : QStringLiteral("Sono stati creati %1 prodotti (codici da %2 a %3)")
                  .arg(QLocale().toString(codici.size()), Formato::codice(codici.first()),
                       Formato::codice(codici.last()));
    const QString caricati =
        etichette.size() == 1
            ? QStringLiteral(" e caricato 1 pezzo.")
            : QStringLiteral(" e caricati %1 pezzi.").arg(QLocale().toString(etichette.size()));
    const QString domanda =
        etichette.size() == 1
            ? QStringLiteral("Si desidera mettere la sua etichetta nel foglio delle etichette?")
            : QStringLiteral("Si desidera mettere le %1 etichette nel foglio delle etichette?")
                  .arg(QLocale().toString(etichette.size()));
    if (ui().message(this, MsgIcon::Question, titoloApplicazione(),
                     fatti + caricati + QStringLiteral("\n\n") + domanda,
                     MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // The label sheet opens in front of the card, with one label a piece.
    etichetteConsegnate_ = true;
    consegnaEtichette(etichette);
}

void Chiavi::SceltaFornitore() {
    RicercaCliente scelta(window());
    if (scelta.exec() == QDialog::Accepted) campi_->fornitore->setText(scelta.codiceScelto());
}

void Chiavi::mostraNomeFornitore(const QString& testo) {
    const std::optional<qint64> codice = Formato::leggiIntero(testo.trimmed());
    QString nome;
    if (codice && *codice != 0) {
        try {
            nome = Fornitori::cognomePerCodice(*archivio_, *codice)
                       .value_or(QStringLiteral("Fornitore non in archivio"));
        } catch (const Errore&) {
            // Only an aid beside the code: the card goes on without it.
            nome = QStringLiteral("Nome del fornitore non disponibile");
        }
    }
    campi_->nomeFornitore->setText(nome);
    campi_->nomeFornitore->setCursorPosition(0);
    campi_->nomeFornitore->setToolTip(nome);
}

void Chiavi::SchedaFornitore() {
    const QString testo = campi_->fornitore->text().trimmed();
    const std::optional<qint64> codice = Formato::leggiIntero(testo);
    if (!codice || *codice == 0) {
        ui().message(this, MsgIcon::Exclamation, titoloApplicazione(),
                     QStringLiteral("Impossibile visualizzare la scheda fornitore. Codice "
                                    "fornitore non valido."),
                     MsgButtons::Ok);
        return;
    }
    AAVisIncar scheda(window());
    scheda.impostaCodice(testo);
    scheda.exec();
}
