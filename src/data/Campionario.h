#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class Connessione;
class ModelloGriglia;

// The collection statistics: one supplier's products of one warehouse year (and, when given,
// one season), what is left of them and what was sold.

// The suppliers' surnames, sorted, and the seasons in stored order, for the two lists.
QStringList cognomiFornitori(const Connessione& archivio);
QStringList stagioniCampionario(const Connessione& archivio);
// The code of the supplier with this surname; when two share it, the first one stored.
std::optional<qint64> codiceFornitore(const Connessione& archivio, const QString& cognome);

// Code, description, brand, purchase price and pieces of the collection's products, by code.
// An empty season means every season. Throws Errore.
void prodottiDelCampionario(ModelloGriglia& griglia, const QString& anno, qint64 fornitore,
                            const QString& stagione);
// Code, description, brand, date and amount of every unloading of the collection's products,
// in the order they were recorded. A product whose season is not in the season list never
// counts as sold; a season listed twice still counts each sale once. Throws Errore.
void venditeDelCampionario(ModelloGriglia& griglia, const QString& anno, qint64 fornitore,
                           const QString& stagione);
