#include "registry/AAClienti.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Formato.h"
#include "core/Impostazioni.h"
#include "core/Interaction.h"
#include "data/Connessione.h"
#include "data/Fornitori.h"
#include "data/RecordSet.h"
#include "registry/ControlloCartelle.h"
#include "registry/ListaFornitori.h"
#include "registry/RicercaFornitori.h"
#include "tools/CodiceFiscale.h"
#include "tools/DIALER.h"
#include "widgets/Legame.h"
#include "widgets/Ospite.h"

namespace {

// Background of a locked field, and of the code box at all times.
const QColor kGrigio(0xE0, 0xE0, 0xE0);

// The fields the protection locks, CodiceIncaricato aside (always locked).
const char* const kCampiBloccabili[] = {"Cognome", "Nome",      "Indirizzo", "CAP",       "Sconto",
                                        "Citta",   "Provincia", "Telefono",  "IVAFiscale"};

// Builds a raised caption label; the parent given here owns it.
QLabel* pannello(const QString& testo, QWidget* parent) {
    auto* l = new QLabel(testo, parent);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    return l;
}

}  // namespace

// The order of construction matters: the connection comes before the record set that uses it, the
// record set before the binder, search and list that receive it, and legame_ before creaScheda(),
// which binds the boxes to it.
AAClienti::AAClienti(QWidget* parent)
    : FinestraDati(QStringLiteral("AAClienti"), QStringLiteral("Gestioni Dati Fornitori..."),
                   parent) {
    archivio_ = std::make_unique<Connessione>(Archivio());
    fornitori_ = std::make_unique<RecordSet>(*archivio_);
    // Errors reported through this callback, rather than thrown to a caller, are shown over this
    // window.
    fornitori_->erroreDati = [this](const Errore& e) { SegnalaErrore(e, this); };
    legame_ = std::make_unique<Legame>(fornitori_.get());

    creaBarra();
    corpo()->addWidget(creaScheda());
    ricerca_ = new RicercaFornitori(*fornitori_, this);
    corpo()->addWidget(ricerca_);
    navigazione_ = new ControlloCartelle(this);
    corpo()->addWidget(navigazione_);
    connect(navigazione_, &ControlloCartelle::primo, this, &AAClienti::Primo);
    connect(navigazione_, &ControlloCartelle::precedente, this, &AAClienti::Precedente);
    connect(navigazione_, &ControlloCartelle::successivo, this, &AAClienti::Successivo);
    connect(navigazione_, &ControlloCartelle::ultimo, this, &AAClienti::Ultimo);
    connect(navigazione_, &ControlloCartelle::vaiA, this, &AAClienti::VaiAPosizione);
    corpo()->addStretch(1);
    lista_ = new ListaFornitori(*archivio_, *fornitori_, this);
    // The list and the search move the shared record set themselves, so only the position has to
    // be redrawn here; the total does not change.
    connect(lista_, &ListaFornitori::sceltoFornitore, this, &AAClienti::mostraPosizione);
    connect(ricerca_, &RicercaFornitori::eseguita, this, &AAClienti::mostraPosizione);
    connect(ricerca_, &RicercaFornitori::nascosta, this,
            [this] { campi_.value(QStringLiteral("Cognome"))->setFocus(); });

    // Connected before the registry is opened, so that a move signalled during the opening already
    // reaches the code box.
    connect(fornitori_.get(), &RecordSet::spostato, this, &AAClienti::mostraCodice);
    Fornitori::apriRegistro(*fornitori_);

    // Opened write-protected.
    bloccaCampi(true);
    // Needs navigazione_ and the toolbar actions, hence its place after everything is built.
    statoPulsanti(true);
    // Has to follow statoPulsanti(true), which enables the print action together with the others.
    azioneStampa()->setEnabled(false);
    mostraContatori();
}

// Defined here, where the types held by the unique_ptr members are complete; the header only
// declares them. Members are destroyed before the base class deletes the child widgets, so without
// the explicit delete the list would outlive its connection and record set.
AAClienti::~AAClienti() {
    // The list goes before the connection it reads.
    delete lista_;
}

