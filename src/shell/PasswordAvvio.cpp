/*
 * Asks for the start-up password in a frameless modal window and tells the caller whether the
 * program may go on. A right password given with OK leads through close to closeEvent, where
 * Escape and a close request arrive too; a second wrong OK goes straight to termina. The answer is
 * left in superato_, and finito_ marks a window whose outcome is already settled.
 */
#include "shell/PasswordAvvio.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

#include "core/Applicazione.h"
#include "core/Impostazioni.h"
#include "core/Interaction.h"
#include "shell/Icone.h"
#include "shell/Password.h"

namespace {

// The window's pauses hold it still, as the user should see the padlock change.
void pausa(QWidget* finestra) {
    // The sleep blocks the event loop, so the change must be painted at once: a queued update
    // would appear only after the second had passed.
    finestra->repaint();
    QThread::msleep(1000);
}

}  // namespace

PasswordAvvio::PasswordAvvio(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("PasswordAvvio"));
    setModal(true);

    auto* banda = new QLabel(QStringLiteral("Password di ") + titoloApplicazione(), this);
    banda->setObjectName(QStringLiteral("Banda"));
    banda->setAlignment(Qt::AlignCenter);
    banda->setAutoFillBackground(true);
    banda->setStyleSheet(QStringLiteral(
        "background-color: #1f3a68; color: white; font-weight: bold; padding: 4px;"));

    immagine_ = new QLabel(this);
    immagine_->setObjectName(QStringLiteral("Image1"));
    immagine_->setPixmap(lucchetto(false));
    immagine_->setFixedSize(32, 32);

    Text1_ = new QLineEdit(this);
    Text1_->setObjectName(QStringLiteral("Text1"));
    Text1_->setAccessibleName(QStringLiteral("Password"));
    Text1_->setEchoMode(QLineEdit::Password);
    Text1_->setAlignment(Qt::AlignCenter);
    Text1_->setStyleSheet(QStringLiteral(
        "background-color: #ffffc0; color: black; lineedit-password-character: 42;"));

    OK_ = new QPushButton(QStringLiteral("OK"), this);
    OK_->setObjectName(QStringLiteral("OK"));
    OK_->setAccessibleName(QStringLiteral("OK"));
    OK_->setDefault(true);  // Enter in the password box works as OK
    OK_->setAutoDefault(true);
    connect(OK_, &QPushButton::clicked, this, &PasswordAvvio::OK_Click);

    auto* corpo = new QVBoxLayout;
    corpo->setContentsMargins(16, 10, 16, 12);
    corpo->setSpacing(8);
    corpo->addWidget(immagine_, 0, Qt::AlignHCenter);
    corpo->addWidget(Text1_);
    corpo->addWidget(OK_, 0, Qt::AlignHCenter);
    auto* layout = new QVBoxLayout(this);
    // One pixel stays free on each side for the border that the style sheet below draws.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(banda);
    layout->addLayout(corpo);
    setStyleSheet(QStringLiteral("PasswordAvvio { border: 1px solid #1f3a68; }"));

    // Comes after the layouts are filled, since sizeHint takes the height from them.
    setFixedSize(twip(3600), sizeHint().height());
    if (QScreen* schermo = QGuiApplication::primaryScreen())
        move(schermo->geometry().center() - rect().center());
    Text1_->setFocus();
}

bool PasswordAvvio::Controlla(QWidget* parent) {
    if (LeggiTesto(QStringLiteral("OnPassword")) != QStringLiteral("1")) return true;
    if (Password::leggi(QStringLiteral("Password")).isEmpty()) return true;
    PasswordAvvio finestra(parent);
    finestra.exec();
    return finestra.superato();
}

bool PasswordAvvio::giusta() const {
    return Password::corrisponde(Text1_->text(), Password::leggi(QStringLiteral("Password")));
}

void PasswordAvvio::changeEvent(QEvent* evento) {
    QDialog::changeEvent(evento);
    // Coming back to the front, as after the warning is answered, puts the cursor in the password
    // box again.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow()) Text1_->setFocus();
}

void PasswordAvvio::OK_Click() {
    if (finito_) return;
    if (!giusta()) {
        // The flag is global and outlives the window: the first wrong OK warns and sets it, the
        // next one ends the start.
        if (TentativoFallito) {
            termina();
            return;
        }
        ui().message(this, MsgIcon::Information, titoloApplicazione(),
                     QStringLiteral("Attenzione! La password inserita non corrisponde a quella del "
                                    "programma. Può provare ad inserirla ancora una volta, "
                                    "dopodiché il programma terminerà automaticamente."),
                     MsgButtons::Ok);
        TentativoFallito = true;
        Text1_->setFocus();
        return;
    }
    immagine_->setPixmap(lucchetto(true));
    pausa(this);
    // Nothing is accepted here: closeEvent checks the text again and sets the result. Its own
    // pause follows this one, so the open padlock shows for a second and then no padlock for
    // another.
    close();
}

void PasswordAvvio::termina() {
    // Set before done, so that a click or close event handled later finds the outcome settled and
    // changes nothing.
    finito_ = true;
    superato_ = false;
    done(QDialog::Rejected);
}

// Escape and the window manager's close come here too: every way out checks the password.
void PasswordAvvio::reject() {
    close();
}

// The base closeEvent is left out because it would call reject, which here calls close again. A
// wrong or empty text ends the start at once, even on the first try: only OK gives the warning and
// a second chance.
void PasswordAvvio::closeEvent(QCloseEvent* evento) {
    evento->accept();
    if (finito_) return;
    if (!giusta()) {
        termina();
        return;
    }
    immagine_->hide();
    pausa(this);
    finito_ = true;
    superato_ = true;
    done(QDialog::Accepted);
}
