#include "core/RigheLettore.h"

namespace {
// A reader's line ends with CR LF; some readers send only CR or only LF, so either ends a
// code and the empty pieces between them are skipped.
bool fineRiga(char c) {
    return c == '\r' || c == '\n';
}
}  // namespace

void RigheLettore::aggiungi(const QByteArray& dati, const Consegna& consegna) {
    // Worked on apart: whoever is told a code may close the reader and empty this one.
    const QByteArray ricevuto = ricevuto_ + dati;
    ricevuto_.clear();
    qsizetype inizio = 0;
    for (qsizetype i = 0; i < ricevuto.size(); ++i) {
        if (!fineRiga(ricevuto.at(i))) continue;
        const qsizetype lunghezza = i - inizio;
        const qsizetype da = inizio;
        inizio = i + 1;
        if (scartaRiga_) {
            // The end of a line already dropped for its length: its tail is no code either.
            scartaRiga_ = false;
            continue;
        }
        if (lunghezza > kMassimoRiga) {
            if (!consegna(Riga::Scartata, QString())) return azzera();
            continue;
        }
        const QString riga = QString::fromLatin1(ricevuto.mid(da, lunghezza)).trimmed();
        // "OK" is a reader's answer to the greeting, never a product code.
        if (riga.isEmpty() || riga == QStringLiteral("OK")) continue;
        if (!consegna(Riga::Codice, riga)) return azzera();
    }
    ricevuto_ = ricevuto.mid(inizio);
    // A line end that does not come in time (a wrong baud rate, noise): the line is dropped
    // whole, up to its end, and the buffer never grows past the longest code.
    if (ricevuto_.size() > kMassimoRiga) {
        ricevuto_.clear();
        if (!scartaRiga_) {
            scartaRiga_ = true;
            if (!consegna(Riga::Scartata, QString())) azzera();
        }
    }
}

void RigheLettore::azzera() {
    ricevuto_.clear();
    scartaRiga_ = false;
}
