#include "labels/ImpostazioniEtichette.h"

#include <QLocale>
#include <cmath>

#include "core/Impostazioni.h"

// Thousands separators are refused: in Italian "5.2" written by hand must not read as 52.
std::optional<double> numeroImpostazione(const QString& testo) {
    const QString t = testo.trimmed();
    if (t.isEmpty()) return std::nullopt;
    for (QLocale l : {QLocale(), QLocale::c()}) {
        l.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        const double v = l.toDouble(t, &ok);
        if (ok && std::isfinite(v)) return v;
    }
    return std::nullopt;
}

namespace {

void leggiNumero(const QString& nome, double& valore) {
    if (const auto v = numeroImpostazione(LeggiTesto(nome))) valore = *v;
}

}  // namespace

ImpostazioniEtichette ImpostazioniEtichette::leggiCarattere() {
    ImpostazioniEtichette i;
    double grandezza = i.grandezza;
    leggiNumero(NomeImpostazione::carattereSize(), grandezza);
    // A size of nothing or less draws no text at all: the default is the sensible reading.
    if (grandezza > 0) i.grandezza = grandezza;
    const QString carattere = LeggiTesto(NomeImpostazione::carattereNome()).trimmed();
    if (!carattere.isEmpty()) i.carattere = carattere;
    // An increment wider than the page itself is no label width: it would make a picture of
    // millions of pixels for each label drawn. The default is the sensible reading.
    double incremento = i.incremento;
    leggiNumero(NomeImpostazione::valoreIncremento(), incremento);
    if (std::abs(incremento) <= kIncrementoMassimo) i.incremento = incremento;
    return i;
}

ImpostazioniEtichette ImpostazioniEtichette::leggi() {
    ImpostazioniEtichette i = leggiCarattere();
    leggiNumero(NomeImpostazione::margineSuperiore(), i.margineSuperiore);
    leggiNumero(NomeImpostazione::margineSinistro(), i.margineSinistro);
    leggiNumero(NomeImpostazione::larghezzaEtichetta(), i.larghezza);
    leggiNumero(NomeImpostazione::altezzaEtichetta(), i.altezza);
    return i;
}

QString testoNumero(double valore) {
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(valore, 'g', 12);
}
