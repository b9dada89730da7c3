/*
 * Looks for a word in one field of the products, using the record set of the product card itself,
 * so the outcome of a search is shown on the card at once. The field list is filled again whenever
 * the dialog is shown or becomes active, and the index chosen there tells OK() which field to
 * search. The two radio buttons carry the state from one search to the next: a hit selects the one
 * that goes on, a miss the one that starts over. The card is held by a guarded pointer because it
 * may be destroyed while the dialog is open.
 */
#include "catalogue/Serch.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "catalogue/Chiavi.h"
#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Formato.h"
#include "core/Interaction.h"
#include "data/Prodotti.h"
#include "data/RecordSet.h"
#include "data/Schema.h"

Serch::Serch(Chiavi* scheda, QWidget* proprietario)
    : QDialog(proprietario, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                Qt::WindowCloseButtonHint),
      scheda_(scheda) {
    setObjectName(QStringLiteral("Serch"));
    setWindowTitle(QStringLiteral("Trova parola chiave..."));
    setModal(false);
    // Closing also deletes the object, through reject() as well as through the window's own
    // button, so a plain pointer to the dialog must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);

    campo_ = new QComboBox(this);
    campo_->setObjectName(QStringLiteral("CampoRicerca"));
    campo_->setAccessibleName(QStringLiteral("Campo di ricerca:"));
    testo_ = new QLineEdit(this);
    testo_->setObjectName(QStringLiteral("TestoRicerca"));
    testo_->setAccessibleName(QStringLiteral("Parola o frase da trovare:"));
    inizio_ = new QRadioButton(QStringLiteral("Inizio"), this);
    inizio_->setObjectName(QStringLiteral("Inizio"));
    inizio_->setAccessibleName(QStringLiteral("Inizio"));
    inizio_->setChecked(true);
    successivo_ = new QRadioButton(QStringLiteral("Successivo"), this);
    successivo_->setObjectName(QStringLiteral("Successivo"));
    successivo_->setAccessibleName(QStringLiteral("Successivo"));
    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setObjectName(QStringLiteral("OK"));
    ok_->setAccessibleName(QStringLiteral("&OK"));
    ok_->setEnabled(false);
    ok_->setDefault(true);
    annulla_ = new QPushButton(QStringLiteral("&Annulla"), this);
    annulla_->setObjectName(QStringLiteral("Annulla"));
    annulla_->setAccessibleName(QStringLiteral("&Annulla"));
    annulla_->setAutoDefault(false);

    auto* etichettaCampo = new QLabel(QStringLiteral("Campo di ricerca:"), this);
    etichettaCampo->setBuddy(campo_);
    auto* etichettaTesto = new QLabel(QStringLiteral("Parola o frase da trovare:"), this);
    etichettaTesto->setBuddy(testo_);

    auto* g = new QGridLayout;
    g->addWidget(etichettaCampo, 0, 0);
    g->addWidget(campo_, 0, 1);
    g->addWidget(etichettaTesto, 1, 0);
    g->addWidget(testo_, 1, 1);
    auto* opzioni = new QHBoxLayout;
    opzioni->addWidget(inizio_);
    opzioni->addWidget(successivo_);
    opzioni->addStretch(1);
    g->addLayout(opzioni, 2, 1);
    auto* pulsanti = new QVBoxLayout;
    pulsanti->addWidget(ok_);
    pulsanti->addWidget(annulla_);
    pulsanti->addStretch(1);
    auto* h = new QHBoxLayout(this);
    h->addLayout(g, 1);
    h->addLayout(pulsanti);
    testo_->setMinimumWidth(twip(3600));
    // Taken after the text box has its minimum width of 240 pixels (3600 / 15) and while the field
    // list is still empty, so long field names do not widen the window.
    setFixedSize(sizeHint());

    connect(testo_, &QLineEdit::textChanged, this,
            [this](const QString& t) { ok_->setEnabled(!t.isEmpty()); });
    connect(ok_, &QPushButton::clicked, this, &Serch::OK);
    connect(annulla_, &QPushButton::clicked, this, &Serch::reject);
    // If the card goes first, the dialog closes with it. Without a card no search can run: OK()
    // returns at once.
    if (scheda) connect(scheda, &QObject::destroyed, this, &QWidget::close);
}

void Serch::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    riempiCampi();
}

void Serch::changeEvent(QEvent* evento) {
    QDialog::changeEvent(evento);
    // The event comes both when the window gains activation and when it loses it; the list is
    // refilled only on the gain.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow()) riempiCampi();
}

// clear() drops the choice and adding items to an empty box selects the first one, so the index is
// saved and put back. At the first showing it is -1, which leaves no field chosen and makes OK()
// ask for one.
void Serch::riempiCampi() {
    const int scelto = campo_->currentIndex();
    campo_->clear();
    campo_->addItems(Schema::tabella(QStringLiteral("Prodotti"))->nomi());
    campo_->setCurrentIndex(scelto);
}

void Serch::reject() {
    // Emptying the text also disables the OK button, through the textChanged connection.
    testo_->clear();
    QDialog::reject();
}

void Serch::OK() {
    if (!scheda_) return;
    // While the card holds a new product, a search would store it half-made.
    if (scheda_->inInserimento()) {
        ui().beep();
        return;
    }
    if (campo_->currentIndex() < 0) {
        ui().message(this, MsgIcon::Exclamation, titoloApplicazione(),
                     QStringLiteral("Attenzione! Inserire il campo di ricerca..."), MsgButtons::Ok);
        return;
    }
    const QString parola = testo_->text();
    // The button is disabled while the text is empty, but OK() is public and can be called without
    // it.
    if (parola.isEmpty()) return;
    try {
        const Tabella* prodotti = Schema::tabella(QStringLiteral("Prodotti"));
        // The position in the combo box is used directly as the index into campi, so riempiCampi()
        // must list the names in that same order.
        const Campo& campo = prodotti->campi.at(campo_->currentIndex());
        // A code is a number: a word typed there is the user's slip, not a failure.
        if (campo.nome.toUpper() == QStringLiteral("CODICE") &&
            !Formato::leggiIntero(parola.trimmed())) {
            ui().message(this, MsgIcon::Exclamation, titoloApplicazione(),
                         QStringLiteral("Il codice del prodotto è un numero: scrivere soltanto "
                                        "cifre, ad esempio 42."),
                         MsgButtons::Ok);
            testo_->setFocus();
            testo_->selectAll();
            return;
        }
        RecordSet& rs = scheda_->prodotti();
        trovaProdotto(rs, campo, parola, successivo_->isChecked());
        if (rs.nessunaCorrispondenza()) {
            ui().message(this, MsgIcon::Information, titoloApplicazione(),
                         QStringLiteral("Nessun prodotto trovato nell'archivio specificato."),
                         MsgButtons::Ok);
            inizio_->setChecked(true);
        } else {
            successivo_->setChecked(true);
        }
        // Runs after a miss too. Position 0 of the record set is passed on as 1.
        scheda_->mostraPosizione(rs.posizione() + 1);
        scheda_->aggiornadatiprodotto();
        scheda_->focusBarra();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
        scheda_->focusBarra();
    }
}
