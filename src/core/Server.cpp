/*
 * Carries the choice of a PostgreSQL server between its text forms and DatiServer. A choice comes
 * in from the environment variable, through the key=value parser, or from four settings values,
 * and goes out as a connection string, a readable description or the same four values. Wrong text
 * in the variable throws an Errore, while incomplete settings quietly mean the files. The password
 * stays apart from DatiServer, in one text the last three functions share while the process runs.
 */
#include "core/Server.h"

#include <QStringList>

#include "core/Errori.h"
#include "core/Impostazioni.h"

namespace {

QString virgolettato(const QString& valore) {
    QString v = valore;
    // Backslashes are doubled before quotes are escaped: the other way round, the backslash added
    // before a quote would itself be doubled and the quote would end the value early. So O'Neil
    // becomes 'O\'Neil'.
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

Errore erroreForma(const QString& perche) {
    return Errore(NumeroErrore::ValoreProprietaNonValido,
                  QStringLiteral("La variabile %1 non indica un server valido: %2")
                      .arg(variabileServer(), perche));
}

// Returned by reference, so that reading, remembering and forgetting work on the same text; it is
// created empty at the first call.
QString& passwordInMemoria() {
    static QString password;
    return password;
}

}  // namespace

bool DatiServer::completo() const {
    return !host.trimmed().isEmpty() && !database.trimmed().isEmpty() && porta > 0 && porta < 65536;
}

QString DatiServer::stringaConnessione() const {
    QStringList parti;
    parti << QStringLiteral("host=") + virgolettato(host.trimmed())
          << QStringLiteral("port=") + QString::number(porta)
          << QStringLiteral("dbname=") + virgolettato(database.trimmed());
    // With a blank user the key is left out altogether, and libpq then applies its own default
    // user.
    if (!utente.trimmed().isEmpty())
        parti << QStringLiteral("user=") + virgolettato(utente.trimmed());
    return parti.join(QLatin1Char(' '));
}

QString DatiServer::descrizione() const {
    QString d = host + QLatin1Char(':') + QString::number(porta) + QLatin1Char('/') + database;
    if (!utente.isEmpty()) d = utente + QLatin1Char('@') + d;
    return d;
}

// Walks the text once with i: key, "=", value, then the next pair. Blanks around "=" are skipped,
// so an empty value must be written '': "user= dbname=x" would read "dbname=x" as the user. A
// repeated key keeps its last value, and host and hostaddr fill the same field.
DatiServer leggiStringaServer(const QString& testo) {
    DatiServer s;
    qsizetype i = 0;
    const qsizetype n = testo.size();
    while (i < n) {
        while (i < n && testo.at(i).isSpace()) ++i;
        if (i >= n) break;
        const qsizetype inizio = i;
        while (i < n && testo.at(i) != QLatin1Char('=') && !testo.at(i).isSpace()) ++i;
        const QString chiave = testo.mid(inizio, i - inizio);
        while (i < n && testo.at(i).isSpace()) ++i;
        if (i >= n || testo.at(i) != QLatin1Char('='))
            throw erroreForma(QStringLiteral("manca «=» dopo «%1»").arg(chiave));
        ++i;
        while (i < n && testo.at(i).isSpace()) ++i;
        QString valore;
        if (i < n && testo.at(i) == QLatin1Char('\'')) {
            ++i;
            bool chiuso = false;
            while (i < n) {
                const QChar c = testo.at(i++);
                // A backslash takes the next character as it is, so 'a\'b' gives a'b and the inner
                // quote does not close the value.
                if (c == QLatin1Char('\\') && i < n) {
                    valore += testo.at(i++);
                } else if (c == QLatin1Char('\'')) {
                    chiuso = true;
                    break;
                } else {
                    valore += c;
                }
            }
            if (!chiuso) throw erroreForma(QStringLiteral("un apice non è chiuso"));
        } else {
            while (i < n && !testo.at(i).isSpace()) {
                const QChar c = testo.at(i++);
                if (c == QLatin1Char('\\') && i < n)
                    valore += testo.at(i++);
                else
                    valore += c;
            }
        }
        if (chiave == QLatin1String("host") || chiave == QLatin1String("hostaddr")) {
            s.host = valore;
        } else if (chiave == QLatin1String("port")) {
            bool ok = false;
            s.porta = valore.toInt(&ok);
            if (!ok || s.porta <= 0 || s.porta > 65535)
                throw erroreForma(QStringLiteral("«%1» non è una porta").arg(valore));
        } else if (chiave == QLatin1String("dbname")) {
            s.database = valore;
        } else if (chiave == QLatin1String("user")) {
            s.utente = valore;
        } else if (chiave == QLatin1String("password")) {
            throw erroreForma(
                QStringLiteral("la password non si scrive qui, ma nel file ~/.pgpass"));
        } else {
            throw erroreForma(
                QStringLiteral("«%1» non è tra host, port, dbname e user").arg(chiave));
        }
    }
    // Checked after the loop because the keys may come in any order. A missing port is no error:
    // it stays at 5432.
    if (s.host.trimmed().isEmpty()) throw erroreForma(QStringLiteral("manca host"));
    if (s.database.trimmed().isEmpty()) throw erroreForma(QStringLiteral("manca dbname"));
    return s;
}

std::optional<DatiServer> serverScelto() {
    // A variable that is set decides alone, even when empty: the settings are then not read.
    if (qEnvironmentVariableIsSet("CALZORIA_SERVER")) {
        const QString testo = qEnvironmentVariable("CALZORIA_SERVER").trimmed();
        if (testo.isEmpty()) return std::nullopt;
        return leggiStringaServer(testo);
    }
    DatiServer s;
    s.host = LeggiTesto(QStringLiteral("Server Host")).trimmed();
    if (s.host.isEmpty()) return std::nullopt;
    bool ok = false;
    const int porta = LeggiTesto(QStringLiteral("Server Porta")).trimmed().toInt(&ok);
    // A stored port that is no number or out of range, such as "65536", leaves the default 5432,
    // where the same port in the variable would throw.
    if (ok && porta > 0 && porta < 65536) s.porta = porta;
    s.database = LeggiTesto(QStringLiteral("Server Database")).trimmed();
    s.utente = LeggiTesto(QStringLiteral("Server Utente")).trimmed();
    if (!s.completo()) return std::nullopt;
    return s;
}

void scriviServerScelto(const std::optional<DatiServer>& server) {
    // Without a server the four values are emptied, not removed; serverScelto takes the empty host
    // to mean the files.
    ScriviTesto(QStringLiteral("Server Host"), server ? server->host.trimmed() : QString());
    ScriviTesto(QStringLiteral("Server Porta"),
                server ? QString::number(server->porta) : QString());
    ScriviTesto(QStringLiteral("Server Database"), server ? server->database.trimmed() : QString());
    ScriviTesto(QStringLiteral("Server Utente"), server ? server->utente.trimmed() : QString());
}

QString passwordServer() {
    return passwordInMemoria();
}

void ricordaPasswordServer(const QString& password) {
    passwordInMemoria() = password;
}

void dimenticaPasswordServer() {
    passwordInMemoria().fill(QChar(0));
    passwordInMemoria().clear();
}