// ---------------------------------------------------------------- building

void AAClienti::creaBarra() {
    QToolBar* barra = barraStrumenti();
    // The shared tools, in this window's order.
    barra->clear();
    aggiungi_ = nuovaAzione(QStringLiteral("ID_Aggiungi"), QStringLiteral("Aggiungi"),
                            QStringLiteral("Aggiungi cartella..."));
    conferma_ = nuovaAzione(QStringLiteral("ID_Conferma"), QStringLiteral("Conferma"),
                            QStringLiteral("Conferma aggiunta cartella..."));
    annulla_ = nuovaAzione(QStringLiteral("ID_Annulla"), QStringLiteral("Annulla"),
                           QStringLiteral("Annulla inserimento cartella..."));
    elimina_ = nuovaAzione(QStringLiteral("ID_Elimina"), QStringLiteral("Elimina"),
                           QStringLiteral("Eliminazione cartella corrente..."));
    cerca_ = nuovaAzione(QStringLiteral("ID_Ricerca"), QStringLiteral("Ricerca"),
                         QStringLiteral("Ricerca..."));
    // Nothing to print from here.
    barra->addAction(azioneStampa());
    azioneStampa()->setToolTip(QStringLiteral("Stampa..."));
    barra->addSeparator();
    proteggi_ = nuovaAzione(QStringLiteral("ID_Protezione"), QStringLiteral("Protetto"),
                            QStringLiteral("Attiva la protezione dalla scrittura..."));
    sproteggi_ = nuovaAzione(QStringLiteral("ID_Sprotezione"), QStringLiteral("Modificabile"),
                             QStringLiteral("Disattiva la protezione dalla scrittura..."));
    // The group keeps one of the two buttons checked. A click changes the check mark before
    // triggered is emitted, so Protezione already reads the new state through protetto().
    auto* coppia = new QActionGroup(this);
    coppia->setExclusive(true);
    for (QAction* a : {proteggi_, sproteggi_}) {
        a->setCheckable(true);
        coppia->addAction(a);
        connect(a, &QAction::triggered, this, &AAClienti::Protezione);
    }
    // setChecked() emits toggled but not triggered, so Protezione does not run here. It must not:
    // the card is built after the toolbar, and campi_ is still empty, which would give it a null
    // box.
    proteggi_->setChecked(true);
    barra->addSeparator();
    barra->addAction(azioneUscita());
    azioneUscita()->setToolTip(QStringLiteral("Uscita..."));
    mostraLista_ = nuovaAzione(QStringLiteral("ID_Lista"), QStringLiteral("LISTA"),
                               QStringLiteral("Visualizza lista stile Excel..."));

    connect(aggiungi_, &QAction::triggered, this, &AAClienti::Aggiungi);
    connect(conferma_, &QAction::triggered, this, &AAClienti::Conferma);
    connect(annulla_, &QAction::triggered, this, &AAClienti::Annulla);
    connect(elimina_, &QAction::triggered, this, &AAClienti::Elimina);
    // The lambda reads ricerca_ at the click, since the search panel does not exist yet when the
    // toolbar is built.
    connect(cerca_, &QAction::triggered, this, [this] { ricerca_->Ricerca(); });
    connect(mostraLista_, &QAction::triggered, this, &AAClienti::Lista);
}

