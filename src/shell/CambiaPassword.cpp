/*
 * Lets the user replace the stored password after proving knowledge of the old one. OK_Click reads
 * the stored value afresh, checks the old password, then the two copies of the new one, and writes
 * only when both tests pass; a failed test or write leaves the dialog open for another try.
 * Shortly after the first display, a timer tells the user if no password is stored yet.
 */
#include "shell/CambiaPassword.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Interaction.h"
#include "shell/Password.h"

namespace {

// Name under which the password is both read and written; the two uses have to agree, or a new
// password would not be found again.
const QString kNome = QStringLiteral("Password");
const QString kNessuna = QStringLiteral(
    "Non è stata impostata ancora nessuna password. Per inserirne una nuova, non digitare nessun "
    "carattere nel campo VECCHIA PASSWORD.");

QLineEdit* casella(QWidget* padre, const char* nome, const QString& etichetta) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(QString::fromLatin1(nome));
    c->setAccessibleName(etichetta);
    c->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk, shown for each typed character.
    c->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    return c;
}

}  // namespace

CambiaPassword::CambiaPassword(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CambiaPassword"));
    setWindowTitle(QStringLiteral("Cambia password di ") + titoloApplicazione());
    setModal(true);

    const QString vecchia = QStringLiteral("Vecchia password:");
    const QString nuova = QStringLiteral("Nuova password:");
    const QString conferma = QStringLiteral("Conferma nuova password:");
    Vecchia_ = casella(this, "Vecchia", vecchia);
    Nuova_ = casella(this, "Nuova", nuova);
    Conferma_ = casella(this, "Conferma", conferma);

    auto* campi = new QFormLayout;
    const auto riga = [this, campi](const char* nome, const QString& testo, QLineEdit* casella) {
        auto* etichetta = new QLabel(testo, this);
        etichetta->setObjectName(QString::fromLatin1(nome));
        etichetta->setAccessibleName(testo);
        etichetta->setBuddy(casella);
        campi->addRow(etichetta, casella);
    };
    riga("lblVecchia", vecchia, Vecchia_);
    riga("lblNuova", nuova, Nuova_);
    riga("lblConferma", conferma, Conferma_);

    OK_ = new QPushButton(QStringLiteral("OK"), this);
    OK_->setObjectName(QStringLiteral("OK"));
    OK_->setAccessibleName(QStringLiteral("OK"));
    OK_->setDefault(true);
    Annulla_ = new QPushButton(QStringLiteral("Annulla"), this);
    Annulla_->setObjectName(QStringLiteral("Annulla"));
    Annulla_->setAccessibleName(QStringLiteral("Annulla"));
    auto* pulsanti = new QDialogButtonBox(this);
    pulsanti->addButton(OK_, QDialogButtonBox::AcceptRole);
    pulsanti->addButton(Annulla_, QDialogButtonBox::RejectRole);
    // Connected to the button itself and not to the box's accepted signal, so the dialog closes
    // only when OK_Click calls accept.
    connect(OK_, &QPushButton::clicked, this, &CambiaPassword::OK_Click);
    connect(Annulla_, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campi);
    layout->addWidget(pulsanti);
    setFixedSize(sizeHint().expandedTo(QSize(twip(5400), 0)));

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    // A single shot of 100 ms, started by showEvent, puts the message after the dialog's first
    // display; showing it straight from showEvent would block before the dialog is painted.
    Timer1_->setSingleShot(true);
    Timer1_->setInterval(100);
    connect(Timer1_, &QTimer::timeout, this, &CambiaPassword::Timer1_Timer);
}

void CambiaPassword::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // A dialog can be shown more than once, for example after being hidden; the notice belongs to
    // the first time only.
    if (mostrata_) return;
    mostrata_ = true;
    Timer1_->start();
}

void CambiaPassword::Timer1_Timer() {
    if (Password::leggi(kNome).isEmpty())
        ui().message(this, MsgIcon::Exclamation, titoloApplicazione(), kNessuna, MsgButtons::Ok);
}

void CambiaPassword::avvisa(const QString& testo, QLineEdit* fuoco) {
    ui().message(this, MsgIcon::Exclamation, titoloApplicazione(), testo, MsgButtons::Ok);
    // The focus is set after the message box has closed, so the user lands in the field to
    // correct.
    fuoco->setFocus();
}

void CambiaPassword::OK_Click() {
    // Read at each click and not kept from the opening, so the test uses the value stored now.
    const QString memorizzata = Password::leggi(kNome);
    if (!memorizzata.isEmpty()) {
        // The comparison is left to corrisponde, which takes the typed text first and the stored
        // value second; the two are not compared directly here.
        if (!Password::corrisponde(Vecchia_->text(), memorizzata)) {
            avvisa(QStringLiteral("Attenzione! Il valore presente in VECCHIA PASSWORD, non "
                                  "corrisponde a quella effettivamente salvata in precedenza."),
                   Vecchia_);
            return;
        }
    } else if (!Vecchia_->text().isEmpty()) {
        // With nothing stored, the old field must be empty: typing "abc" there stops here with the
        // same notice the timer shows, while an empty field goes on to the new password.
        avvisa(kNessuna, Vecchia_);
        return;
    }
    // The match is exact, so "Rosa1" and "rosa1" are refused. Two empty fields are equal and pass,
    // and scrivi then receives an empty text.
    if (Nuova_->text() != Conferma_->text()) {
        avvisa(
            QStringLiteral("Attenzione! La verifica della nuova password ha dato esito negativo. "
                           "Assicurarsi di averla digitata correttamente nei campi NUOVA "
                           "PASSWORD e CONFERMA NUOVA PASSWORD."),
            Nuova_);
        return;
    }
    try {
        Password::scrivi(kNome, Nuova_->text());
    } catch (const Errore& e) {
        // When writing fails the error is shown and the dialog stays open with the fields as
        // typed; accept is reached only after a write that did not throw.
        SegnalaErrore(e, this);
        return;
    }
    accept();
}
