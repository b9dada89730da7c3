/*
 * Reads CSV lists record by record and writes them with semicolons, in UTF-8. Lettore examines the
 * first block and picks the separator when it is built; prossima then hands over one record at a
 * time, refilling the block wherever it runs out. Scrittore gathers fields in buf_ and passes them
 * on a block at a time, so a caller ends each record with fineRiga and the file with chiudi. The
 * remaining functions turn single values into text and back; those that read amounts, dates and
 * numbers give an empty result for a wrong form instead of throwing.
 */
#include "core/Csv.h"

#include <QBuffer>
#include <QIODevice>
#include <QRegularExpression>

#include "core/Errori.h"

namespace Csv {

namespace {

// Both the size of a block read and the amount of text at which Scrittore empties its buffer.
constexpr qsizetype kBlocco = 64 * 1024;

// The number matters: the command line's importa tells a refused file from a failed read by it.
Errore erroreFormato(const QString& testo) {
    return Errore(NumeroErrore::TipoNonCorrispondente, testo);
}

Errore nonUtf8(int linea) {
    return erroreFormato(
        QStringLiteral("Riga %1: il file non è un testo UTF-8: salvarlo dal foglio di calcolo "
                       "come \"CSV UTF-8 (delimitato da punto e virgola)\"")
            .arg(linea));
}

// A spreadsheet may take a cell that starts with one of these for a formula. Scrittore::testo
// repeats the list on bytes, and the two must stay alike or leggiTesto would not undo what was
// written.
bool triggerFormula(QChar c) {
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') ||
           c == QLatin1Char('@') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

bool spazio(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

// ---------------------------------------------------------------- reading

Lettore::Lettore(QIODevice& ingresso)
    : in_(ingresso),
      // Each field is decoded apart: a U+FEFF at its start is text, not a byte order mark.
      utf8_(QStringDecoder::Utf8,
            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom) {
    riempi();
    // Steps over the three bytes of the UTF-8 mark, which would otherwise become part of the first
    // column's name.
    if (blocco_.startsWith("\xEF\xBB\xBF")) pos_ = 3;
    // The opening bytes of a ZIP archive, which is what an .xlsx file is.
    if (blocco_.startsWith("PK\x03\x04"))
        throw erroreFormato(
            QStringLiteral("Il file è una cartella di lavoro (.xlsx), non un CSV: aprirlo nel "
                           "foglio di calcolo e salvarlo come \"CSV UTF-8 (delimitato da punto e "
                           "virgola)\""));
    // A spreadsheet's "Unicode text" is UTF-16: every other byte of a list is a zero.
    qsizetype primaRiga = pos_;
    while (primaRiga < blocco_.size() && blocco_.at(primaRiga) != '\n' &&
           blocco_.at(primaRiga) != '\r')
        ++primaRiga;
    // The first two tests know UTF-16 by its byte order mark, the third by a zero byte in the
    // first line: without a mark "A;" is 41 00 3B 00.
    if (blocco_.startsWith("\xFF\xFE") || blocco_.startsWith("\xFE\xFF") ||
        QByteArrayView(blocco_).sliced(0, primaRiga).contains('\0'))
        throw erroreFormato(
            QStringLiteral("Il file è in UTF-16 (\"testo Unicode\"): salvarlo dal foglio di "
                           "calcolo come \"CSV UTF-8 (delimitato da punto e virgola)\""));
    scegliSeparatore();
}

// Replaces the block, so it may be called only when pos_ has reached its end; pointers into the
// old content are no longer good afterwards. False means that nothing more was read.
bool Lettore::riempi() {
    // A whole block even from a device that hands over less at a time (a pipe): the first
    // one holds the byte order mark and the header the separator is taken from.
    blocco_.resize(kBlocco);
    qsizetype n = 0;
    while (n < kBlocco) {
        const qint64 letti = in_.read(blocco_.data() + n, kBlocco - n);
        if (letti <= 0) break;
        n += letti;
    }
    blocco_.resize(n);
    pos_ = 0;
    return n > 0;
}

void Lettore::scegliSeparatore() {
    // The first record names the columns, and no column name holds a separator: the first
    // one found outside quotes is the file's.
    bool virgolette = false;
    char trovato = 0;
    for (qsizetype i = pos_; i < blocco_.size() && !trovato; ++i) {
        const char c = blocco_.at(i);
        // A doubled quote flips the state twice and so leaves it as it was. In "a;b",c the
        // semicolon is inside quotes and the comma is chosen.
        if (c == '"') virgolette = !virgolette;
        if (virgolette) continue;
        if (c == '\n' || c == '\r') break;
        if (c == ';' || c == '\t' || c == ',') trovato = c;
    }
    // A header with a single column has no separator to find.
    separatore_ = trovato ? trovato : ';';
}

// Gives the next record that is not blank, with the line it starts on. At the end it returns false
// and leaves the fields of the preceding record in riga.
bool Lettore::prossima(Riga& riga) {
    for (;;) {
        campi_.clear();
        campo_.clear();
        riga.linea = linea_;
        bool letto = false;  // anything of this record read
        // virgolette is set inside a quoted part; iniziato once the field has begun, after which
        // an opening quote can no longer occur.
        bool virgolette = false, iniziato = false, fine = false;
        int lineaVirgolette = 0;
        while (!fine) {
            // campo_ keeps what has been read so far, so a field may run across several blocks.
            if (pos_ >= blocco_.size() && !riempi()) {
                // Names the line of the opening quote, since the end of the file would not help to
                // find it.
                if (virgolette)
                    throw erroreFormato(QStringLiteral("Riga %1: virgolette aperte e mai chiuse")
                                            .arg(lineaVirgolette));
                // After a final line end there is no further record; a last line without one is
                // still delivered, and "a;" gives two fields.
                if (!letto) return false;
                campi_ << campo_;
                break;
            }
            letto = true;
            const char* d = blocco_.constData();
            const qsizetype n = blocco_.size();
            if (virgolette) {
                qsizetype i = pos_;
                while (i < n && d[i] != '"' && d[i] != '\r' && d[i] != '\n') ++i;
                campo_.append(d + pos_, i - pos_);
                pos_ = i;
                if (i == n) continue;
                if (d[i] == '"') {
                    ++pos_;
                    // The second quote of a pair may be the first byte of the next block. "a""b"
                    // becomes a"b, while a single quote closes the quoted part.
                    if (pos_ >= blocco_.size()) riempi();
                    if (pos_ < blocco_.size() && blocco_.at(pos_) == '"') {
                        campo_ += '"';
                        ++pos_;
                    } else {
                        virgolette = false;
                    }
                    continue;
                }
                // A line end inside a field is kept as the spreadsheet wrote it, as LF.
                ++linea_;
                campo_ += '\n';
                ++pos_;
                if (d[i] == '\r') {
                    // CR and LF may fall in different blocks; taken apart they would count as two
                    // lines.
                    if (pos_ >= blocco_.size()) riempi();
                    if (pos_ < blocco_.size() && blocco_.at(pos_) == '\n') ++pos_;
                }
                continue;
            }
            // A quote opens a quoted field only as its first character: in 5" x it is plain text.
            if (d[pos_] == '"' && !iniziato) {
                virgolette = true;
                iniziato = true;
                lineaVirgolette = linea_;
                ++pos_;
                continue;
            }
            qsizetype i = pos_;
            while (i < n && d[i] != separatore_ && d[i] != '\r' && d[i] != '\n') ++i;
            if (i > pos_) iniziato = true;
            campo_.append(d + pos_, i - pos_);
            pos_ = i;
            if (i == n) continue;
            ++pos_;
            campi_ << campo_;
            campo_.clear();
            iniziato = false;
            // d and i still refer to the block they were taken from, because no refill has
            // happened since.
            if (d[i] == separatore_) continue;
            if (d[i] == '\r') {
                if (pos_ >= blocco_.size()) riempi();
                if (pos_ < blocco_.size() && blocco_.at(pos_) == '\n') ++pos_;
            }
            ++linea_;
            fine = true;
        }
        riga.campi.clear();
        riga.campi.reserve(campi_.size());
        // A spreadsheet writes its empty rows as ";;;": they hold nothing to read.
        bool vuota = true;
        // Decoding waits until the field is whole, so a character cut in two by a block's end is
        // joined again. Splitting on bytes beforehand is sound because UTF-8 uses no ASCII byte
        // inside a longer character.
        for (const QByteArray& b : std::as_const(campi_)) {
            QString t = utf8_.decode(b);
            if (utf8_.hasError()) throw nonUtf8(riga.linea);
            if (vuota && !t.trimmed().isEmpty()) vuota = false;
            riga.campi << std::move(t);
        }
        if (!vuota) return true;
    }
}

QList<Riga> leggi(const QByteArray& dati) {
    // QBuffer wants an array it could modify, hence the copy.
    QByteArray copia = dati;
    QBuffer b(&copia);
    b.open(QIODevice::ReadOnly);
    Lettore l(b);
    QList<Riga> righe;
    Riga r;
    while (l.prossima(r)) righe << r;
    return righe;
}

// ---------------------------------------------------------------- writing

Scrittore::Scrittore(QIODevice& uscita) : out_(uscita) {
    // The buffer is emptied only after it has passed kBlocco, so there is some room for the field
    // that goes beyond it.
    buf_.reserve(kBlocco + 4096);
    // Tells a spreadsheet that the text is UTF-8; Lettore skips it.
    buf_ += "\xEF\xBB\xBF";
}

// The separator goes before a field, so each function that adds one calls this exactly once.
void Scrittore::separa() {
    if (!primoCampo_) buf_ += ';';
    primoCampo_ = false;
}

void Scrittore::svuotaSePieno() {
    if (buf_.size() < kBlocco) return;
    // A write that takes only part of the buffer counts as failed.
    if (out_.write(buf_) != buf_.size())
        throw Errore(NumeroErrore::ErroreIO,
                     QStringLiteral("Impossibile scrivere il file: %1").arg(out_.errorString()));
    buf_.clear();
}

// Text that a spreadsheet could run as a formula gets an apostrophe in front: =A1 is written '=A1.
// Apostrophes already there are looked past, so '=A1 becomes ''=A1 and leggiTesto, which removes
// one, gives back the original.
void Scrittore::testo(QByteArrayView t) {
    separa();
    bool neutralizza = false;
    qsizetype primo = 0;
    while (primo < t.size() && t.at(primo) == '\'') ++primo;
    if (primo < t.size()) {
        const char c = t.at(primo);
        neutralizza = c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
    }
    bool citare = false;
    for (const char c : t)
        if (c == ';' || c == ',' || c == '"' || c == '\n' || c == '\r' || c == '\t') {
            citare = true;
            break;
        }
    if (!citare && !t.isEmpty()) {
        const auto agliEstremi = [&] {
            if (spazio(t.front()) || spazio(t.back())) return true;
            // Other blanks (a no-break space) are more than one byte: only then decoded.
            if (static_cast<uchar>(t.front()) < 0x80 && static_cast<uchar>(t.back()) < 0x80)
                return false;
            const QString s = QString::fromUtf8(t);
            return !s.isEmpty() && (s.front().isSpace() || s.back().isSpace());
        };
        citare = agliEstremi();
    }
    // The quote precedes the apostrophe, which belongs to the content: =A;B is written "'=A;B".
    if (citare) buf_ += '"';
    if (neutralizza) buf_ += '\'';
    if (citare) {
        for (const char c : t) {
            if (c == '"') buf_ += '"';
            buf_ += c;
        }
        buf_ += '"';
    } else {
        buf_.append(t.data(), t.size());
    }
    svuotaSePieno();
}

// Adds the bytes as they are, so the caller must have quoted whatever needs it.
void Scrittore::valore(QByteArrayView v) {
    separa();
    buf_.append(v.data(), v.size());
    svuotaSePieno();
}

void Scrittore::intero(qint64 n) {
    char cifre[24];
    char* fine = cifre + sizeof cifre;
    char* p = fine;
    // Adding 1 before the sign is changed keeps the lowest qint64 from overflowing, as it has no
    // positive counterpart.
    quint64 a = n < 0 ? static_cast<quint64>(-(n + 1)) + 1 : static_cast<quint64>(n);
    // Digits are laid down from the end backwards; the test at the bottom lets 0 produce one
    // digit.
    do {
        *--p = static_cast<char>('0' + a % 10);
        a /= 10;
    } while (a);
    if (n < 0) *--p = '-';
    valore(QByteArrayView(p, fine - p));
}

void Scrittore::importo(Denaro d) {
    // Always quoted: the decimal comma would split the cell where a spreadsheet also takes
    // the comma for a separator.
    const qint64 g = d.grezzo();
    const quint64 a = g < 0 ? static_cast<quint64>(-(g + 1)) + 1 : static_cast<quint64>(g);
    quint64 euro = a / Denaro::kUnita;
    quint64 fraz = a % Denaro::kUnita;
    int decimali = 4;
    // Drops closing zeros down to two decimals: a fraction of 5000 gives 50, 1250 gives 125 and
    // 1234 stays.
    while (decimali > 2 && fraz % 10 == 0) {
        fraz /= 10;
        --decimali;
    }
    char t[32];
    char* fine = t + sizeof t;
    char* p = fine;
    *--p = '"';
    // Counts places, not digits left, so a fraction of 500 comes out as ,05.
    for (int i = 0; i < decimali; ++i, fraz /= 10) *--p = static_cast<char>('0' + fraz % 10);
    *--p = ',';
    do {
        *--p = static_cast<char>('0' + euro % 10);
        euro /= 10;
    } while (euro);
    if (g < 0) *--p = '-';
    *--p = '"';
    valore(QByteArrayView(p, fine - p));
}

void Scrittore::vuoto() {
    separa();
}

void Scrittore::fineRiga() {
    buf_ += "\r\n";
    primoCampo_ = true;
    svuotaSePieno();
}

// Passes on what is left below a full block. A second call writes nothing, because the buffer is
// then empty.
void Scrittore::chiudi() {
    if (!buf_.isEmpty() && out_.write(buf_) != buf_.size())
        throw Errore(NumeroErrore::ErroreIO,
                     QStringLiteral("Impossibile scrivere il file: %1").arg(out_.errorString()));
    buf_.clear();
}

// ---------------------------------------------------------------- values

bool daNeutralizzare(QStringView testo) {
    qsizetype i = 0;
    while (i < testo.size() && testo.at(i) == QLatin1Char('\'')) ++i;
    return i < testo.size() && triggerFormula(testo.at(i));
}

QString leggiTesto(const QString& campo) {
    // Only an apostrophe that testo could have added is removed: '=A1 becomes =A1, but 'n stays.
    if (campo.startsWith(QLatin1Char('\'')) && daNeutralizzare(campo)) return campo.mid(1);
    return campo;
}

// The form Scrittore::importo writes, without the quotes.
QString importo(Denaro d) {
    const qint64 g = d.grezzo();
    const quint64 a = g < 0 ? static_cast<quint64>(-(g + 1)) + 1 : static_cast<quint64>(g);
    const quint64 euro = a / Denaro::kUnita;
    quint64 fraz = a % Denaro::kUnita;
    int cifre = 4;
    while (cifre > 2 && fraz % 10 == 0) {
        fraz /= 10;
        --cifre;
    }
    return QStringLiteral("%1%2,%3")
        .arg(g < 0 ? QStringLiteral("-") : QString())
        .arg(euro)
        .arg(fraz, cifre, 10, QLatin1Char('0'));
}

std::optional<Denaro> leggiImporto(const QString& grezzo) {
    QString t = grezzo.trimmed();
    t.remove(QChar(0x20AC));  // euro sign
    t.remove(QChar(0x00A0));
    // Trimmed again because "12,50 €" still ends in a blank once the sign is gone.
    t = t.trimmed();
    static const QRegularExpression conVirgola(
        QStringLiteral("^([-+]?)(\\d{1,3}(?:\\.\\d{3})+|\\d+),(\\d{0,4})$"));
    static const QRegularExpression intero(
        QStringLiteral("^([-+]?)(\\d{1,3}(?:\\.\\d{3})+|\\d+)$"));
    // Three decimals after a point are left out: "1.234" has already matched as one thousand two
    // hundred thirty-four, and "1234.567" is refused.
    static const QRegularExpression conPunto(QStringLiteral("^([-+]?)(\\d+)\\.(\\d{1,2}|\\d{4})$"));
    QString segno, parteIntera, decimali;
    if (auto m = conVirgola.match(t); m.hasMatch()) {
        segno = m.captured(1);
        parteIntera = m.captured(2);
        decimali = m.captured(3);
    } else if (auto m2 = intero.match(t); m2.hasMatch()) {
        segno = m2.captured(1);
        parteIntera = m2.captured(2);
    } else if (auto m3 = conPunto.match(t); m3.hasMatch()) {
        segno = m3.captured(1);
        parteIntera = m3.captured(2);
        decimali = m3.captured(3);
    } else {
        return std::nullopt;
    }
    parteIntera.remove(QLatin1Char('.'));
    // Leaves room in qint64 for the multiplication by kUnita below.
    if (parteIntera.size() > 14) return std::nullopt;
    bool ok = false;
    const qint64 euro = parteIntera.toLongLong(&ok);
    if (!ok) return std::nullopt;
    qint64 fraz = 0;
    // Filled on the right to four places: "5" becomes 5000 and "05" becomes 500.
    if (!decimali.isEmpty()) fraz = decimali.leftJustified(4, QLatin1Char('0')).toLongLong();
    const qint64 v = euro * Denaro::kUnita + fraz;
    // The sign is applied to the whole amount, since "-0,50" would lose it with an integer part of
    // 0.
    return Denaro::daGrezzo(segno == QStringLiteral("-") ? -v : v);
}

QString data(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QDate leggiData(const QString& testo) {
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const auto m = forma.match(testo.trimmed());
    if (!m.hasMatch()) return {};
    // A day that does not exist, such as 31/02/2024, gives an invalid date, as does a wrong form.
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

std::optional<qint64> leggiIntero(const QString& testo) {
    // Eighteen digits always fit in a qint64.
    static const QRegularExpression forma(QStringLiteral("^[-+]?\\d{1,18}$"));
    const QString t = testo.trimmed();
    if (!forma.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

}  // namespace Csv
