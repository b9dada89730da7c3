#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// The lines a barcode reader sends, put together from the pieces a port delivers them in. A
// line ends at CR or LF (CR LF as well); a code split over several pieces is handed on only
// when its line is complete, the same whatever the split. Empty lines and the reader's "OK"
// are no codes. A line longer than any code is dropped whole, up to its end, and what is kept
// waiting never grows past the longest code.
class RigheLettore {
public:
    // The longest line taken as a code; a supplier's article code is at most 100 characters.
    static constexpr qsizetype kMassimoRiga = 128;

    enum class Riga { Codice, Scartata };
    // Told each code (trimmed) and each line dropped, in the order they came. It returns
    // false to stop at once: what is waiting is then forgotten (the reader was closed).
    using Consegna = std::function<bool(Riga riga, const QString& codice)>;

    void aggiungi(const QByteArray& dati, const Consegna& consegna);
    void azzera();

private:
    QByteArray ricevuto_;
    bool scartaRiga_ = false;  // dropping a line too long, up to its end
};
