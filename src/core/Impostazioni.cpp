#include "core/Impostazioni.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <memory>

#include "core/Applicazione.h"

QVariant ValoreImpostazione = QString();

namespace {

// A registry key exists even with no values; an INI group does not, so CreaChiave leaves a
// marker entry in it. No value of the program has this name.
const QString kMarker = QStringLiteral(".chiave");

// The full name QSettings gives a key written by hand in the file ("\" and "/" both separate
// groups; "%20" and the like stand for their characters).
QString nomeChiave(const QString& sezione, const QString& chiave) {
    QString nome = chiave.trimmed();
    if (!sezione.isEmpty() && sezione.compare(QStringLiteral("General"), Qt::CaseInsensitive) != 0)
        nome = sezione.trimmed() + QLatin1Char('/') + nome;
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QString::fromUtf8(QByteArray::fromPercentEncoding(nome.toUtf8()));
}

// The text after "=" on the line of the file that sets the key, as it stands; a null text
// when there is none.
QString testoNelFile(const QString& file, const QString& chiave) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QString sezione;
    QString trovato;
    while (!f.atEnd()) {
        const QString riga = QString::fromUtf8(f.readLine()).trimmed();
        if (riga.startsWith(QLatin1Char('[')) && riga.endsWith(QLatin1Char(']'))) {
            sezione = riga.mid(1, riga.size() - 2);
            continue;
        }
        const qsizetype uguale = riga.indexOf(QLatin1Char('='));
        if (uguale <= 0 || riga.startsWith(QLatin1Char(';'))) continue;
        if (nomeChiave(sezione, riga.left(uguale)) == chiave)
            trovato = riga.mid(uguale + 1).trimmed();  // the last one counts
    }
    return trovato;
}

// A value written by hand with a comma ("/home/a,b") is taken by QSettings for a list of
// texts; in this store it is one text, as written. The escapes QSettings would undo are
// undone too.
QString testoIntero(const QString& grezzo) {
    QString testo;
    for (qsizetype i = 0; i < grezzo.size(); ++i) {
        const QChar c = grezzo.at(i);
        if (c == QLatin1Char('"')) continue;
        if (c == QLatin1Char('\\') && i + 1 < grezzo.size()) {
            const QChar d = grezzo.at(++i);
            testo += d == QLatin1Char('n')   ? QChar(QLatin1Char('\n'))
                     : d == QLatin1Char('t') ? QChar(QLatin1Char('\t'))
                     : d == QLatin1Char('r') ? QChar(QLatin1Char('\r'))
                     : d == QLatin1Char('0') ? QChar(0)
                                             : d;
            continue;
        }
        testo += c;
    }
    return testo;
}

QString testoDiLista(QSettings& s, const QString& chiave, const QVariant& lista) {
    const QString grezzo = testoNelFile(s.fileName(), chiave);
    return grezzo.isNull() ? lista.toStringList().join(QLatin1Char(',')) : testoIntero(grezzo);
}

std::unique_ptr<QSettings> apri() {
    auto s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                         QStringLiteral("Quintavo"), titoloApplicazione());
    s->setFallbacksEnabled(false);
    return s;
}

// Before a write: QSettings writes the whole file again, and would write a hand-written
// "/home/a,b" back as the list "/home/a, b". It is stored as the one text it is.
std::unique_ptr<QSettings> apriPerScrivere() {
    auto s = apri();
    const QStringList chiavi = s->allKeys();
    for (const QString& k : chiavi) {
        const QVariant v = s->value(k);
        if (v.typeId() == QMetaType::QStringList) s->setValue(k, testoDiLista(*s, k, v));
    }
    return s;
}

QString percorso(const QString& chiave, const QString& nome) {
    QString path = chiave;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return nome.isEmpty() ? path : path + QLatin1Char('/') + nome;
}

