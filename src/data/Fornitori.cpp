#include "data/Fornitori.h"

#include "core/Formato.h"
#include "data/Connessione.h"
#include "data/ModelloFinestra.h"
#include "data/Motore.h"
#include "data/RecordSet.h"

namespace Fornitori {

namespace {

const QString kTabella = QStringLiteral("Incaricati");
// Surname order as the shop reads it: without regard to case, ties in stored order.
const QString kOrdine = QStringLiteral("minuscole(Cognome), rowid");

// A LIKE pattern for "begins with", the typed text taken literally; with ESCAPE '\'.
QString motivoInizia(const QString& testo) {
    QString p = testo.toLower();
    p.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    p.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    p.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return p + QLatin1Char('%');
}

}  // namespace

Istantanea perInizio(const Connessione& c, const QString& cognome, const QString& nome) {
    QString sql = QStringLiteral(
        "SELECT Cognome, Nome, CodiceIncaricato, Indirizzo, Citta, CAP, Provincia, Telefono, "
        "IVAFiscale FROM Incaricati");
    QStringList condizioni;
    QVariantList valori;
    if (!cognome.isEmpty()) {
        condizioni << QStringLiteral("minuscole(Cognome) LIKE ? ESCAPE '\\'");
        valori << motivoInizia(cognome);
    }
    if (!nome.isEmpty()) {
        condizioni << QStringLiteral("minuscole(Nome) LIKE ? ESCAPE '\\'");
        valori << motivoInizia(nome);
    }
    if (!condizioni.isEmpty())
        sql += QStringLiteral(" WHERE ") + condizioni.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY minuscole(Cognome), minuscole(Nome)");
    return Istantanea(c, sql, valori);
}

Istantanea perCodice(const Connessione& c, const QVariant& codice) {
    // A text that is no number matches no supplier, and is never part of the statement.
    QVariant valore = codice;
    if (codice.typeId() == QMetaType::QString) {
        const std::optional<qint64> n = Formato::leggiIntero(codice.toString().trimmed());
        valore = n ? QVariant(*n) : codice;
    }
    return Istantanea(c, QStringLiteral("SELECT * FROM Incaricati WHERE CodiceIncaricato = ?"),
                      {valore});
}

std::optional<QString> cognomePerCodice(const Connessione& c, qint64 codice) {
    Motore::Passo q(c, QStringLiteral("SELECT Cognome FROM Incaricati WHERE CodiceIncaricato = ?"),
                    {codice});
    if (!q.avanti()) return std::nullopt;
    const QVariant v = q.valore(0);
    return v.isNull() ? QString() : v.toString();
}

void apriRegistro(RecordSet& rs) {
    rs.apri(kTabella, {}, kOrdine);
}

void apriLista(ModelloFinestra& modello) {
    modello.apri(kTabella, {}, kOrdine);
}

bool trovaCognome(RecordSet& rs, const QString& testo, bool dalPrimo) {
    const QString filtro = QStringLiteral("minuscole(Cognome) LIKE ? ESCAPE '\\'");
    const QVariantList valori = {motivoContiene(testo)};
    return dalPrimo ? rs.trovaPrimo(filtro, valori) : rs.trovaSuccessivo(filtro, valori);
}

QString maiuscoleDiRicerca(const QString& testo) {
    QString r = testo;
    for (qsizetype i = 0; i < r.size(); ++i) {
        // A pair of surrogates is one letter; those with a capital are left as typed.
        if (r.at(i).isSurrogate()) continue;
        const QChar maiuscola = r.at(i).toUpper();
        if (maiuscola.toLower() == r.at(i)) r[i] = maiuscola;
    }
    return r;
}

bool vaiACodice(RecordSet& rs, qint64 codice) {
    return rs.trovaPrimo(QStringLiteral("CodiceIncaricato = ?"), {codice});
}

}  // namespace Fornitori