QWidget* AAClienti::creaScheda() {
    auto* scheda = new QWidget(this);
    auto* g = new QGridLayout(scheda);
    g->setHorizontalSpacing(twip(120));
    // Adds a caption and its box side by side. The name given is at once the object name, the key
    // in campi_ and the record field that legame_ binds at the end, so it has to match the field
    // exactly.
    const auto campo = [&](const QString& caption, const QString& nome, int riga, int colonna,
                           int estensione = 1) {
        QLabel* didascalia = pannello(caption, scheda);
        auto* box = new QLineEdit(scheda);
        box->setObjectName(nome);
        box->setAccessibleName(caption);
        didascalia->setBuddy(box);
        g->addWidget(didascalia, riga, colonna);
        g->addWidget(box, riga, colonna + 1, 1, estensione);
        campi_.insert(nome, box);
        return box;
    };
    // The box spans columns 1 to 4, which includes the column of the two small buttons.
    QLineEdit* cognome = campo(QStringLiteral("FORNITORE "), QStringLiteral("Cognome"), 0, 0, 4);
    QFont grande = cognome->font();
    // Scales the inherited size instead of fixing one: a font of 8 points becomes 12.
    grande.setPointSizeF(grande.pointSizeF() * 1.5);
    grande.setBold(true);
    cognome->setFont(grande);
    codice_ = campo(QStringLiteral("CODICE "), QStringLiteral("CodiceIncaricato"), 1, 0);
    // Once out of campi_, the box is not bound by legame_ and not counted by nuovoConDati();
    // mostraCodice() fills it.
    campi_.remove(QStringLiteral("CodiceIncaricato"));  // shown by hand, never edited
    codice_->setReadOnly(true);
    campo(QStringLiteral("P.IVA o C.F. "), QStringLiteral("IVAFiscale"), 1, 2);
    campo(QStringLiteral("CITTA' "), QStringLiteral("Citta"), 2, 0);
    campo(QStringLiteral("NUM. TELEFONICO "), QStringLiteral("Telefono"), 2, 2);
    campo(QStringLiteral("PROVINCIA "), QStringLiteral("Provincia"), 3, 0);
    // The fax number is kept in the field Nome, so caption and field name differ here.
    campo(QStringLiteral("NUM. FAX "), QStringLiteral("Nome"), 3, 2);
    campo(QStringLiteral("INDIRIZZO "), QStringLiteral("Indirizzo"), 4, 0, 4);
    campo(QStringLiteral("C.A.P. "), QStringLiteral("CAP"), 5, 0);
    // Kept but not shown; locked and unlocked with the others.
    QLineEdit* sconto =
        campo(QStringLiteral("Sconto da applicare: "), QStringLiteral("Sconto"), 6, 0);
    // The hidden box stays in campi_, so it is still bound to the record, and a value in it counts
    // as data in nuovoConDati().
    sconto->hide();
    // campo() returns just the box, so the caption is fetched from its grid cell. Moving the field
    // to another row means changing this position as well.
    g->itemAtPosition(6, 0)->widget()->hide();

    generazione_ = new QPushButton(QStringLiteral("...."), scheda);
    generazione_->setObjectName(QStringLiteral("GenerazioneCodiceFiscale"));
    generazione_->setAccessibleName(QStringLiteral("...."));
    generazione_->setToolTip(QStringLiteral("Generazione codice fiscale..."));
    generazione_->setFixedWidth(twip(500));
    g->addWidget(generazione_, 1, 4);
    chiama_ = new QPushButton(QStringLiteral("Chiama"), scheda);
    chiama_->setObjectName(QStringLiteral("Chiama"));
    chiama_->setAccessibleName(QStringLiteral("Chiama"));
    chiama_->setToolTip(QStringLiteral("Chiama numero..."));
    g->addWidget(chiama_, 2, 4);
    g->setColumnMinimumWidth(1, twip(3000));
    g->setColumnMinimumWidth(3, twip(3000));
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    connect(generazione_, &QPushButton::clicked, this, &AAClienti::GeneraCodiceFiscale);
    connect(chiama_, &QPushButton::clicked, this, &AAClienti::Chiama);

    // Binds whatever campi_ holds by now, so a field has to be added above this loop to reach the
    // record. The hash gives no fixed order, and none is needed.
    for (auto it = campi_.cbegin(); it != campi_.cend(); ++it) legame_->lega(it.value(), it.key());
    return scheda;
}

// ---------------------------------------------------------------- counters and states

void AAClienti::mostraPosizione() {
    // The record set counts from 0 and the panel from 1: position 4 is shown as 5. A negative
    // position, meaning no current record, is shown as 0.
    navigazione_->mostraPosizione(fornitori_->posizione() >= 0 ? fornitori_->posizione() + 1 : 0);
}