// A key exists when its group holds any value: the marker, or values written by hand or
// by an older version without it.
bool esiste(QSettings& s, const QString& chiave) {
    s.beginGroup(percorso(chiave, {}));
    const bool vuota = s.allKeys().isEmpty();
    s.endGroup();
    return !vuota;
}

QString primaDelNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

}  // namespace

QString chiaveImpostazioni() {
    return QStringLiteral("Software\\Quintavo\\") + titoloApplicazione() +
           QStringLiteral("\\Settings");
}

QString fileImpostazioni() {
    return apri()->fileName();
}

void LeggiImpostazione(const QString& chiave, const QString& nome) {
    ValoreImpostazione = QString();
    auto s = apri();
    if (!esiste(*s, chiave)) return;
    const QVariant v = s->value(percorso(chiave, nome));
    switch (v.typeId()) {
        case QMetaType::QString:
            ValoreImpostazione = primaDelNul(v.toString());
            break;
        case QMetaType::QStringList:
            ValoreImpostazione = primaDelNul(testoDiLista(*s, percorso(chiave, nome), v));
            break;
        // 32-bit numbers are kept as a typed variant so they read back as numbers.
        case QMetaType::Long:
        case QMetaType::Int:
            ValoreImpostazione = static_cast<qint32>(v.toLongLong());
            break;
        default:
            break;  // missing or any other type: the empty text
    }
}

void ScriviImpostazione(const QString& chiave, const QString& nome, const QVariant& valore,
                        int tipo) {
    auto s = apriPerScrivere();
    if (!esiste(*s, chiave)) return;
    if (tipo == REG_SZ) {
        s->setValue(percorso(chiave, nome), valore.toString());
    } else if (tipo == REG_DWORD) {
        bool ok = false;
        const qint64 n = valore.toLongLong(&ok);
        if (!ok) return;
        s->setValue(percorso(chiave, nome),
                    QVariant::fromValue(static_cast<long>(static_cast<qint32>(n))));
    }
}

void ScriviValoreGrezzo(const QString& chiave, const QString& nome, const QVariant& valore) {
    auto s = apriPerScrivere();
    if (!esiste(*s, chiave)) return;
    // A multi-text is kept as the registry keeps it: its texts one after another, each
    // ended by a NUL, so that a reader gets the first one.
    if (valore.typeId() == QMetaType::QStringList)
        s->setValue(percorso(chiave, nome), valore.toStringList().join(QChar(0)) + QChar(0));
    else
        s->setValue(percorso(chiave, nome), valore);
}

void CreaChiave(const QString& chiave) {
    auto s = apriPerScrivere();
    if (!esiste(*s, chiave)) s->setValue(percorso(chiave, kMarker), QString());
}

bool EsisteChiave(const QString& chiave) {
    auto s = apri();
    return esiste(*s, chiave);
}

bool PrimaImpostazione() {
    const QString chiave = chiaveImpostazioni();
    if (EsisteChiave(chiave)) return false;
    CreaChiave(chiave);
    const QString uno = QStringLiteral("1");
    const QString zero = QStringLiteral("0");
    ScriviImpostazione(chiave, QStringLiteral("Elimina"), uno);
    ScriviImpostazione(chiave, QStringLiteral("Aggiungi"), zero);
    ScriviImpostazione(chiave, QStringLiteral("About"), uno);
    ScriviImpostazione(chiave, QStringLiteral("Uscita"), uno);
    ScriviImpostazione(chiave, QStringLiteral("Stampa"), uno);
    ScriviImpostazione(chiave, QStringLiteral("OnPassword"), zero);
    ScriviImpostazione(chiave, QStringLiteral("Password"), QString());
    ScriviImpostazione(chiave, QStringLiteral("Conferma"), uno);
    return true;
}

QString LeggiTesto(const QString& nome) {
    LeggiImpostazione(chiaveImpostazioni(), nome);
    return ValoreImpostazione.toString();
}

void ScriviTesto(const QString& nome, const QString& valore) {
    ScriviImpostazione(chiaveImpostazioni(), nome, valore, REG_SZ);
}
