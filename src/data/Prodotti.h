#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/Denaro.h"

class Connessione;
class RecordSet;
struct Campo;

// What the counter shows of a product it looked up.
struct DatiProdotto {
    qint64 codice = 0;
    QString prodotto;
    qint64 pezzi = 0;
    Denaro prezzo;
    bool haPrezzo = false;  // an empty price shows an empty panel and counts as 0
    QString categoria;
    QString colore;
    QString destinazione;
    QString taglia;  // numerodimarticolo
    QString marca;
    QString codiceFornitore;  // codiceprodfornitore
};

// The product with this code; nullopt when there is none. Throws Errore.
std::optional<DatiProdotto> prodottoPerCodice(const Connessione& archivio, qint64 codice);
// The product with this supplier's article code; when two share it, the first one stored.
// Throws Errore.
std::optional<DatiProdotto> prodottoPerCodiceFornitore(const Connessione& archivio,
                                                       const QString& codice);

// The values the product card offers in its six lists, each in the order the shop expects:
// seasons as stored, the others in alphabetical order without regard to case.
struct ListeProdotto {
    QStringList categorie;
    QStringList destinazioni;
    QStringList marche;
    QStringList colori;
    QStringList taglie;
    QStringList stagioni;
};
ListeProdotto listeProdotto(const Connessione& archivio);

// The product card's record source: every product in the order of the table. Throws Errore.
void apriProdotti(RecordSet& prodotti);

// The keyword search: makes current the first product (or, with successivo, the next one
// after the current) whose field holds the word. A code is compared as a number (throws
// Errore 13 when the word is not a whole number); any other field matches the word anywhere
// in it, without regard to case and taken literally, amounts in the form the card shows
// them ("12,50"). False when none matches (RecordSet::nessunaCorrispondenza()).
bool trovaProdotto(RecordSet& prodotti, const Campo& campo, const QString& parola, bool successivo);
