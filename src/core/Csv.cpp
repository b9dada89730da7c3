/*
 * Turns CSV bytes into records and back, and converts the single values found in the fields.
 * leggi() goes through the decoded text once, character by character, and keeps line numbers for
 * error messages; it leaves each field as text. The value readers report bad input through an
 * empty optional or an invalid date and do not throw, so the caller decides how to name the row
 * and the field. Amounts go through whole units of Denaro, without floating point.
 */
#include "core/Csv.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include "core/Errori.h"

namespace Csv {

QList<Riga> leggi(const QByteArray& dati) {
    QByteArray corpo = dati;
    if (corpo.startsWith("\xEF\xBB\xBF")) corpo.remove(0, 3);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString testo = decoder.decode(corpo);
    if (decoder.hasError())
        throw Errore(NumeroErrore::TipoNonCorrispondente,
                     QStringLiteral("Il file non è un testo UTF-8: salvarlo dal foglio di calcolo "
                                    "come \"CSV UTF-8 (delimitato da punto e virgola)\""));
    QList<Riga> righe;
    Riga riga;
    QString campo;
    // iniziato tells whether the field has begun. A quote opens quoting only at the very start: in
    // 5" the mark is kept as text, while "ab"c gives abc.
    bool virgolette = false, iniziato = false;
    int linea = 1, lineaVirgolette = 0;
    riga.linea = 1;
    const auto chiudiCampo = [&] {
        riga.campi << campo;
        campo.clear();
        iniziato = false;
    };
    const auto chiudiRiga = [&] {
        chiudiCampo();
        // A spreadsheet writes its empty rows as ";;;": they hold nothing to read.
        bool vuota = true;
        for (const QString& c : std::as_const(riga.campi))
            if (!c.trimmed().isEmpty()) vuota = false;
        // A skipped row still counts in linea, so later records keep the number the spreadsheet
        // shows.
        if (!vuota) righe << riga;
        riga = Riga{};
    };
    const qsizetype n = testo.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = testo.at(i);
        if (virgolette) {
            if (ch == QLatin1Char('"')) {
                // Two quotes in a row inside a quoted field stand for one: "a""b" is read as a"b.
                if (i + 1 < n && testo.at(i + 1) == QLatin1Char('"')) {
                    campo += ch;
                    ++i;
                } else {
                    virgolette = false;
                }
            } else {
                // A CR followed by LF is not counted here; the LF that comes next is, so the pair
                // makes one line.
                if (ch == QLatin1Char('\n') ||
                    (ch == QLatin1Char('\r') &&
                     !(i + 1 < n && testo.at(i + 1) == QLatin1Char('\n'))))
                    ++linea;
                // A line end inside a field is kept as the spreadsheet wrote it, as LF.
                if (ch != QLatin1Char('\r') || !(i + 1 < n && testo.at(i + 1) == QLatin1Char('\n')))
                    campo += (ch == QLatin1Char('\r')) ? QLatin1Char('\n') : ch;
            }
            continue;
        }
        if (ch == QLatin1Char('"') && !iniziato) {
            virgolette = true;
            iniziato = true;
            lineaVirgolette = linea;
            continue;
        }
        if (ch == QLatin1Char(';')) {
            chiudiCampo();
            continue;
        }
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            if (ch == QLatin1Char('\r') && i + 1 < n && testo.at(i + 1) == QLatin1Char('\n')) ++i;
            chiudiRiga();
            ++linea;
            // Set after chiudiRiga(), which has just replaced the record with an empty one whose
            // line is 0.
            riga.linea = linea;
            continue;
        }
        campo += ch;
        iniziato = true;
    }
    if (virgolette)
        throw Errore(
            NumeroErrore::TipoNonCorrispondente,
            QStringLiteral("Riga %1: virgolette aperte e mai chiuse").arg(lineaVirgolette));
    // Closes a last record that has no line end. "a;" at the end of the file still gives two
    // fields, the second empty; after a final line end nothing is pending and no record is added.
    if (iniziato || !riga.campi.isEmpty() || !campo.isEmpty()) chiudiRiga();
    return righe;
}

