#include "tools/DIALER.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSerialPort>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Applicazione.h"
#include "core/Impostazioni.h"
#include "core/Interaction.h"
#include "core/PortaSeriale.h"

namespace {

const QString kPortaPredefinita = QStringLiteral("Com2");

QLabel* didascalia(QWidget* padre, const QString& testo, QWidget* per) {
    auto* l = new QLabel(testo, padre);
    l->setBuddy(per);
    return l;
}

QPushButton* pulsante(QWidget* padre, const QString& testo, const QString& nome,
                      const QString& suggerimento) {
    auto* b = new QPushButton(testo, padre);
    b->setObjectName(nome);
    b->setAccessibleName(testo);
    b->setToolTip(suggerimento);
    b->setAutoDefault(false);
    return b;
}

void colora(QLabel* l, const QColor& colore) {
    QPalette p = l->palette();
    // On a dark desktop the blue and the dark red would hardly show: lighter shades of them.
    const bool scuro = p.color(QPalette::Window).lightness() < 128;
    p.setColor(QPalette::WindowText,
               scuro ? colore.lighter(colore.lightness() < 64 ? 300 : 200) : colore);
    l->setPalette(p);
}

// A number as a supplier's record holds it, split into what a modem dials (digits, "+", "*",
// "#", the pause "," and the waits "W" and "P") and what it does not. A letter, a blank or a
// "-" sent in the dial command would make the modem refuse it or dial something else, and a
// ";" or a line end would end the command there and let the rest reach the modem as commands
// of its own.
struct Composizione {
    QString numero;
    QString tralasciati;  // "spazi" and each other character left out, quoted
};

Composizione composizione(const QString& testo) {
    static const QString kComponibili = QStringLiteral("0123456789+*#,WP");
    Composizione c;
    bool spazi = false;
    QStringList altri;
    for (const QChar ch : testo) {
        if (kComponibili.contains(ch)) {
            c.numero += ch;
        } else if (ch.isSpace()) {
            spazi = true;
        } else {
            const QString segno = ch.category() == QChar::Other_Control
                                      ? QStringLiteral("caratteri di controllo")
                                      : u'"' + QString(ch) + u'"';
            if (!altri.contains(segno)) altri << segno;
        }
    }
    if (spazi) altri.prepend(QStringLiteral("spazi"));
    if (altri.size() > 1) {
        const QString ultimo = altri.takeLast();
        c.tralasciati = altri.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
    } else if (!altri.isEmpty()) {
        c.tralasciati = altri.first();
    }
    return c;
}

bool haCifre(const QString& numero) {
    return std::any_of(numero.begin(), numero.end(), [](QChar ch) { return ch.isDigit(); });
}

}  // namespace

DIALER::DIALER(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("DIALER"));
    setWindowTitle(titoloApplicazione());

    prefisso_ = new QLineEdit(QStringLiteral("ATX3DT"), this);
    prefisso_->setObjectName(QStringLiteral("Prefisso"));
    prefisso_->setAccessibleName(QStringLiteral("Stringa di inizializzazione modem..."));
    prefisso_->setAlignment(Qt::AlignCenter);
    prefisso_->installEventFilter(this);

    porta_ = new QComboBox(this);
    porta_->setObjectName(QStringLiteral("Porta"));
    porta_->setAccessibleName(QStringLiteral("Porta di comunicazione modem..."));
    porta_->setEditable(true);
    porta_->setInsertPolicy(QComboBox::NoInsert);
    porta_->addItems({QStringLiteral("Com1"), QStringLiteral("Com2"), QStringLiteral("Com3"),
                      QStringLiteral("Com4")});
    // The port chosen last time, so that a modem on another port need not be chosen again.
    const QString salvata = LeggiTesto(QStringLiteral("ComX")).trimmed();
    porta_->setCurrentText(salvata.isEmpty() ? kPortaPredefinita : salvata);

    stato_ = new QLabel(QStringLiteral("Per comporre, fare clic su Numero"), this);
    stato_->setObjectName(QStringLiteral("Stato"));
    stato_->setAlignment(Qt::AlignCenter);
    colora(stato_, QColor(0, 0, 255));

    numero_ = pulsante(this, QStringLiteral("Numero"), QStringLiteral("Numero"),
                       QStringLiteral("Composizione numero..."));
    annulla_ = pulsante(this, QStringLiteral("Annulla"), QStringLiteral("Annulla"),
                        QStringLiteral("Annulla telefonata..."));
    annulla_->setEnabled(false);
    esci_ =
        pulsante(this, QStringLiteral("Esci"), QStringLiteral("Esci"), QStringLiteral("Uscita..."));
    connect(numero_, &QPushButton::clicked, this, &DIALER::numero);
    connect(annulla_, &QPushButton::clicked, this, &DIALER::annulla);
    connect(esci_, &QPushButton::clicked, this, &DIALER::reject);

    daComporre_ = new QLabel(this);
    daComporre_->setObjectName(QStringLiteral("NumeroDaComporre"));
    daComporre_->setAccessibleName(QStringLiteral("Il numero da comporre è:"));
    daComporre_->setAlignment(Qt::AlignCenter);
    QFont f = daComporre_->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    daComporre_->setFont(f);
    colora(daComporre_, QColor(128, 0, 0));

    avviso_ = new QLabel(this);
    avviso_->setObjectName(QStringLiteral("Avviso"));
    avviso_->setAlignment(Qt::AlignCenter);
    avviso_->setWordWrap(true);
    avviso_->hide();

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(numero_);
    pulsanti->addWidget(annulla_);
    pulsanti->addWidget(esci_);

    auto* v = new QVBoxLayout(this);
    v->addWidget(
        didascalia(this, QStringLiteral("Stringa di inizializzazione modem..."), prefisso_));
    v->addWidget(prefisso_);
    v->addWidget(didascalia(this, QStringLiteral("Porta di comunicazione modem..."), porta_));
    v->addWidget(porta_);
    v->addWidget(stato_);
    v->addLayout(pulsanti);
    v->addWidget(didascalia(this, QStringLiteral("Il numero da comporre è:"), daComporre_));
    v->addWidget(daComporre_);
    v->addWidget(avviso_);
    setMinimumWidth(twip(4800));
    setFixedSize(sizeHint());
}

