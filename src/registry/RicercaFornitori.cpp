/*
 * A search bar that moves the shared RecordSet from one matching supplier to the next. Two hidden
 * radio buttons hold its state: the first search starts from the top, the following ones continue,
 * and modoInizio goes back to the beginning. Trova does the search, switches the mode and emits
 * eseguita, while the text handler normalises the expression and enables the button.
 */
#include "registry/RicercaFornitori.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Interaction.h"
#include "data/Fornitori.h"

RicercaFornitori::RicercaFornitori(RecordSet& fornitori, QWidget* parent)
    : QGroupBox(QStringLiteral("Ricerca per..."), parent), fornitori_(fornitori) {
    setObjectName(QStringLiteral("Ricerca"));
    auto* didascalia = new QLabel(QStringLiteral("FORNITORE"), this);
    didascalia->setFrameShape(QFrame::Panel);
    didascalia->setFrameShadow(QFrame::Raised);
    espressione_ = new QLineEdit(this);
    espressione_->setObjectName(QStringLiteral("Espressione"));
    espressione_->setAccessibleName(QStringLiteral("FORNITORE"));
    didascalia->setBuddy(espressione_);
    trova_ = new QPushButton(QStringLiteral("&Trova"), this);
    trova_->setObjectName(QStringLiteral("Trova"));
    trova_->setAccessibleName(QStringLiteral("&Trova"));
    trova_->setEnabled(false);
    auto* nascondi = new QToolButton(this);
    nascondi->setObjectName(QStringLiteral("NascondiRicerca"));
    nascondi->setText(QStringLiteral("<->"));
    nascondi->setAccessibleName(QStringLiteral("<->"));
    nascondi->setToolTip(QStringLiteral("Nascondi sezione di ricerca..."));
    // The search mode, kept in two options the user does not see.
    inizio_ = new QRadioButton(QStringLiteral("Inizio"), this);
    inizio_->setObjectName(QStringLiteral("Inizio"));
    inizio_->setToolTip(QStringLiteral("Inizia la ricerca dalla prima cartella..."));
    successivo_ = new QRadioButton(QStringLiteral("Successivo"), this);
    successivo_->setObjectName(QStringLiteral("ModoSuccessivo"));
    successivo_->setToolTip(QStringLiteral("Trova la cartella successiva a quella corrente..."));
    // Radio buttons with the same parent exclude each other, so checking one is enough to clear
    // the other; Trova relies on this when it reads inizio_ alone.
    inizio_->setChecked(true);
    inizio_->hide();
    successivo_->hide();

    auto* h = new QHBoxLayout(this);
    h->addWidget(didascalia);
    h->addWidget(espressione_, 1);
    h->addWidget(trova_);
    h->addWidget(nascondi);
    hide();

    // When the text needs changing, the inner call made by setText does the rest, and the outer
    // one returns without touching the cursor or the button.
    connect(espressione_, &QLineEdit::textChanged, this, [this](const QString& testo) {
        const QString maiuscolo = Fornitori::maiuscoleDiRicerca(testo);
        if (maiuscolo != testo) {
            espressione_->setText(maiuscolo);  // comes back here once more
            return;
        }
        espressione_->setCursorPosition(static_cast<int>(testo.size()));
        trova_->setEnabled(!testo.isEmpty());
    });
    connect(espressione_, &QLineEdit::returnPressed, this, [this] {
        // Enter obeys the same condition as the button: an empty expression starts no search.
        if (trova_->isEnabled()) Trova();
    });
    connect(trova_, &QPushButton::clicked, this, &RicercaFornitori::Trova);
    connect(nascondi, &QToolButton::clicked, this, &RicercaFornitori::NascondiRicerca);
}

// Clearing a filled expression also disables the button, through textChanged. condizione_ is kept.
void RicercaFornitori::modoInizio() {
    inizio_->setChecked(true);
    trova_->setText(QStringLiteral("&Trova"));
    trova_->setAccessibleName(trova_->text());
    espressione_->clear();
}

void RicercaFornitori::Ricerca() {
    show();
    modoInizio();
    espressione_->setFocus();
}

// The first call passes true to trovaCognome and then checks successivo_, so the second passes
// false and goes on from the current supplier. An empty expression repeats condizione_.
void RicercaFornitori::Trova() {
    try {
        if (!espressione_->text().isEmpty()) condizione_ = espressione_->text();
        const bool trovato = Fornitori::trovaCognome(fornitori_, condizione_, inizio_->isChecked());
        // Has to follow the search, which reads the mode still in force.
        successivo_->setChecked(true);
        trova_->setText(QStringLiteral("&Trova Successivo"));
        trova_->setAccessibleName(trova_->text());
        if (!trovato) {
            ui().message(window(), MsgIcon::Exclamation, titoloApplicazione(),
                         QStringLiteral("Nessuna corrispondenza trovata nell'archivio "
                                        "specificato."),
                         MsgButtons::Ok);
            modoInizio();
            espressione_->setFocus();
        }
    } catch (const Errore& e) {
        SegnalaErrore(e, window());
        modoInizio();
    }
    // Emitted after a match, a miss and a reported error alike, so a listener cannot take it as a
    // sign of success.
    emit eseguita();
}

void RicercaFornitori::NascondiRicerca() {
    hide();
    modoInizio();
    emit nascosta();
}