QByteArray scrivi(const QList<QStringList>& righe) {
    QString testo;
    for (const QStringList& riga : righe) {
        QStringList campi;
        for (QString c : riga) {
            const bool citare = c.contains(QLatin1Char(';')) || c.contains(QLatin1Char('"')) ||
                                c.contains(QLatin1Char('\n')) || c.contains(QLatin1Char('\r')) ||
                                (!c.isEmpty() && (c.front().isSpace() || c.back().isSpace()));
            if (citare) {
                // The inner quotes are doubled before the outer ones are added, or the outer ones
                // would be doubled too.
                c.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                c = QLatin1Char('"') + c + QLatin1Char('"');
            }
            campi << c;
        }
        testo += campi.join(QLatin1Char(';'));
        testo += QStringLiteral("\r\n");
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + testo.toUtf8();
}

QString importo(Denaro d) {
    const qint64 g = d.grezzo();
    // Negating the lowest qint64 would overflow, so 1 is added before the change of sign and given
    // back after it, in unsigned arithmetic.
    const quint64 a = g < 0 ? static_cast<quint64>(-(g + 1)) + 1 : static_cast<quint64>(g);
    const quint64 euro = a / Denaro::kUnita;
    quint64 fraz = a % Denaro::kUnita;
    int cifre = 4;
    // Drops final zeros down to two digits. For 0,05 the fraction goes from 500 to 50 to 5 and is
    // then padded to "05"; 0,125 stops at three digits.
    while (cifre > 2 && fraz % 10 == 0) {
        fraz /= 10;
        --cifre;
    }
    return QStringLiteral("%1%2,%3")
        .arg(g < 0 ? QStringLiteral("-") : QString())
        .arg(euro)
        .arg(fraz, cifre, 10, QLatin1Char('0'));
}

// The order of the patterns settles the lone point: "12.500" matches the grouped whole number and
// is 12500, "12.50" falls through to the decimal point. "1234.567" fits none of them and is
// refused.
std::optional<Denaro> leggiImporto(const QString& grezzo) {
    QString t = grezzo.trimmed();
    t.remove(QChar(0x20AC));  // euro sign
    t.remove(QChar(0x00A0));
    t = t.trimmed();
    static const QRegularExpression conVirgola(
        QStringLiteral("^([-+]?)(\\d{1,3}(?:\\.\\d{3})+|\\d+),(\\d{0,4})$"));
    static const QRegularExpression intero(
        QStringLiteral("^([-+]?)(\\d{1,3}(?:\\.\\d{3})+|\\d+)$"));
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
    // With four decimals, fourteen digits stay below 10^18, which a qint64 holds. Leading zeros
    // count towards the limit.
    if (parteIntera.size() > 14) return std::nullopt;
    bool ok = false;
    const qint64 euro = parteIntera.toLongLong(&ok);
    if (!ok) return std::nullopt;
    qint64 fraz = 0;
    // Padding on the right gives each digit its place: "5" becomes 5000 and "05" becomes 0500.
    if (!decimali.isEmpty()) fraz = decimali.leftJustified(4, QLatin1Char('0')).toLongLong();
    const qint64 v = euro * Denaro::kUnita + fraz;
    // The sign is applied to the whole sum, so "-3,5" is -(30000 + 5000) and not -30000 + 5000.
    return Denaro::daGrezzo(segno == QStringLiteral("-") ? -v : v);
}

QString data(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QDate leggiData(const QString& testo) {
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const auto m = forma.match(testo.trimmed());
    if (!m.hasMatch()) return {};
    // QDate checks the calendar: 31/02/2024 has the right form but gives an invalid date.
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

std::optional<qint64> leggiIntero(const QString& testo) {
    // Eighteen digits at most, so a number that matches fits in a qint64.
    static const QRegularExpression forma(QStringLiteral("^[-+]?\\d{1,18}$"));
    const QString t = testo.trimmed();
    if (!forma.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

}  // namespace Csv
