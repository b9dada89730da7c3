#pragma once

#include <QString>
#include <QVector>

class Connessione;

// The municipality list (table Comuni of the archive), read only: the fiscal code calculator
// looks the municipality of birth up as its name is typed.
namespace Comuni {

struct Comune {
    QString nome;       // COMU_DESCR
    QString provincia;  // COMU_PROV
    QString codice;     // COMU_COD, as it enters the fiscal code
};

// A name as the look-up compares it: capitals without accents ("Forlì" is FORLI).
QString chiave(const QString& testo);
// The name begins with the text, accents and case aside.
bool iniziaCon(const QString& nome, const QString& testo);

// The whole list, read once, in the order of its names with accents and case aside: so a
// name typed without its accent finds the accented one, and a whole name comes before the
// longer names it begins ("FORLI" finds FORLÌ before FORLIMPOPOLI).
class Elenco {
public:
    // Throws Errore when the table is missing or unreadable.
    static Elenco leggi(const Connessione& c);

    // The first municipality whose name comes at or after the text in that order; nullptr
    // past the end of the list.
    const Comune* primoDa(const QString& testo) const;
    qsizetype size() const { return voci_.size(); }

private:
    struct Voce {
        QString chiave;
        Comune comune;
    };
    QVector<Voce> voci_;
};

}  // namespace Comuni
