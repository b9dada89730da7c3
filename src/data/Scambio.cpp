/*
 * Writes archive tables out as CSV text and reads such text back into them, guided by static
 * descriptions of each table's columns. An import runs in two passes: planning parses each row,
 * checks it against the archive and the rows before it, and collects the writes with their counts.
 * The second pass executes those writes, so a mistake in the last row is found before the first
 * record is touched. The preview stops after planning and thus gives the same counts and errors as
 * the import would on the same archive. The import holds both passes in one transaction, confirmed
 * after the last write.
 */
#include "data/Scambio.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include "core/Applicazione.h"
#include "core/Csv.h"
#include "core/Formato.h"
#include "data/Connessione.h"

namespace Scambio {

namespace {

// How a field is written in the file and read back.
enum class Genere {
    Chiave,   // the record's counter: empty in the file for a new record
    Testo,    // text up to max characters (0: no limit)
    Intero,   // whole number, empty allowed
    Pezzi,    // whole number not below 0, empty reads as 0
    Importo,  // money with decimal comma, empty allowed
    Zero,     // money that is never empty: empty reads as 0
    Data,     // dd/mm/yyyy, required
    Tipo,     // "Carico" or "Scarico"
};

// The limit is enforced only for Testo columns; the other kinds are bounded by how they are
// parsed.
struct Colonna {
    const char* nome;
    Genere genere;
    int massimo = 0;
};

// The position of a column in this list is its identity in the code below: parsed values, stored
// values and SELECT results are all indexed by it, and index 0 is taken to be the key.
struct Tracciato {
    const char* tabella;
    QList<Colonna> colonne;  // the key first
};

const Tracciato& tracciato(Elenco e) {
    // These names serve both as the header of the file and as the column names in SQL, so changing
    // one changes the file format as well as the queries. The header is matched without regard to
    // case.
    static const Tracciato prodotti{"Prodotti",
                                    {{"codice", Genere::Chiave},
                                     {"prodotto", Genere::Testo, 100},
                                     {"categoria", Genere::Testo},
                                     {"destinazione", Genere::Testo},
                                     {"marca", Genere::Testo},
                                     {"colore", Genere::Testo},
                                     {"numerodimarticolo", Genere::Testo},
                                     {"stagione", Genere::Testo},
                                     {"annomagazzino", Genere::Testo, 100},
                                     {"pezzi", Genere::Pezzi},
                                     {"prezzo", Genere::Importo},
                                     {"prezzoacquisto", Genere::Importo},
                                     {"fornitore", Genere::Intero},
                                     {"codiceprodfornitore", Genere::Testo, 100},
                                     {"note", Genere::Testo}}};
    static const Tracciato fornitori{"Incaricati",
                                     {{"CodiceIncaricato", Genere::Chiave},
                                      {"Cognome", Genere::Testo},
                                      {"Nome", Genere::Testo},
                                      {"Indirizzo", Genere::Testo},
                                      {"Citta", Genere::Testo},
                                      {"CAP", Genere::Testo},
                                      {"Provincia", Genere::Testo},
                                      {"Telefono", Genere::Testo},
                                      {"IVAFiscale", Genere::Testo},
                                      {"Sconto", Genere::Testo},
                                      {"Email", Genere::Testo},
                                      {"Note", Genere::Testo}}};
    // An amount is of kind Zero here, so an empty cell stores 0 rather than NULL. If the file has
    // no Importo column at all, the column is left out of the INSERT and the table's own default
    // applies.
    static const Tracciato movimenti{"Operazioni",
                                     {{"ID", Genere::Chiave},
                                      {"Data", Genere::Data},
                                      {"Tipo", Genere::Tipo},
                                      {"Importo", Genere::Zero},
                                      {"Codice", Genere::Intero},
                                      {"Modello", Genere::Testo}}};
    switch (e) {
        case Elenco::Prodotti:
            return prodotti;
        case Elenco::Fornitori:
            return fornitori;
        case Elenco::Movimenti:
        // The lookup lists have no Tracciato. Export, preview and import branch off for them
        // before calling this function, and the case is here only to complete the switch.
        case Elenco::Elenchi:
            break;
    }
    return movimenti;
}

// The lookup lists: the name a spreadsheet shows, the table and its one field.
struct Lista {
    const char* nome;
    const char* tabella;
    const char* campo;
};
// A planned list entry refers to its list by the index in this table, and the same index keeps
// equal words of different lists apart during planning.
const QList<Lista>& liste() {
    static const QList<Lista> tutte = {
        {"Categorie", "CAT", "Categoria"}, {"Destinazioni", "DES", "Destinazione"},
        {"Marchi", "MAR", "Marchio"},      {"Colori", "COL", "Colore"},
        {"Taglie", "TAG", "Taglia"},       {"Stagioni", "Stagione", "Stagione"},
    };
    return tutte;
}

QString L(const char* s) {
    return QString::fromLatin1(s);
}

// Quotes a table or column name for SQL. A quote inside the name is not doubled, so pass only the
// fixed names declared above; values from a file go through ? placeholders instead.
QString q(const char* nome) {
    return QLatin1Char('"') + L(nome) + QLatin1Char('"');
}

// A stored value as the file shows it.
QString inTesto(const QVariant& v, Genere g) {
    // NULL becomes an empty cell, which the import turns back into NULL for the kinds that allow
    // it.
    if (v.isNull()) return {};
    switch (g) {
        case Genere::Importo:
        case Genere::Zero:
            // Money is stored as whole ten-thousandths: a stored 125000 is the amount 12.50.
            return Csv::importo(Denaro::daGrezzo(v.toLongLong()));
        case Genere::Data: {
            // Only the first ten characters are the day, so a stored time is dropped. A value that
            // still does not parse is written as it stands, which keeps it visible in the file
            // instead of blank.
            const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
            return d.isValid() ? Csv::data(d) : v.toString();
        }
        default:
            return v.toString();
    }
}

// Builds the error and leaves the throw to the caller. The row number is filled in first, then the
// two texts together in a single pass, so a «%1» typed in a cell and quoted in the message is not
// taken for a placeholder.
Errore erroreRiga(int linea, const QString& campo, const QString& cosa) {
    return Errore(NumeroErrore::TipoNonCorrispondente,
                  QStringLiteral("Riga %1, campo %2: %3. Il file non è stato importato")
                      .arg(linea)
                      .arg(campo, cosa));
}

// A field of the file as the archive stores it.
QVariant leggiValore(const Csv::Riga& r, const Colonna& col, const QString& testo) {
    // Numbers, money, dates and types are read from the trimmed copy. Text uses the original cell,
    // so its outer spaces are stored and count towards the length limit.
    const QString t = testo.trimmed();
    const QString nome = L(col.nome);
    switch (col.genere) {
        case Genere::Chiave:
        case Genere::Intero: {
            // The invalid QVariant stands for NULL. For the key it also means that the row is a
            // new record.
            if (t.isEmpty()) return QVariant();
            const auto n = Csv::leggiIntero(t);
            // Keys start at 1 while other whole numbers may be 0: «0» is refused as a product's
            // codice but accepted as its fornitore.
            if (!n || *n < (col.genere == Genere::Chiave ? 1 : 0))
                throw erroreRiga(r.linea, nome,
                                 QStringLiteral("«%1» non è un numero intero valido").arg(t));
            return *n;
        }
        case Genere::Pezzi: {
            if (t.isEmpty()) return qint64(0);
            const auto n = Csv::leggiIntero(t);
            if (!n || *n < 0)
                throw erroreRiga(r.linea, nome,
                                 QStringLiteral("«%1» non è un numero di pezzi valido").arg(t));
            return *n;
        }
        case Genere::Importo:
        case Genere::Zero: {
            // This is the one difference between the two money kinds: an empty prezzo stays NULL,
            // an empty movement amount becomes 0.
            if (t.isEmpty()) return col.genere == Genere::Zero ? QVariant(qint64(0)) : QVariant();
            const auto d = Csv::leggiImporto(t);
            if (!d)
                throw erroreRiga(
                    r.linea, nome,
                    QStringLiteral("«%1» non è un importo valido (esempio: 12,50)").arg(t));
            return d->grezzo();
        }
        case Genere::Data: {
            const QDate d = Csv::leggiData(t);
            if (!d.isValid())
                throw erroreRiga(r.linea, nome,
                                 QStringLiteral("«%1» non è una data valida (gg/mm/aaaa)").arg(t));
            return d.toString(Qt::ISODate);
        }
        case Genere::Tipo: {
            // Returns the canonical spelling, so «CARICO» is stored as «Carico». The exact
            // comparisons made later, for the stock direction and for changes, depend on this.
            for (const QString& tipo : {QStringLiteral("Carico"), QStringLiteral("Scarico")})
                if (t.compare(tipo, Qt::CaseInsensitive) == 0) return tipo;
            throw erroreRiga(r.linea, nome,
                             QStringLiteral("«%1» non è un tipo valido (Carico o Scarico)").arg(t));
        }
        case Genere::Testo:
            break;
    }
    if (col.massimo > 0 && testo.size() > col.massimo)
        throw erroreRiga(r.linea, nome,
                         QStringLiteral("il testo supera i %1 caratteri").arg(col.massimo));
    // Text is kept as typed; an empty cell is an empty field.
    return testo.isEmpty() ? QVariant() : QVariant(testo);
}

// Tells whether a cell would leave the stored value as it is. An empty stored text equals an empty
// cell, because the import reads that cell as NULL; without this, such records would be counted as
// changed at each import.
bool uguali(const QVariant& archivio, const QVariant& file, Genere g) {
    const bool vuotoA = archivio.isNull() || (g == Genere::Testo && archivio.toString().isEmpty());
    const bool vuotoF = file.isNull();
    if (vuotoA || vuotoF) return vuotoA == vuotoF;
    if (g == Genere::Testo || g == Genere::Tipo) return archivio.toString() == file.toString();
    // A stored date may carry a time: «2024-03-05 00:00:00» equals the file's «2024-03-05».
    if (g == Genere::Data) return archivio.toString().left(10) == file.toString();
    return archivio.toLongLong() == file.toLongLong();
}

// One record of the file, ready to be written.
struct Scrittura {
    bool nuovo = false;
    QVariant chiave;           // the key given, or none for a new record
    // Runs parallel to valori and leaves out the key, which is kept in chiave alone. An update
    // therefore never rewrites the key of a record.
    QList<int> colonne;        // the columns of the file, by index in the Tracciato
    QVariantList valori;       // their values
    qint64 carichi = 0;        // a new product's pieces: its "Carico" movements
    // This and verso stay 0 for products, suppliers and movements already recorded, and the
    // writing pass then leaves the stock alone.
    qint64 prodottoMosso = 0;  // a new movement: the product whose stock it moves
    int verso = 0;             // +1 a loading, -1 an unloading
};

// The writes keep the order of the file and hold new and changed records only; unchanged rows
// appear just in the counts.
struct Piano {
    Esito esito;
    QList<Scrittura> scritture;
};

// Splits the parsed file into its header and its data rows. A file with a header alone is accepted
// and gives an empty list, hence an import that does nothing.
QList<Csv::Riga> righeDati(const QByteArray& dati, QStringList& intestazione,
                           int& lineaIntestazione) {
    QList<Csv::Riga> righe = Csv::leggi(dati);
    if (righe.isEmpty())
        throw Errore(NumeroErrore::TipoNonCorrispondente,
                     QStringLiteral("Il file è vuoto: manca la riga di intestazione"));
    intestazione = righe.takeFirst().campi;
    lineaIntestazione = 1;
    return righe;
}

// Which column of the Tracciato each column of the file is.
QList<int> colonneFile(const QStringList& intestazione, const QStringList& nomi, int linea) {
    // Maps each position in the file to an index in nomi, so columns may come in any order and
    // some may be absent. For movements, the header «Tipo;Data;Codice» gives 2, 1, 4.
    QList<int> mappa;
    for (const QString& grezzo : intestazione) {
        const QString n = grezzo.trimmed();
        int trovato = -1;
        for (int i = 0; i < nomi.size(); ++i)
            if (nomi.at(i).compare(n, Qt::CaseInsensitive) == 0) trovato = i;
        if (trovato < 0)
            throw Errore(NumeroErrore::TipoNonCorrispondente,
                         QStringLiteral("Riga %1: la colonna «%2» non è prevista. Colonne "
                                        "ammesse: %3")
                             .arg(linea)
                             .arg(n, nomi.join(QStringLiteral(", "))));
        // Two columns for the same field would leave it unclear which cell to store.
        if (mappa.contains(trovato))
            throw Errore(
                NumeroErrore::TipoNonCorrispondente,
                QStringLiteral("Riga %1: la colonna «%2» compare due volte").arg(linea).arg(n));
        mappa << trovato;
    }
    return mappa;
}

// Works out what an import would do, with SELECT statements only. Since nothing is written while
// it runs, effects of earlier rows on later ones must be tracked in memory: the keys already met
// and the stock of each product moved.
Piano pianificaTabella(const Connessione& c, Elenco elenco, const QByteArray& dati) {
    const Tracciato& tr = tracciato(elenco);
    QStringList nomi;
    for (const Colonna& col : tr.colonne) nomi << L(col.nome);
    QStringList intestazione;
    int lineaIntestazione = 1;
    const QList<Csv::Riga> righe = righeDati(dati, intestazione, lineaIntestazione);
    const QList<int> mappa = colonneFile(intestazione, nomi, lineaIntestazione);

    // The SELECT lists all the columns in Tracciato order, whether or not the file has them, so
    // the old value of column k is found at index k.
    QStringList elencoCampi;
    for (const Colonna& col : tr.colonne) elencoCampi << q(col.nome);
    const QString leggi =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
            .arg(elencoCampi.join(QStringLiteral(", ")), q(tr.tabella), q(tr.colonne.first().nome));
    // These indexes are -1 when they do not apply to the table being read; they are used only
    // under the same test on elenco.
    const int colTipo =
        elenco == Elenco::Movimenti ? static_cast<int>(nomi.indexOf(QStringLiteral("Tipo"))) : -1;
    const int colCodice =
        elenco == Elenco::Movimenti ? static_cast<int>(nomi.indexOf(QStringLiteral("Codice"))) : -1;
    const int colPezzi =
        elenco == Elenco::Prodotti ? static_cast<int>(nomi.indexOf(QStringLiteral("pezzi"))) : -1;
    // The three columns are required even if the file only edits recorded movements. Without Tipo,
    // for instance, a new movement would have an empty type and be counted as an unloading.
    if (elenco == Elenco::Movimenti)
        for (int obbligatoria :
             {static_cast<int>(nomi.indexOf(QStringLiteral("Data"))), colTipo, colCodice})
            if (!mappa.contains(obbligatoria))
                throw Errore(NumeroErrore::TipoNonCorrispondente,
                             QStringLiteral("Riga %1: manca la colonna «%2»")
                                 .arg(lineaIntestazione)
                                 .arg(nomi.at(obbligatoria)));

    Piano piano;
    QHash<qint64, int> chiaviViste;  // key -> row
    // Filled from the archive the first time a product is met, then adjusted row by row.
    QHash<qint64, qint64> giacenze;  // product -> stock as the new movements leave it
    for (const Csv::Riga& r : righe) {
        // Extra cells have no column to go to, so the row is refused. A shorter row is accepted,
        // and its missing cells read as empty.
        if (r.campi.size() > mappa.size())
            throw erroreRiga(r.linea, L(tr.colonne.at(mappa.last()).nome),
                             QStringLiteral("la riga ha %1 campi, l'intestazione %2 colonne")
                                 .arg(r.campi.size())
                                 .arg(mappa.size()));
        Scrittura s;
        QVariantList perColonna(tr.colonne.size());
        // Tells a column absent from the file, whose stored value must stay, from an empty cell,
        // which is a value to store.
        QList<bool> presente(tr.colonne.size(), false);
        for (int i = 0; i < mappa.size(); ++i) {
            const int k = mappa.at(i);
            // Asking for a cell past the end of a short row gives an empty string, not an error.
            const QVariant v = leggiValore(r, tr.colonne.at(k), r.campi.value(i));
            perColonna[k] = v;
            presente[k] = true;
            if (k == 0) continue;
            s.colonne << k;
            s.valori << v;
        }
        const QString nomeChiave = L(tr.colonne.first().nome);
        s.chiave = perColonna.at(0);
        QVariantList vecchi;
        if (!s.chiave.isNull()) {
            const qint64 chiave = s.chiave.toLongLong();
            // A second row with the same key would be compared with the archive as it was before
            // the first one, so the plan would be wrong for it.
            if (chiaviViste.contains(chiave))
                throw erroreRiga(r.linea, nomeChiave,
                                 QStringLiteral("il codice %1 compare già alla riga %2")
                                     .arg(chiave)
                                     .arg(chiaviViste.value(chiave)));
            chiaviViste.insert(chiave, r.linea);
            QSqlQuery esistente = c.esegui(leggi, {chiave});
            if (esistente.next())
                for (int k = 0; k < tr.colonne.size(); ++k) vecchi << esistente.value(k);
        }
        // A row is new if it has no key or if its key is not in the archive; in the second case
        // the record is created with the key given.
        s.nuovo = vecchi.isEmpty();

        if (elenco == Elenco::Movimenti) {
            const QVariant codice = perColonna.at(colCodice);
            if (codice.isNull())
                throw erroreRiga(r.linea, QStringLiteral("Codice"),
                                 QStringLiteral("manca il codice del prodotto"));
            if (s.nuovo) {
                const qint64 p = codice.toLongLong();
                // The archive is asked once per product. Asking again would return the old stock,
                // since the movements planned so far are not yet written.
                if (!giacenze.contains(p)) {
                    const QVariant g = c.valore(
                        QStringLiteral("SELECT pezzi FROM Prodotti WHERE codice = ?"), {p});
                    if (!g.isValid())
                        throw erroreRiga(r.linea, QStringLiteral("Codice"),
                                         QStringLiteral("il prodotto %1 non è in archivio")
                                             .arg(Formato::codice(p)));
                    giacenze.insert(p, g.toLongLong());
                }
                s.prodottoMosso = p;
                s.verso = perColonna.at(colTipo).toString() == QStringLiteral("Carico") ? 1 : -1;
                // Row order matters. With one piece in stock, a first Scarico leaves 0 and a
                // second is refused; with none in stock, a Carico followed by a Scarico passes,
                // but not the other way round.
                if (s.verso < 0 && giacenze.value(p) <= 0)
                    throw erroreRiga(r.linea, QStringLiteral("Tipo"),
                                     QStringLiteral("il prodotto %1 non ha pezzi in giacenza da "
                                                    "scaricare")
                                         .arg(Formato::codice(p)));
                giacenze[p] += s.verso;
                // Counts movements to be created. A corrected movement adds nothing here.
                ++piano.esito.movimenti;
            } else {
                // The stock followed the movement's type and product when it was recorded.
                for (int k : {colTipo, colCodice})
                    if (presente.at(k) &&
                        !uguali(vecchi.at(k), perColonna.at(k), tr.colonne.at(k).genere))
                        throw erroreRiga(r.linea, nomi.at(k),
                                         QStringLiteral("il tipo e il prodotto di un movimento "
                                                        "già registrato non si cambiano"));
            }
        }
        if (elenco == Elenco::Prodotti) {
            if (s.nuovo) {
                // Without a pezzi column a new product gets no loading movements. With 3 in the
                // cell, the plan counts 3 movements besides the new record.
                s.carichi = presente.at(colPezzi) ? perColonna.at(colPezzi).toLongLong() : 0;
                piano.esito.movimenti += s.carichi;
                // Movements refer to a product by its code alone, so a new product under this key
                // would take over the old one's history.
                if (!s.chiave.isNull() &&
                    c.valore(QStringLiteral("SELECT count(*) FROM Operazioni WHERE Codice = ?"),
                             {s.chiave})
                            .toLongLong() > 0)
                    throw erroreRiga(r.linea, nomeChiave,
                                     QStringLiteral("il codice %1 è stato di un prodotto eliminato "
                                                    "e ha ancora i suoi movimenti: lasciare il "
                                                    "codice vuoto per un prodotto nuovo")
                                         .arg(Formato::codice(s.chiave.toLongLong())));
            } else if (presente.at(colPezzi) &&
                       !uguali(vecchi.at(colPezzi), perColonna.at(colPezzi), Genere::Pezzi)) {
                // The pezzi column may stay in the file as long as it agrees with the stock. A
                // file exported before later movements is therefore refused for the products whose
                // stock has changed since.
                throw erroreRiga(r.linea, QStringLiteral("pezzi"),
                                 QStringLiteral("la giacenza di un prodotto in archivio (%1 "
                                                "pezzi) cambia solo con Carico e Scarico")
                                     .arg(vecchi.at(colPezzi).toLongLong()));
            }
        }

        if (s.nuovo) {
            ++piano.esito.nuovi;
            piano.scritture << s;
            continue;
        }
        // Only the columns present in the file are compared, so a partial file neither alters nor
        // clears the others.
        bool cambiato = false;
        for (int i = 0; i < s.colonne.size(); ++i) {
            const int k = s.colonne.at(i);
            if (!uguali(vecchi.at(k), s.valori.at(i), tr.colonne.at(k).genere)) cambiato = true;
        }
        // One difference is enough to write the row, and the update then sets all the file's
        // columns, not just the one that differs.
        if (cambiato) {
            ++piano.esito.cambiati;
            piano.scritture << s;
        } else {
            ++piano.esito.invariati;
        }
    }
    return piano;
}

// Carries out the plan without checking it again, so the archive must still be as it was during
// planning. The caller holds the transaction around both.
void scriviTabella(const Connessione& c, Elenco elenco, const Piano& piano) {
    const Tracciato& tr = tracciato(elenco);
    const QString chiave = q(tr.colonne.first().nome);
    for (const Scrittura& s : piano.scritture) {
        QStringList campi;
        for (int k : s.colonne) campi << q(tr.colonne.at(k).nome);
        // A copy, because the key is added to it: in front for an insert, at the end for an
        // update.
        QVariantList valori = s.valori;
        QVariant codice = s.chiave;
        if (s.nuovo) {
            // A key given in the file is inserted as it is; otherwise the column is left out and
            // the database assigns the number.
            if (!s.chiave.isNull()) {
                campi.prepend(chiave);
                valori.prepend(s.chiave);
            }
            QStringList segnaposto;
            for (int i = 0; i < campi.size(); ++i) segnaposto << QStringLiteral("?");
            // No column is left when the file has only the key column and the cell is empty. SQL
            // does not accept an empty column list, hence the DEFAULT VALUES form.
            const QString sql =
                campi.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(q(tr.tabella))
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(q(tr.tabella), campi.join(QStringLiteral(", ")),
                                           segnaposto.join(QStringLiteral(", ")));
            QSqlQuery ins = c.esegui(sql, valori);
            // The loading movements need the product's code, which for a row without a key is
            // known only after the insert.
            codice = ins.lastInsertId();
        } else if (!campi.isEmpty()) {
            QStringList assegna;
            for (const QString& campo : std::as_const(campi))
                assegna << campo + QStringLiteral(" = ?");
            // The key's placeholder is in the WHERE clause, after those of the assignments, so its
            // value must come last.
            valori << s.chiave;
            c.esegui(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                         .arg(q(tr.tabella), assegna.join(QStringLiteral(", ")), chiave),
                     valori);
        }
        if (s.carichi > 0) {
            // As the product card records a new product's pieces: one loading each, at the
            // purchase price, dated today.
            QSqlQuery p = c.esegui(
                QStringLiteral("SELECT prezzoacquisto, prodotto FROM Prodotti WHERE codice = ?"),
                {codice});
            // Price and name are read back from the record just inserted, because the file may
            // lack either column.
            p.next();
            // A product without a purchase price gets loadings of amount 0, in line with movement
            // amounts never being read as empty.
            const QVariantList mov{Orologio::oggi().toString(Qt::ISODate), QStringLiteral("Carico"),
                                   p.value(0).isNull() ? qint64(0) : p.value(0).toLongLong(),
                                   codice, p.value(1)};
            // The stock is not raised here: the insert above has already stored the full number of
            // pieces, and adding them again would double it.
            for (qint64 i = 0; i < s.carichi; ++i)
                c.esegui(QStringLiteral("INSERT INTO Operazioni (Data, Tipo, Importo, Codice, "
                                        "Modello) VALUES (?, ?, ?, ?, ?)"),
                         mov);
        }
        // The change is relative, so several rows on one product add up: from 5 pieces, two
        // loadings and one unloading leave 6.
        if (s.verso != 0)
            c.esegui(QStringLiteral("UPDATE Prodotti SET pezzi = pezzi + ? WHERE codice = ?"),
                     {s.verso, s.prodottoMosso});
    }
}

// The lookup lists: "Elenco;Valore" rows; a value already in its list (without regard to
// case, as the list compares) is unchanged, any other is added.
struct VoceLista {
    int lista;
    QString valore;
};

// Counts the new and known values and, when nuove is given, collects the ones to insert. A null
// nuove makes it a preview.
Esito pianificaListe(const Connessione& c, const QByteArray& dati, QList<VoceLista>* nuove) {
    QStringList intestazione;
    int linea = 1;
    const QList<Csv::Riga> righe = righeDati(dati, intestazione, linea);
    const QStringList nomi{QStringLiteral("Elenco"), QStringLiteral("Valore")};
    const QList<int> mappa = colonneFile(intestazione, nomi, linea);
    // Unknown and repeated columns are already refused, so a size of 2 means that both are
    // present, in either order.
    if (mappa.size() != 2)
        throw Errore(NumeroErrore::TipoNonCorrispondente,
                     QStringLiteral("Riga 1: servono le colonne «Elenco» e «Valore»"));
    QStringList nomiListe;
    for (const Lista& l : liste()) nomiListe << L(l.nome);
    Esito esito;
    // Values met so far in the file. They are not in the archive yet, so without this set a new
    // value written twice would be planned twice.
    QSet<QString> visti;
    for (const Csv::Riga& r : righe) {
        if (r.campi.size() > 2)
            throw erroreRiga(r.linea, QStringLiteral("Valore"),
                             QStringLiteral("la riga ha %1 campi, l'intestazione 2 colonne")
                                 .arg(r.campi.size()));
        // Looks up where the column sits in the file: with the header «Valore;Elenco» the map is
        // 1, 0 and the list's name is in the second cell.
        const QString nomeLista = r.campi.value(mappa.indexOf(0)).trimmed();
        const QString valore = r.campi.value(mappa.indexOf(1)).trimmed();
        int lista = -1;
        // A list may be given by its displayed name or by its table name: «Colori» and «COL» are
        // the same list.
        for (int i = 0; i < liste().size(); ++i)
            if (nomeLista.compare(L(liste().at(i).nome), Qt::CaseInsensitive) == 0 ||
                nomeLista.compare(L(liste().at(i).tabella), Qt::CaseInsensitive) == 0)
                lista = i;
        if (lista < 0)
            throw erroreRiga(r.linea, QStringLiteral("Elenco"),
                             QStringLiteral("«%1» non è un elenco (%2)")
                                 .arg(nomeLista, nomiListe.join(QStringLiteral(", "))));
        if (valore.isEmpty())
            throw erroreRiga(r.linea, QStringLiteral("Valore"),
                             QStringLiteral("il valore è vuoto"));
        const Lista& l = liste().at(lista);
        // The list's index comes first so that the same word in two lists stays distinct: «Rosso»
        // under Colori becomes «3|rosso».
        const QString chiave = QString::number(lista) + QLatin1Char('|') + valore.toLower();
        const bool presente = visti.contains(chiave) ||
                              c.valore(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                                           .arg(q(l.tabella), q(l.campo)),
                                       {valore})
                                      .toLongLong() > 0;
        visti.insert(chiave);
        if (presente) {
            ++esito.invariati;
        } else {
            ++esito.nuovi;
            if (nuove) *nuove << VoceLista{lista, valore};
        }
    }
    return esito;
}

}  // namespace

QString nome(Elenco elenco) {
    switch (elenco) {
        case Elenco::Prodotti:
            return QStringLiteral("prodotti");
        case Elenco::Fornitori:
            return QStringLiteral("fornitori");
        case Elenco::Elenchi:
            return QStringLiteral("elenchi");
        case Elenco::Movimenti:
            break;
    }
    return QStringLiteral("movimenti");
}

// Compares with the results of nome(), so the two functions cannot drift apart. A new kind of list
// must be added to this loop to be recognised.
std::optional<Elenco> daNome(const QString& testo) {
    for (Elenco e : {Elenco::Prodotti, Elenco::Fornitori, Elenco::Elenchi, Elenco::Movimenti})
        if (testo.compare(nome(e), Qt::CaseInsensitive) == 0) return e;
    return std::nullopt;
}

// Writes the same column names and value forms that the import reads, with the key included, so
// that edited rows find their records again.
QByteArray esporta(const Connessione& c, Elenco elenco) {
    QList<QStringList> righe;
    if (elenco == Elenco::Elenchi) {
        righe << QStringList{QStringLiteral("Elenco"), QStringLiteral("Valore")};
        for (const Lista& l : liste()) {
            // NULL entries are skipped because the import refuses an empty value. Ordering by
            // rowid keeps the table's own row order rather than sorting by name.
            QSqlQuery r =
                c.esegui(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL ORDER BY rowid")
                             .arg(q(l.campo), q(l.tabella)));
            while (r.next()) righe << QStringList{L(l.nome), r.value(0).toString()};
        }
        return Csv::scrivi(righe);
    }
    const Tracciato& tr = tracciato(elenco);
    QStringList intestazione, campi;
    for (const Colonna& col : tr.colonne) {
        intestazione << L(col.nome);
        campi << q(col.nome);
    }
    righe << intestazione;
    QSqlQuery r = c.esegui(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
            .arg(campi.join(QStringLiteral(", ")), q(tr.tabella), q(tr.colonne.first().nome)));
    while (r.next()) {
        QStringList riga;
        for (int k = 0; k < tr.colonne.size(); ++k)
            riga << inTesto(r.value(k), tr.colonne.at(k).genere);
        righe << riga;
    }
    return Csv::scrivi(righe);
}

// Errors come out exactly as in an import, by exception at the first row at fault.
Esito esamina(const Connessione& c, Elenco elenco, const QByteArray& dati) {
    if (elenco == Elenco::Elenchi) return pianificaListe(c, dati, nullptr);
    return pianificaTabella(c, elenco, dati).esito;
}

Esito importa(const Connessione& c, Elenco elenco, const QByteArray& dati) {
    // Opened before planning, so that the checks and the writes that rely on them belong to the
    // same transaction.
    Transazione t(c);
    Esito esito;
    if (elenco == Elenco::Elenchi) {
        QList<VoceLista> nuove;
        esito = pianificaListe(c, dati, &nuove);
        for (const VoceLista& v : std::as_const(nuove)) {
            const Lista& l = liste().at(v.lista);
            c.esegui(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(q(l.tabella), q(l.campo)),
                     {v.valore});
        }
    } else {
        const Piano piano = pianificaTabella(c, elenco, dati);
        scriviTabella(c, elenco, piano);
        esito = piano.esito;
    }
    // Reached only if planning and all the writes succeeded; an exception leaves the function
    // before the confirmation.
    t.conferma();
    return esito;
}

}  // namespace Scambio