// Refreshes the total too, which Elimina later reads back from the panel to decide whether a
// supplier may go.
void AAClienti::mostraContatori() {
    mostraPosizione();
    navigazione_->mostraTotale(fornitori_->conteggio());
}

// Runs whenever the record set signals a move. haRecord() is tested first, so the field is not
// read when there is no record; the box is then emptied.
void AAClienti::mostraCodice() {
    // A new supplier has no code until it is stored.
    codice_->setText(fornitori_->haRecord() && !fornitori_->nuovoRecord()
                         ? fornitori_->testo(QStringLiteral("CodiceIncaricato"))
                         : QString());
}

// The checked button is the only place where the protection is kept, so code that changes the
// button must call bloccaCampi() itself to bring the fields into line.
bool AAClienti::protetto() const {
    return proteggi_->isChecked();
}

void AAClienti::bloccaCampi(bool bloccati) {
    for (const char* nome : kCampiBloccabili) {
        QLineEdit* box = campi_.value(QString::fromLatin1(nome));
        box->setReadOnly(bloccati);
        QPalette p = box->palette();
        p.setColor(QPalette::Base,
                   bloccati ? kGrigio : QApplication::palette().color(QPalette::Base));
        // Dark text on the light grey, whatever the desktop's colours.
        p.setColor(QPalette::Text,
                   bloccati ? QColor(Qt::black) : QApplication::palette().color(QPalette::Text));
        box->setPalette(p);
    }
    QPalette p = codice_->palette();
    p.setColor(QPalette::Base, kGrigio);
    p.setColor(QPalette::Text, Qt::black);
    codice_->setPalette(p);
}

// The two groups are opposites, so while adding the toolbar leads out only through Conferma or
// Annulla. The protection buttons are left alone here.
void AAClienti::statoPulsanti(bool navigazione) {
    for (QAction* a : {aggiungi_, elimina_, cerca_, azioneStampa(), azioneUscita(), mostraLista_})
        a->setEnabled(navigazione);
    conferma_->setEnabled(!navigazione);
    annulla_->setEnabled(!navigazione);
    // Disabling the panel disables its children as well, both the arrows and the position box.
    navigazione_->setEnabled(navigazione);
}

void AAClienti::Protezione() {
    bloccaCampi(protetto());
    campi_.value(QStringLiteral("Cognome"))->setFocus();
}

// ---------------------------------------------------------------- navigation

void AAClienti::attivata() {
    // Only the first activation moves the record set; later ones return, so that coming back to
    // the window keeps the supplier being viewed.
    if (attivato_) return;
    attivato_ = true;
    Ultimo();
    Primo();
}

