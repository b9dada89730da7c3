#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <optional>

#include "core/RigheLettore.h"

// A barcode reader on a serial port: 9600 baud, no parity, 8 data bits, 1 stop bit. It sends
// each code followed by a line end; a code may arrive split over several reads and is handed
// on only when its line is complete. Driven by the port's own readyRead, on the UI thread.
//
// Codes are handed on from the event loop, never from inside readyRead: the port does not
// emit readyRead again while a handler of it runs, so a message box opened for one code
// would otherwise leave every later code in the port until more bytes came.
class LettoreSeriale : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMassimoRiga = RigheLettore::kMassimoRiga;

    explicit LettoreSeriale(QObject* parent = nullptr);
    ~LettoreSeriale() override;

    // The device the "Porta COM" setting names (see percorsoPortaSeriale).
    static QString percorsoPorta(const QString& impostazione);

    // Opens the port the setting names and greets the reader. False, with the reason in
    // guasto(), when it cannot be opened.
    bool apri(const QString& impostazione);
    void chiudi();
    bool aperta() const { return porta_.isOpen(); }
    QString percorso() const { return percorso_; }

signals:
    // One complete code, without its line end.
    void codiceLetto(const QString& codice);
    // A line longer than any code was dropped whole (noise, or a wrong baud rate).
    void rigaScartata();
    // The port could not be opened or stopped working; it is closed by then. Italian text.
    void guasto(const QString& messaggio);

private:
    void leggi();
    void consegna();
    void erroreDiPorta(QSerialPort::SerialPortError errore);
    static QString motivo(QSerialPort::SerialPortError errore);

    QSerialPort porta_;
    QString percorso_;
    RigheLettore righe_;
    // Lines complete and not yet handed on, oldest first: a code, or nothing for a line
    // dropped.
    QList<std::optional<QString>> pronte_;
    bool consegnaPrevista_ = false;
    bool aprendo_ = false;
};
