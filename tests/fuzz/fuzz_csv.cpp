// libFuzzer target for the spreadsheet file reader. The first byte chooses the size of the
// pieces the file comes in (a reader meets block boundaries anywhere); the records, or the
// error, must be those of the whole file at once. Records read and written again must read
// back the same (text without NUL bytes).
#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "core/Csv.h"
#include "core/Errori.h"

namespace {

// A device that hands the file over a few bytes at a time.
class APezzi : public QIODevice {
public:
    APezzi(const QByteArray& dati, qint64 passo) : dati_(dati), passo_(passo) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* dove, qint64 quanti) override {
        const qint64 n = std::min({quanti, passo_, dati_.size() - letti_});
        memcpy(dove, dati_.constData() + letti_, static_cast<size_t>(n));
        letti_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray dati_;
    qint64 passo_;
    qint64 letti_ = 0;
};

using Esito = std::pair<QList<Csv::Riga>, QString>;  // records, or the error

Esito leggi(QIODevice& in) {
    Esito e;
    try {
        Csv::Lettore l(in);
        Csv::Riga r;
        while (l.prossima(r)) e.first << r;
    } catch (const Errore& errore) {
        e.first.clear();
        e.second = errore.descrizione();
    }
    return e;
}

bool uguali(const QList<Csv::Riga>& a, const QList<Csv::Riga>& b, bool linee) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).campi != b.at(i).campi || (linee && a.at(i).linea != b.at(i).linea))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione) {
    if (dimensione == 0) return 0;
    QByteArray file(reinterpret_cast<const char*>(dati + 1),
                    static_cast<qsizetype>(dimensione - 1));
    QBuffer intero(&file);
    intero.open(QIODevice::ReadOnly);
    const Esito atteso = leggi(intero);
    APezzi pezzi(file, 1 + dati[0] % 16);
    const Esito aPezzi = leggi(pezzi);
    if (aPezzi.second != atteso.second || !uguali(aPezzi.first, atteso.first, true))
        __builtin_trap();
    // A NUL byte is no text (an import refuses it), and a first line that holds one reads as
    // UTF-16: such records are not written back.
    if (!atteso.second.isEmpty() || file.contains('\0')) return 0;

    QByteArray scritto;
    QBuffer uscita(&scritto);
    uscita.open(QIODevice::WriteOnly);
    Csv::Scrittore w(uscita);
    for (const Csv::Riga& r : atteso.first) {
        for (const QString& campo : r.campi) w.testo(campo);
        w.fineRiga();
    }
    w.chiudi();
    QBuffer riletto(&scritto);
    riletto.open(QIODevice::ReadOnly);
    Esito indietro = leggi(riletto);
    for (Csv::Riga& r : indietro.first)
        for (QString& campo : r.campi) campo = Csv::leggiTesto(campo);
    if (!indietro.second.isEmpty() || !uguali(indietro.first, atteso.first, false))
        __builtin_trap();
    return 0;
}
