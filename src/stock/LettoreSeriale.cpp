/*
 * Turns the bytes of a serial port into whole lines and tells them one by one from the event loop.
 * leggi() feeds what has arrived to righe_, queues the finished lines in pronte_ and posts
 * consegna(), which empties the queue through the signals. consegnaPrevista_ keeps a second call
 * from being posted while one is waiting. Failures, whether while opening or later, end with the
 * port closed and a text in guasto().
 */
#include "stock/LettoreSeriale.h"

#include "core/PortaSeriale.h"

LettoreSeriale::LettoreSeriale(QObject* parent) : QObject(parent) {
    connect(&porta_, &QSerialPort::readyRead, this, &LettoreSeriale::leggi);
    connect(&porta_, &QSerialPort::errorOccurred, this, &LettoreSeriale::erroreDiPorta);
}

LettoreSeriale::~LettoreSeriale() {
    chiudi();
}

QString LettoreSeriale::percorsoPorta(const QString& impostazione) {
    return percorsoPortaSeriale(impostazione);
}

// Closes first, so it can be called again to change port. percorso_ is set before the outcome is
// known, because the failure messages name it.
bool LettoreSeriale::apri(const QString& impostazione) {
    chiudi();
    percorso_ = percorsoPorta(impostazione);
    if (percorso_.isEmpty()) {
        emit guasto(QStringLiteral("L'impostazione \"Porta COM\" (%1) non indica una porta del "
                                   "lettore di codici a barre: scegliere una porta da 1 a 6 "
                                   "oppure il percorso di un dispositivo, ad esempio "
                                   "/dev/ttyACM0.")
                        .arg(impostazione.trimmed()));
        return false;
    }
    porta_.setPortName(percorso_);
    // QSerialPort emits errorOccurred during these calls. Without the flag, a setting refused
    // after open() succeeded would be reported by erroreDiPorta() and then again below.
    aprendo_ = true;
    // The chain stops at the first step that fails, so error() speaks of that step.
    const bool ok =
        porta_.open(QIODevice::ReadWrite) && porta_.setBaudRate(QSerialPort::Baud9600) &&
        porta_.setParity(QSerialPort::NoParity) && porta_.setDataBits(QSerialPort::Data8) &&
        porta_.setStopBits(QSerialPort::OneStop) &&
        porta_.setFlowControl(QSerialPort::NoFlowControl);
    aprendo_ = false;
    if (!ok) {
        const QString perche = motivo(porta_.error());
        // The port is still open when open() worked and a later setting failed.
        if (porta_.isOpen()) porta_.close();
        emit guasto(QStringLiteral("Impossibile aprire la porta %1 del lettore di codici a "
                                   "barre: %2.")
                        .arg(percorso_, perche));
        return false;
    }
    // The greeting readers of this kind expect (verbose answers, answers on).
    porta_.write("ATV1Q0\r");
    return true;
}

// Drops the half-received line and the queue, so nothing from the old port is told after a
// reopening. consegnaPrevista_ is left alone: a call already posted still runs, finds the queue as
// it is then and lowers the flag itself.
void LettoreSeriale::chiudi() {
    righe_.azzera();
    pronte_.clear();
    if (porta_.isOpen()) porta_.close();
}

void LettoreSeriale::leggi() {
    righe_.aggiungi(porta_.readAll(), [this](RigheLettore::Riga riga, const QString& codice) {
        // A dropped line takes its place in the queue as nullopt, so codes and drops are told in
        // the order they came.
        pronte_.append(riga == RigheLettore::Riga::Scartata ? std::nullopt
                                                            : std::optional<QString>(codice));
        return true;
    });
    if (pronte_.isEmpty() || consegnaPrevista_) return;
    consegnaPrevista_ = true;
    QMetaObject::invokeMethod(this, &LettoreSeriale::consegna, Qt::QueuedConnection);
}

void LettoreSeriale::consegna() {
    // Lowered before the loop so that leggi() can post again while a listener holds a message box
    // open. With A and B queued and C arriving during A's message, the new call tells B and C, and
    // this loop then finds nothing left.
    consegnaPrevista_ = false;
    // Whoever is told may open a message and so run this again from its own event loop: each
    // line is taken off before it is told, so the order holds either way.
    while (!pronte_.isEmpty() && porta_.isOpen()) {
        // A copy, so it outlives a chiudi() called by the listener, which also ends the loop.
        const std::optional<QString> riga = pronte_.takeFirst();
        if (riga)
            emit codiceLetto(*riga);
        else
            emit rigaScartata();
    }
}

void LettoreSeriale::erroreDiPorta(QSerialPort::SerialPortError errore) {
    // Errors while opening are reported by apri(); a timeout is no failure.
    if (aprendo_ || errore == QSerialPort::NoError || errore == QSerialPort::TimeoutError ||
        !porta_.isOpen())
        return;
    const QString perche = motivo(errore);
    // Closed before the signal, so a listener finds aperta() false and may call apri() at once.
    // percorso_ survives for the message.
    chiudi();
    emit guasto(QStringLiteral("Il lettore di codici a barre sulla porta %1 ha smesso di "
                               "funzionare: %2.")
                    .arg(percorso_, perche));
}

// Gives a phrase without a full stop, since both callers put it before their own.
QString LettoreSeriale::motivo(QSerialPort::SerialPortError errore) {
    switch (errore) {
        case QSerialPort::DeviceNotFoundError:
            return QStringLiteral("la porta non esiste");
        case QSerialPort::PermissionError:
            return QStringLiteral("accesso negato, o la porta è già in uso da un altro programma");
        case QSerialPort::OpenError:
            return QStringLiteral("la porta è già aperta");
        case QSerialPort::ResourceError:
            return QStringLiteral("il dispositivo è stato scollegato o non risponde");
        case QSerialPort::UnsupportedOperationError:
            // Repeats the settings made in apri(); change the two together.
            return QStringLiteral("la porta non accetta le impostazioni 9600,N,8,1");
        case QSerialPort::ReadError:
            return QStringLiteral("errore di lettura");
        case QSerialPort::WriteError:
            return QStringLiteral("errore di scrittura");
        default:
            return QStringLiteral("errore della porta seriale");
    }
}