void DIALER::impostaNumero(const QString& numero) {
    daComporre_->setText(numero);
    // Said before "Numero" is clicked, so that a number that loses more than its blanks can
    // be seen before the call goes out.
    const Composizione c = composizione(numero);
    if (c.tralasciati.isEmpty()) {
        avviso_->clear();
    } else {
        avviso_->setText(QStringLiteral("Il modem non compone %1: ").arg(c.tralasciati) +
                         (haCifre(c.numero) ? QStringLiteral("si compone %1.").arg(c.numero)
                                            : QStringLiteral("non c'è nulla da comporre.")));
    }
    avviso_->setVisible(!c.tralasciati.isEmpty());
    avviso_->setAccessibleName(avviso_->text());
    setFixedSize(sizeHint());
}

void DIALER::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

bool DIALER::eventFilter(QObject* oggetto, QEvent* evento) {
    // Enter in the command box neither dials nor closes the window.
    if (oggetto == prefisso_ && evento->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent*>(evento)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) return true;
    }
    return QDialog::eventFilter(oggetto, evento);
}

void DIALER::reject() {
    // Esc is "Esci", which is off while dialling.
    if (componendo_) return;
    QDialog::reject();
}

void DIALER::closeEvent(QCloseEvent* evento) {
    // Closing the window while the modem dials cancels the call, hangs up and then closes.
    if (componendo_) {
        annullato_ = true;
        chiudiDopo_ = true;
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}

void DIALER::done(int risultato) {
    ScriviTesto(QStringLiteral("ComX"), porta_->currentText());
    QDialog::done(risultato);
}

void DIALER::annulla() {
    annullato_ = true;
    annulla_->setEnabled(false);
}

void DIALER::numero() {
    numero_->setEnabled(false);
    esci_->setEnabled(false);
    annulla_->setEnabled(true);
    const QString numero = composizione(daComporre_->text()).numero;
    // With nothing to dial the window goes back to idle rather than stay with its buttons off.
    if (!daComporre_->text().isEmpty() && !haCifre(numero)) {
        messaggio(QStringLiteral("Il numero da comporre non contiene cifre. Operazione annullata."),
                  MsgIcon::Information, MsgButtons::Ok, this);
    } else if (!numero.isEmpty()) {
        const QString statoPrecedente = stato_->text();
        stato_->setText(QStringLiteral("Composizione di - ") + numero);
        componendo_ = true;
        componi(numero);
        componendo_ = false;
        stato_->setText(statoPrecedente);
    }
    numero_->setEnabled(true);
    esci_->setEnabled(true);
    annulla_->setEnabled(false);
    annullato_ = false;
    if (chiudiDopo_) {
        chiudiDopo_ = false;
        close();
    }
}

void DIALER::componi(const QString& numero) {
    const QByteArray comando = (prefisso_->text() + numero + u';' + u'\r').toLatin1();

    QSerialPort porta;
    const QString percorso = percorsoPortaSeriale(porta_->currentText());
    porta.setPortName(percorso);
    const bool aperta =
        !percorso.isEmpty() && porta.open(QIODevice::ReadWrite) &&
        porta.setBaudRate(QSerialPort::Baud9600) && porta.setParity(QSerialPort::NoParity) &&
        porta.setDataBits(QSerialPort::Data8) && porta.setStopBits(QSerialPort::OneStop) &&
        porta.setFlowControl(QSerialPort::NoFlowControl);
    if (!aperta) {
        messaggio(porta_->currentText() + QStringLiteral(" non disponibile. Operazione annullata."),
                  MsgIcon::Information, MsgButtons::Ok, this);
        return;
    }
    porta.clear(QSerialPort::Input);
    porta.write(comando);

    // No time limit: the user ends the wait with "Annulla". Each turn sleeps until something
    // happens (a byte from the modem, a click), so the wait costs no processor time.
    QByteArray ricevuto;
    bool risposta = false;
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (porta.bytesAvailable() > 0) {
            ricevuto += porta.readAll();
            if (ricevuto.contains("OK")) {
                risposta = true;
                break;
            }
            // Only the last byte can still begin an "OK"; a chatty line must not grow it.
            if (ricevuto.size() > 1024) ricevuto = ricevuto.right(1);
        }
        if (annullato_) {
            annullato_ = false;
            break;
        }
    }
    if (risposta) {
        ui().beep();
        messaggio(QStringLiteral("Sollevare il ricevitore e fare clic su OK"), MsgIcon::Information,
                  MsgButtons::Ok, this);
    }
    // Hang-up is sent whatever happened; a failure to send it changes nothing more.
    porta.write("ATH\r");
    porta.waitForBytesWritten(2000);
    porta.close();
}
