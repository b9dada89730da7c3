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

void leggiNumero(const ImpostazioniEtichette::Lettore& testo, const QString& nome, double& valore) {
    if (const auto v = numeroImpostazione(testo(nome))) valore = *v;
}

void leggiCarattereDa(const ImpostazioniEtichette::Lettore& testo, ImpostazioniEtichette& i) {
    double grandezza = i.grandezza;
    leggiNumero(testo, NomeImpostazione::carattereSize(), grandezza);
    // A size of nothing or less draws no text at all: the default is the sensible reading.
    if (grandezza > 0) i.grandezza = grandezza;
    const QString carattere = testo(NomeImpostazione::carattereNome()).trimmed();
    if (!carattere.isEmpty()) i.carattere = carattere;
    // An increment wider than the page itself is no label width: it would make a picture of
    // millions of pixels for each label drawn. The default is the sensible reading.
    double incremento = i.incremento;
    leggiNumero(testo, NomeImpostazione::valoreIncremento(), incremento);
    if (std::abs(incremento) <= ImpostazioniEtichette::kIncrementoMassimo)
        i.incremento = incremento;
}

}  // namespace

ImpostazioniEtichette ImpostazioniEtichette::leggiCarattere() {
    ImpostazioniEtichette i;
    leggiCarattereDa(LeggiTesto, i);
    return i;
}

ImpostazioniEtichette ImpostazioniEtichette::daTesti(const Lettore& testo) {
    ImpostazioniEtichette i;
    leggiCarattereDa(testo, i);
    leggiNumero(testo, NomeImpostazione::margineSuperiore(), i.margineSuperiore);
    leggiNumero(testo, NomeImpostazione::margineSinistro(), i.margineSinistro);
    leggiNumero(testo, NomeImpostazione::larghezzaEtichetta(), i.larghezza);
    leggiNumero(testo, NomeImpostazione::altezzaEtichetta(), i.altezza);
    return i;
}

ImpostazioniEtichette ImpostazioniEtichette::leggi() {
    return daTesti(LeggiTesto);
}

int leggiPrimaLibera() {
    const auto v = numeroImpostazione(LeggiTesto(NomeImpostazione::primaEtichettaLibera()));
    if (!v || *v != std::floor(*v) || *v < 1 || *v > 44) return 1;
    return static_cast<int>(*v);
}

void scriviPrimaLibera(int cella) {
    ScriviTesto(NomeImpostazione::primaEtichettaLibera(), QString::number(cella));
}

QString testoNumero(double valore) {
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(valore, 'g', 12);
}
