/*
 * Converts field values between what the user sees and what the file stores. One function turns
 * typed text or a value set by code into the stored encoding of the field's kind, and the other
 * turns a stored value into display text. They meet in the stored form: money as a whole number,
 * dates as ISO text. Both lean on Formato for the notation the user types and reads, and neither
 * keeps state.
 */
#include "data/Valori.h"

#include <QDate>
#include <QRegularExpression>
#include <optional>

#include "core/Errori.h"
#include "core/Formato.h"

QVariant valoreDaMemorizzare(const Campo& campo, const QVariant& v) {
    const bool testo = v.typeId() == QMetaType::QString;
    // Blank text counts as empty for numbers, money and dates, so "  " there is stored as null
    // instead of raising a mismatch.
    const bool vuoto = v.isNull() || (testo && v.toString().trimmed().isEmpty());
    switch (campo.tipo) {
        case TipoCampo::Contatore:
            return v;
        case TipoCampo::Intero: {
            if (vuoto) return QVariant();
            // The mismatch error can come only from text: a value of another type goes through
            // QVariant's own conversion, which fills the optional whatever it yields.
            const auto n =
                testo ? Formato::leggiIntero(v.toString()) : std::optional<qint64>(v.toLongLong());
            if (!n) throw Errore(NumeroErrore::TipoNonCorrispondente);
            return *n;
        }
        case TipoCampo::Reale: {
            if (vuoto) return QVariant();
            const auto n =
                testo ? Formato::leggiNumero(v.toString()) : std::optional<double>(v.toDouble());
            if (!n) throw Errore(NumeroErrore::TipoNonCorrispondente);
            return *n;
        }
        case TipoCampo::Denaro: {
            if (vuoto) return QVariant();
            // Code hands money over in the stored unit, so 125000 stays 125000, while the text
            // "12,50" has to be parsed to reach the same number.
            if (!testo) return v.toLongLong();  // already ten-thousandths
            const auto d = Formato::leggiEuro(v.toString());
            if (!d) throw Errore(NumeroErrore::TipoNonCorrispondente);
            return d->grezzo();
        }
        case TipoCampo::Data: {
            if (vuoto) return QVariant();
            QDate d;
            if (v.typeId() == QMetaType::QDate) {
                d = v.toDate();
            } else if (v.typeId() == QMetaType::QDateTime) {
                d = v.toDateTime().date();
            } else {
                // The stored form, alone or with the time another program's file may carry
                // after it; anything else after the day makes it no date ("2026-01-01x").
                static const QRegularExpression iso(QStringLiteral(
                    "^\\d{4}-\\d{2}-\\d{2}([T ]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$"));
                const QString t = v.toString().trimmed();
                // The pattern checks the shape, not the calendar: "2026-02-30" matches but gives
                // an invalid date, which then goes to the parser for typed dates.
                if (iso.match(t).hasMatch()) d = QDate::fromString(t.left(10), Qt::ISODate);
            }
            if (!d.isValid()) d = Formato::leggiData(v.toString());
            if (!d.isValid()) throw Errore(NumeroErrore::TipoNonCorrispondente);
            return d.toString(Qt::ISODate);
        }
        case TipoCampo::Testo:
        case TipoCampo::Memo:
            // Only a null value becomes null here; "" and spaces are kept as text.
            return v.isNull() ? QVariant() : QVariant(v.toString());
        case TipoCampo::Binario:
            return v.isNull() ? QVariant() : QVariant(v.toByteArray());
    }
    return v;
}

QString testoCampo(FormatoCampo formato, const QVariant& valore) {
    if (valore.isNull()) return QString();
    switch (formato) {
        case FormatoCampo::Codice:
            return Formato::codice(valore.toLongLong());
        case FormatoCampo::Euro:
            return Formato::euro(Denaro::daGrezzo(valore.toLongLong()));
        case FormatoCampo::Data:
            // Reads back the ISO text that valoreDaMemorizzare() writes, so a stored "2026-12-15"
            // becomes a QDate before it is formatted.
            return Formato::data(QDate::fromString(valore.toString(), Qt::ISODate));
        case FormatoCampo::Immagine:
            return QString();
        default:
            return valore.toString();
    }
}