void AAClienti::Primo() {
    try {
        fornitori_->primo();
        mostraContatori();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
    campi_.value(QStringLiteral("Cognome"))->setFocus();
}

// Like the other arrow handlers, it refreshes the counters inside the try, so a failed move leaves
// the old numbers, and returns the focus to the surname in either case.
void AAClienti::Ultimo() {
    try {
        fornitori_->ultimo();
        mostraContatori();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
    campi_.value(QStringLiteral("Cognome"))->setFocus();
}

void AAClienti::Successivo() {
    try {
        // Past the last supplier it steps back onto it.
        if (fornitori_->conteggio() > 0) {
            // With three suppliers and the third current, this goes past the end, fine() becomes
            // true and precedente() returns to the third, so the counter still reads 3. The count
            // test keeps an empty archive from being moved at all.
            fornitori_->successivo();
            if (fornitori_->fine()) fornitori_->precedente();
        }
        mostraContatori();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
    campi_.value(QStringLiteral("Cognome"))->setFocus();
}

void AAClienti::Precedente() {
    try {
        // Before the first supplier it steps forward onto it.
        if (fornitori_->conteggio() > 0) {
            fornitori_->precedente();
            // The mirror of Successivo: inizio() means the move went before the first record, and
            // one step forward lands on it again.
            if (fornitori_->inizio()) fornitori_->successivo();
        }
        mostraContatori();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
    campi_.value(QStringLiteral("Cognome"))->setFocus();
}

void AAClienti::VaiAPosizione() {
    try {
        // The box takes a supplier's code; anything else, or an unknown code, keeps the
        // current supplier.
        const std::optional<qint64> codice =
            Formato::leggiIntero(navigazione_->testoPosizione().trimmed());
        if (codice && *codice != 0) Fornitori::vaiACodice(*fornitori_, *codice);
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
    // Runs after a failure too, and replaces the typed code with the position of the supplier that
    // is now current.
    mostraPosizione();
}

// ---------------------------------------------------------------- adding and deleting

void AAClienti::Aggiungi() {
    try {
        // The question is asked only when the setting holds "1"; with another value the test stops
        // at its first half and adding goes on at once.
        if (LeggiTesto(QStringLiteral("Aggiungi")) == QStringLiteral("1") &&
            ui().message(this, MsgIcon::Question, titoloApplicazione(),
                         QStringLiteral("Si desidera aggiungere una nuova cartella all'archivio ?"),
                         MsgButtons::YesNo) != MsgResult::Yes)
            return;
        fornitori_->aggiungiNuovo();
        if (!fornitori_->nuovoRecord()) return;  // the pending edit could not be stored
        // Set only once the record set really holds a new record; from here closeEvent refuses to
        // close until Conferma clears it.
        aggiunta_ = true;
        // The new card is counted before it is stored: with 12 suppliers the panel shows 13.
        // Conferma restores the stored count through Primo and Ultimo.
        navigazione_->mostraTotale(fornitori_->conteggio() + 1);
        statoPulsanti(false);
        ::DisabilitaComandi();
        if (ricerca_->isVisible()) ricerca_->NascondiRicerca();
        // The new card must be seen while it is typed.
        lista_->hide();
        if (protetto()) {
            // Checking the button from code does not trigger Protezione, so the fields are opened
            // explicitly on the next line.
            sproteggi_->setChecked(true);
            bloccaCampi(false);
        }
        campi_.value(QStringLiteral("Cognome"))->setFocus();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
}

// Looks at the text of the boxes, not at the record, and writes nothing. Spaces alone count as
// blank, and the code box is not considered.
bool AAClienti::nuovoConDati() const {
    for (const QLineEdit* box : campi_)
        if (!box->text().trimmed().isEmpty()) return true;
    return false;
}

// Stores or drops the new record, then returns to browsing, write-protected. When no new record is
// pending it goes straight to the second part, which is what Annulla relies on.
void AAClienti::Conferma() {
    try {
        if (fornitori_->nuovoRecord()) {
            // A card left blank stores no supplier.
            if (!nuovoConDati()) {
                fornitori_->annullaModifica();
            } else {
                // The typed values must be in the record before aggiorna() writes it.
                legame_->consegna();
                fornitori_->aggiorna();
            }
        }
    } catch (const Errore& e) {
        // Not stored: the card stays in adding, with what was typed.
        SegnalaErrore(e, this);
        // Returning here leaves aggiunta_, the buttons and the open fields as they were, so the
        // user can correct the card and confirm again.
        return;
    }
    aggiunta_ = false;
    statoPulsanti(true);
    proteggi_->setChecked(true);
    bloccaCampi(true);
    // Both moves refresh the counters; the last supplier is the one left on screen.
    Primo();
    Ultimo();
}

void AAClienti::Annulla() {
    try {
        // The new record is dropped first, so that Conferma finds nothing to store and just
        // restores browsing. If dropping it fails, the window stays in adding.
        if (fornitori_->nuovoRecord()) fornitori_->annullaModifica();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
        return;
    }
    Conferma();
}

void AAClienti::Elimina() {
    try {
        // The last supplier stays, whatever the settings say.
        if (navigazione_->totale() <= 1) {
            ui().message(this, MsgIcon::Error, titoloApplicazione(),
                         QStringLiteral("Impossibile eliminare questa cartella. L'archivio "
                                        "potrebbe danneggiarsi irreparabilmente."),
                         MsgButtons::Ok);
            return;
        }
        if (LeggiTesto(QStringLiteral("Elimina")) == QStringLiteral("1") &&
            ui().message(this, MsgIcon::Question, titoloApplicazione(),
                         QStringLiteral("Si desidera realmente cancellare la cartella corrente ?"),
                         MsgButtons::YesNo) != MsgResult::Yes)
            return;
        fornitori_->elimina();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
    // Reached after an error too, but not after a refusal, which returns earlier and keeps the
    // current card.
    Ultimo();
    Primo();
}

// ---------------------------------------------------------------- search

// ---------------------------------------------------------------- list

QRect AAClienti::spazioLista() const {
    // QRect::bottom() is the last row inside the toolbar, so one is added: a bar 30 pixels high at
    // the top has bottom 29, and the list starts at 30.
    const int alto = barraStrumenti()->geometry().bottom() + 1;
    return QRect(twip(60), alto, width() - twip(120), height() - twip(1200));
}

void AAClienti::resizeEvent(QResizeEvent* evento) {
    FinestraDati::resizeEvent(evento);
    // A resize can arrive before the constructor has created the list, hence the null test. A
    // hidden list is skipped, because Lista() computes its area afresh when showing it.
    if (lista_ && lista_->isVisible()) lista_->setGeometry(spazioLista());
}

void AAClienti::Lista() {
    // The same button opens and closes the list. Closing it goes back to the first supplier,
    // whichever one was current.
    if (lista_->isVisible()) {
        lista_->hide();
        Ultimo();
        Primo();
        return;
    }
    try {
        // What is typed on the card is stored first, so that the list shows it.
        legame_->consegna();
        if (fornitori_->inModifica()) fornitori_->aggiorna();
        lista_->mostraIn(spazioLista());
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
}

// ---------------------------------------------------------------- dialer and fiscal code

void AAClienti::Chiama() {
    // Takes the number from the box rather than the record, so one just typed can be called before
    // it is stored.
    const QString numero = campi_.value(QStringLiteral("Telefono"))->text().trimmed();
    if (numero.isEmpty()) {
        ui().message(this, MsgIcon::Information, titoloApplicazione(),
                     QStringLiteral("Impossibile effettuare la chiamata. Numero telefonico non "
                                    "impostato."),
                     MsgButtons::Ok);
        return;
    }
    try {
        DIALER dialer(this);
        dialer.impostaNumero(numero);
        dialer.exec();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
}

void AAClienti::GeneraCodiceFiscale() {
    try {
        // A new calculator every time, so that each opening starts afresh.
        CodiceFiscale calcolo(this);
        calcolo.impostaNominativo(campi_.value(QStringLiteral("Cognome"))->text(),
                                  campi_.value(QStringLiteral("Nome"))->text());
        calcolo.exec();
        const QString codice = calcolo.codiceDaScrivere();
        // An empty result leaves the field as it was. A generated code goes into the box here;
        // this method does not store the record.
        if (!codice.isEmpty()) campi_.value(QStringLiteral("IVAFiscale"))->setText(codice);
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
    if (QWidget* principale = finestraPrincipale()) principale->activateWindow();
}

// ---------------------------------------------------------------- closing

void AAClienti::closeEvent(QCloseEvent* evento) {
    // A new supplier is confirmed or cancelled, never left half-made.
    if (aggiunta_) {
        evento->ignore();
        return;
    }
    // The pending edit is stored before the window goes; when it cannot be, the window
    // stays open with the edit on screen.
    try {
        legame_->consegna();
        if (fornitori_->inModifica()) fornitori_->aggiorna();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
        evento->ignore();
        return;
    }
    // Closed only after the steps that may still refuse the close, since a window that stays open
    // needs its record set.
    fornitori_->chiudi();
    FinestraDati::closeEvent(evento);
}
