#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QFile;

// Whole files the user names (a list for a spreadsheet, one read from it), written and read
// with the reason of a failure told in Italian: the system's own texts are English.
namespace FileDisco {

enum class Uso { Lettura, Scrittura };

// Why the system refused to read or write percorso, from the error number it gave (errno).
QString motivo(int numeroSistema, const QString& percorso, Uso uso);

// Writes dati as the whole content of percorso: under a temporary name in the same folder,
// made durable, then renamed over it, so that a failure leaves the old file as it was and
// no part of the new one. Throws Errore naming the file and saying why.
void scriviIntero(const QString& percorso, const QByteArray& dati);

// The whole content of percorso. Throws Errore naming the file and saying why.
QByteArray leggiIntero(const QString& percorso);

// Opens percorso in file for reading piece by piece (a list of any length). Throws Errore
// naming the file and saying why.
void apri(QFile& file, const QString& percorso);

// The whole content of percorso written piece by piece, with the care of scriviIntero: under
// a temporary name in the same folder, which conferma() makes durable and renames over it. A
// write that fails makes write() return -1; conferma() then throws its reason, as it throws
// its own. Left unconfirmed, the temporary file goes and the old file stays as it was.
class Scrittura : public QIODevice {
public:
    // Throws Errore naming the file and saying why.
    explicit Scrittura(const QString& percorso);
    ~Scrittura() override;

    // The temporary file by name, for a writer that writes it itself (a library).
    QString provvisorio() const;
    // Throws Errore naming the file and saying why.
    void conferma();
    // A write failed: conferma() throws why.
    bool fallita() const { return errore_ != 0; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* dati, qint64 quanti) override;

private:
    QString percorso_;
    QByteArray destinazione_;
    QByteArray provvisorio_;
    int fd_ = -1;
    int errore_ = 0;  // the system's error number of a failed write
};

}  // namespace FileDisco
