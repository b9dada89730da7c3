#pragma once

#include <QString>
#include <exception>

class QWidget;

// A failure a window catches and reports with SegnalaErrore: a number and, for failures
// that come from the database engine or the file system, their own description.
class Errore : public std::exception {
public:
    explicit Errore(int numero, QString descrizione = {})
        : numero_(numero), descrizione_(std::move(descrizione)), what_(descrizione_.toUtf8()) {}
    int numero() const { return numero_; }
    const QString& descrizione() const { return descrizione_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    int numero_;
    QString descrizione_;
    QByteArray what_;
};

// Error numbers the program raises itself, with the standard descriptions of DescrizioneErrore.
namespace NumeroErrore {
constexpr int ChiamataNonValida = 5;
constexpr int Overflow = 6;
constexpr int MemoriaEsaurita = 7;
constexpr int IndiceFuoriIntervallo = 9;
constexpr int DivisionePerZero = 11;
constexpr int TipoNonCorrispondente = 13;
constexpr int NomeFileNonValido = 52;
constexpr int FileNonTrovato = 53;
constexpr int FileGiaAperto = 55;
constexpr int ErroreIO = 57;
constexpr int FileEsistente = 58;
constexpr int DiscoPieno = 61;
constexpr int AutorizzazioneNegata = 70;
constexpr int AccessoPercorso = 75;
constexpr int PercorsoNonTrovato = 76;
constexpr int OggettoNonImpostato = 91;
constexpr int UsoNonValidoNull = 94;
constexpr int ValoreProprietaNonValido = 380;
constexpr int ImmagineNonValida = 481;
constexpr int ErroreStampante = 482;
}  // namespace NumeroErrore

// The standard description of an error number, without a final full stop; the generic text
// for an application-defined or object-defined error when the number has none.
QString DescrizioneErrore(int numero);
// The component named as the source of every error the program reports.
QString OrigineErrore();
// The text SegnalaErrore shows.
QString TestoErrore(int numero, const QString& descrizione = {});

// Shows the common error message (error icon, OK, application title); 0 shows nothing.
// A description given by the failure replaces the standard one.
void SegnalaErrore(int numero, const QString& descrizione = {}, QWidget* parent = nullptr);
inline void SegnalaErrore(const Errore& e, QWidget* parent = nullptr) {
    SegnalaErrore(e.numero(), e.descrizione(), parent);
}

// Returns after the given seconds, letting window events run meanwhile. Measured on a
// monotonic clock, so midnight or a clock change does not shorten or stretch it.
void Attendi(double secondi);
