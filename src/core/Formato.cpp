/*
 * Turns amounts, whole numbers, file sizes and dates into text, and typed text back into values.
 * Numbers shown with thousands go through raggruppato, and amounts are rounded by Denaro::scalato
 * in integer arithmetic before any text is made. The reading functions trim their input and report
 * a refusal with nullopt or an invalid QDate, never with an exception of their own.
 */
#include "core/Formato.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace Formato {

namespace {
constexpr qint64 kLireRate = 193627;  // lire per euro, times 100

// Resets the options on a local copy, so thousands are grouped even when the default locale was
// told to omit the separators.
QString raggruppato(qint64 n) {
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(n);
}
}  // namespace

QString euro(Denaro importo) {
    // Round to cents, halves away from zero, then show with grouped thousands.
    const qint64 centesimi = importo.scalato(1, 100).grezzo();
    // The sign is set aside because the whole part alone would lose it: -0,50 is -50 cents, whose
    // whole part is 0. An amount that rounds to zero cents shows no minus.
    const qint64 abs = centesimi < 0 ? -centesimi : centesimi;
    const QString decimali = QStringLiteral("%1").arg(abs % 100, 2, 10, QLatin1Char('0'));
    QString testo = raggruppato(abs / 100) + QLocale().decimalPoint() + decimali;
    if (centesimi < 0) testo.prepend(QLocale().negativeSign());
    return testo;
}

QString intero(qint64 n) {
    return raggruppato(n);
}

// Kilobytes round up, so 1 byte shows as 1 KB and 1025 bytes as 2 KB; only zero, or a negative
// size, gives 0 KB.
QString dimensione(qint64 byte) {
    if (byte < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(raggruppato((std::max<qint64>(byte, 0) + 1023) / 1024));
    return QStringLiteral("%1 MB").arg(QLocale().toString(byte / 1048576.0, 'f', 1));
}

QString codice(qint64 c) {
    // The minus is added apart so that the five places hold digits only: -42 becomes -00042.
    // Longer codes are not cut.
    if (c < 0)
        return QLocale().negativeSign() + QStringLiteral("%1").arg(-c, 5, 10, QLatin1Char('0'));
    return QStringLiteral("%1").arg(c, 5, 10, QLatin1Char('0'));
}

QString lire(Denaro importo) {
    // euro * 1936.27, rounded to the lira.
    const qint64 lireTonde = importo.scalato(kLireRate, 100 * Denaro::kUnita).grezzo();
    return raggruppato(lireTonde) + QStringLiteral(" lire");
}

QString data(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

std::optional<Denaro> leggiEuro(const QString& testo) {
    QString t = testo.trimmed();
    t.remove(QChar(0x20AC));  // €
    t.remove(QLatin1Char(' '));
    if (t.isEmpty()) return std::nullopt;
    bool negativo = false;
    // Looked for after the currency sign and blanks are gone, so "€ -5" is read as negative. A
    // plus sign is refused below as a non-digit.
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLocale().negativeSign())) {
        negativo = true;
        t.remove(0, 1);
    }
    // Either separator is accepted: with both, the last one is the decimal point; with one
    // kind, it is a thousands separator when repeated or followed by exactly three digits,
    // unless it is the locale's own decimal point.
    const qsizetype lastComma = t.lastIndexOf(QLatin1Char(','));
    const qsizetype lastDot = t.lastIndexOf(QLatin1Char('.'));
    qsizetype dec = -1;
    if (lastComma >= 0 && lastDot >= 0) {
        dec = std::max(lastComma, lastDot);
    } else if (lastComma >= 0 || lastDot >= 0) {
        const qsizetype at = std::max(lastComma, lastDot);
        const QChar sep = t.at(at);
        const bool repeated = t.count(sep) > 1;
        const bool threeAfter = t.size() - at - 1 == 3;
        const bool localeDecimal = QLocale().decimalPoint() == QString(sep);
        // In Italian settings "1.234" is 1234 euro, "1,234" is one euro and 234 thousandths, and
        // "12.5" is twelve and a half.
        if (!repeated && (!threeAfter || localeDecimal)) dec = at;
    }
    QString interi = dec < 0 ? t : t.left(dec);
    QString frazione = dec < 0 ? QString() : t.mid(dec + 1);
    // Thousands groups after the first are three digits each.
    const QStringList gruppi = interi.split(QRegularExpression(QStringLiteral("[.,]")));
    // Refuses "1.23,50", whose second group is short, and ".123,50", whose first is empty. A plain
    // ",5" has a single group and passes.
    for (qsizetype i = 1; i < gruppi.size(); ++i)
        if (gruppi.at(i).size() != 3 || gruppi.first().isEmpty()) return std::nullopt;
    interi = gruppi.join(QString());
    if (interi.isEmpty() && frazione.isEmpty()) return std::nullopt;
    for (const QChar c : interi + frazione)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    // Fourteen digits times 10000 stay below 10^18, within a qint64; fifteen could overflow it.
    if (interi.size() > 14) return std::nullopt;
    const qint64 e = interi.isEmpty() ? 0 : interi.toLongLong();
    // Ten-thousandths from the first four decimals, rounded on the fifth.
    frazione = frazione.leftJustified(5, QLatin1Char('0'));
    qint64 dm = frazione.left(4).toLongLong();
    // "12,34567" gives 3456, then 3457. "0,99995" brings dm to 10000, which the sum below carries
    // into one whole euro.
    if (frazione.at(4).digitValue() >= 5) ++dm;
    const qint64 grezzo = e * Denaro::kUnita + dm;
    return Denaro::daGrezzo(negativo ? -grezzo : grezzo);
}

// The user's locale goes first and decides ambiguous text; the C locale, with its decimal point,
// is tried only when that fails.
std::optional<double> leggiNumero(const QString& testo) {
    const QString t = testo.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = QLocale().toDouble(t, &ok);
    if (ok) return v;
    const double c = QLocale::c().toDouble(t, &ok);
    if (ok) return c;
    return std::nullopt;
}

// QString::toLongLong ignores the user's locale, so text with grouped thousands gives nullopt, as
// do empty text and values beyond 64 bits.
std::optional<qint64> leggiIntero(const QString& testo) {
    bool ok = false;
    const qint64 v = testo.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

QDate leggiData(const QString& testo) {
    const QString t = testo.trimmed();
    // Each format must match the whole text and name a real day, so 31/02/2024 fails them all and
    // ends as an invalid date.
    for (const auto* fmt : {"dd/MM/yyyy", "d/M/yyyy", "dd-MM-yyyy", "d-M-yyyy", "dd.MM.yyyy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(fmt));
        if (d.isValid()) return d;
    }
    return QDate();
}

}  // namespace Formato
