// libFuzzer target for what the report engine reads from outside: templates, formulas and
// selection formulas. The first byte chooses the reader ('0' template, '1' formula,
// '2' selection, translated against the product-list template), the rest is its input.
// Refusals are expected; a crash, a hang or a sanitizer report is a fault.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "core/Errori.h"
#include "data/ReportDati.h"
#include "data/ReportFormula.h"
#include "data/ReportModello.h"

namespace {
const ModelloReport& elenco() {
    static const ModelloReport m = Report::leggiModello(
        "calzoria-modello 1\n"
        "tabella Prodotti\n"
        "collega Incaricati Prodotti.fornitore = Incaricati.CodiceIncaricato\n"
        "colonna Prodotti.codice \"Codice\" 14 codice\n",
        QStringLiteral("fuzz.rpt"));
    return m;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione) {
    if (dimensione == 0) return 0;
    const QByteArray resto(reinterpret_cast<const char*>(dati + 1),
                           static_cast<qsizetype>(dimensione - 1));
    try {
        switch (dati[0] % 3) {
            case 0: {
                const ModelloReport m = Report::leggiModello(resto, QStringLiteral("fuzz.rpt"));
                Report::verificaModello(m);
                break;
            }
            case 1: {
                const Report::Formula f = Report::leggiFormula(QString::fromUtf8(resto));
                // What is read back writes out to the same value.
                if (f.importo && Report::leggiFormula(f.nome + QStringLiteral("= ") +
                                                      Report::importoLetterale(f.valore))
                                         .valore != f.valore)
                    __builtin_trap();
                if (!f.importo && Report::leggiFormula(f.nome + QStringLiteral("= ") +
                                                       Report::testoTraVirgolette(f.testo))
                                          .testo != f.testo)
                    __builtin_trap();
                break;
            }
            default: {
                const auto c = Report::leggiSelezione(QString::fromUtf8(resto));
                if (c) {
                    const Report::SelezioneSql s = Report::traduciSelezione(*c, elenco());
                    // No literal ever reaches the wording: only placeholders do.
                    if (s.condizione.count(QLatin1Char('?')) != s.valori.size()) __builtin_trap();
                    if (s.condizione.contains(QLatin1Char('\'')) ||
                        s.condizione.contains(QLatin1Char(';')))
                        __builtin_trap();
                }
                break;
            }
        }
    } catch (const Errore&) {
    }
    return 0;
}
