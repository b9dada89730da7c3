#include "core/Impostazioni.h"

#include <QSettings>
#include <QStringList>
#include <memory>

#include "core/Applicazione.h"

QVariant ValoreImpostazione = QString();

namespace {

// A registry key exists even with no values; an INI group does not, so each key keeps a
// marker entry. No value of the program has this name.
const QString kMarker = QStringLiteral(".chiave");

std::unique_ptr<QSettings> apri() {
    auto s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                         QStringLiteral("Quintavo"), titoloApplicazione());
    s->setFallbacksEnabled(false);
    return s;
}

QString percorso(const QString& chiave, const QString& nome) {
    QString path = chiave;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return nome.isEmpty() ? path : path + QLatin1Char('/') + nome;
}

bool esiste(QSettings& s, const QString& chiave) {
    return s.contains(percorso(chiave, kMarker));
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
            ValoreImpostazione = primaDelNul(v.toStringList().value(0));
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
    auto s = apri();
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
    auto s = apri();
    if (esiste(*s, chiave)) s->setValue(percorso(chiave, nome), valore);
}

void CreaChiave(const QString& chiave) {
    auto s = apri();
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
