/*
 * Carries products, suppliers, movements and lookup lists between the archive and files. Export
 * runs one query per table and sends typed values to an Uscita, which writes CSV or a workbook.
 * Import reads CSV row by row: the header fixes the column mapping and the SQL statements, then
 * each row is converted, checked and compared with its record. esamina and importa share that code
 * and differ in whether it writes, so a preview applies the same row checks as the import. The
 * first bad row throws, and importa confirms its transaction only after the last one.
 */
#include "data/Scambio.h"

#include <sqlite3.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <cstdio>
#include <vector>

#include "core/Applicazione.h"
#include "core/Csv.h"
#include "core/FileDisco.h"
#include "core/Formato.h"
#include "data/CartellaLavoro.h"
#include "data/Connessione.h"
#include "data/Dialetto.h"
#include "data/Motore.h"
#include "data/Schema.h"

namespace Scambio {

namespace {

// How a field is written in the file and read back.
enum class Genere {
    Chiave,   // the record's counter: empty in the file for a new record
    Testo,    // text up to massimo characters (0: no limit)
    Intero,   // whole number, empty allowed
    Pezzi,    // whole number not below 0, empty reads as 0
    Importo,  // money with decimal comma, empty allowed
    Zero,     // money that is never empty: empty reads as 0
    Data,     // dd/mm/yyyy, required
    Tipo,     // "Carico" or "Scarico"
};

// Filled by position in the tables below: {"CAP", Testo, 0, 5} is a text with no length limit
// whose digits are padded to five. Zero in massimo or cifre switches that rule off.
struct Colonna {
    const char* nome;
    Genere genere;
    int massimo = 0;
    // A text of fixed length when it is all digits (a postal code, a VAT number): one that
    // comes back shorter lost its leading zeros to a spreadsheet, which are put back.
    int cifre = 0;
    bool codiceProdotto = false;  // shown with five digits, as on the labels
};

struct Tracciato {
    const char* tabella;
    const char* foglio;      // the workbook's sheet
    const char* singolare;   // how a change names the record
    // Position matters as well as content: index 0 is taken as the key throughout, and loops over
    // the other fields start from 1. Each nome is both the database field and the header in the
    // file.
    QList<Colonna> colonne;  // the key first
};

// The layouts are built once and live as long as the program, so the reference returned can be
// kept, as Importazione does.
const Tracciato& tracciato(Elenco e) {
    static const Tracciato prodotti{"Prodotti",
                                    "Prodotti",
                                    "prodotto",
                                    {{"codice", Genere::Chiave, 0, 0, true},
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
                                     "Fornitori",
                                     "fornitore",
                                     {{"CodiceIncaricato", Genere::Chiave},
                                      {"Cognome", Genere::Testo},
                                      {"Nome", Genere::Testo},
                                      {"Indirizzo", Genere::Testo},
                                      {"Citta", Genere::Testo},
                                      {"CAP", Genere::Testo, 0, 5},
                                      {"Provincia", Genere::Testo},
                                      {"Telefono", Genere::Testo},
                                      {"IVAFiscale", Genere::Testo, 0, 11},
                                      {"Sconto", Genere::Testo},
                                      {"Email", Genere::Testo},
                                      {"Note", Genere::Testo}}};
    static const Tracciato movimenti{"Operazioni",
                                     "Movimenti",
                                     "movimento",
                                     {{"ID", Genere::Chiave},
                                      {"Data", Genere::Data},
                                      {"Tipo", Genere::Tipo},
                                      {"Importo", Genere::Zero},
                                      {"Codice", Genere::Intero, 0, 0, true},
                                      {"Modello", Genere::Testo},
                                      {"Costo", Genere::Importo}}};
    switch (e) {
        case Elenco::Prodotti:
            return prodotti;
        case Elenco::Fornitori:
            return fornitori;
        case Elenco::Movimenti:
        case Elenco::Elenchi:
            break;
    }
    // Elenchi also ends here, though it has no layout of its own. Importazione asks for one
    // whatever the list, but its path for the lookup lists never uses it.
    return movimenti;
}

// The lookup lists: the name a spreadsheet shows, the table and its one field.
struct Lista {
    const char* nome;
    const char* tabella;
    const char* campo;
};
// The position in this list identifies a lookup list while a file is imported, as part of the key
// that detects repeated values.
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

// Quotes a name for SQL without doubling quotes inside it, so both overloads are meant for names
// from the layouts above and never for text read from a file.
QString q(const char* nome) {
    return QLatin1Char('"') + L(nome) + QLatin1Char('"');
}

QString q(const QString& nome) {
    return QLatin1Char('"') + nome + QLatin1Char('"');
}

// ---------------------------------------------------------------- export

// Where an export writes its rows: a CSV file or a workbook.
class Uscita {
public:
    // Callers follow one order: intestazione once, then for each row one value or vuoto per column
    // followed by fineRiga, and chiudi at the end. Skipping a null instead of calling vuoto would
    // shift the rest of the row to the left.
    virtual ~Uscita() = default;
    virtual void intestazione(const QString& foglio,
                              const QList<CartellaLavoro::Colonna>& colonne) = 0;
    virtual void testo(QByteArrayView utf8) = 0;
    virtual void intero(qint64 n) = 0;
    virtual void importo(Denaro d) = 0;
    virtual void data(const QDate& d) = 0;
    virtual void vuoto() = 0;
    virtual void fineRiga() = 0;
    virtual void chiudi() = 0;
};

class UscitaCsv : public Uscita {
public:
    explicit UscitaCsv(QIODevice& out) : w_(out) {}
    void intestazione(const QString&, const QList<CartellaLavoro::Colonna>& colonne) override {
        // CSV has neither sheets nor cell types, so the sheet's name and the column types are
        // dropped here.
        for (const CartellaLavoro::Colonna& c : colonne) w_.testo(c.nome);
        w_.fineRiga();
    }
    void testo(QByteArrayView t) override { w_.testo(t); }
    void intero(qint64 n) override { w_.intero(n); }
    void importo(Denaro d) override { w_.importo(d); }
    void data(const QDate& d) override {
        // Digits are placed one by one: 7 March 2026 gives
        // '0','7','/','0','3','/','2','0','2','6'. This holds for years of up to four digits,
        // which is what dataIso can produce.
        char t[10] = {char('0' + d.day() / 10),
                      char('0' + d.day() % 10),
                      '/',
                      char('0' + d.month() / 10),
                      char('0' + d.month() % 10),
                      '/',
                      char('0' + d.year() / 1000),
                      char('0' + d.year() / 100 % 10),
                      char('0' + d.year() / 10 % 10),
                      char('0' + d.year() % 10)};
        w_.valore(QByteArrayView(t, 10));
    }
    void vuoto() override { w_.vuoto(); }
    void fineRiga() override { w_.fineRiga(); }
    void chiudi() override { w_.chiudi(); }

private:
    Csv::Scrittore w_;
};

class UscitaXlsx : public Uscita {
public:
    UscitaXlsx(const QString& file, const QString& nomeMostrato) : c_(file, nomeMostrato) {}
    void intestazione(const QString& foglio,
                      const QList<CartellaLavoro::Colonna>& colonne) override {
        // The column types go along with the names, so the workbook knows how each column is to be
        // shown before the first row arrives.
        c_.foglio(foglio, colonne);
    }
    void testo(QByteArrayView t) override { c_.testo(t); }
    void intero(qint64 n) override { c_.intero(n); }
    void importo(Denaro d) override { c_.importo(d); }
    void data(const QDate& d) override { c_.data(d); }
    void vuoto() override { c_.vuoto(); }
    void fineRiga() override { c_.fineRiga(); }
    void chiudi() override { c_.chiudi(); }

private:
    CartellaLavoro c_;
};

// Chooses the workbook's cell type from the field's kind. Whole numbers split in two: a product
// code, in the products as in the movements, gets the code type, other numbers the plain one.
CartellaLavoro::Tipo tipoCella(const Colonna& c) {
    switch (c.genere) {
        case Genere::Chiave:
        case Genere::Intero:
        case Genere::Pezzi:
            return c.codiceProdotto ? CartellaLavoro::Tipo::Codice : CartellaLavoro::Tipo::Intero;
        case Genere::Importo:
        case Genere::Zero:
            return CartellaLavoro::Tipo::Importo;
        case Genere::Data:
            return CartellaLavoro::Tipo::Data;
        case Genere::Testo:
        case Genere::Tipo:
            break;
    }
    return CartellaLavoro::Tipo::Testo;
}

// A stored ISO date ("2026-12-01", a time of day may follow); invalid when it is not one.
QDate dataIso(QByteArrayView t) {
    // Demands the dashes at positions 4 and 7 and ignores whatever follows the tenth character.
    if (t.size() < 10 || t.at(4) != '-' || t.at(7) != '-') return {};
    int v[3] = {0, 0, 0};
    // Start and length of year, month and day: "2026-12-01 09:30" gives 2026, 12 and 1. A month of
    // 13 passes the digit test, but the QDate built from it is invalid, which is what callers
    // check.
    const int da[3] = {0, 5, 8}, lungo[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < lungo[k]; ++i) {
            const char c = t.at(da[k] + i);
            if (c < '0' || c > '9') return {};
            v[k] = v[k] * 10 + (c - '0');
        }
    return QDate(v[0], v[1], v[2]);
}

// Writes one list and returns the number of its rows, header excluded. The lookup lists share one
// sheet of two columns; every other list is a table written with all its layout's columns.
qint64 scriviElenco(const Connessione& c, Elenco elenco, Uscita& u) {
    qint64 righe = 0;
    if (elenco == Elenco::Elenchi) {
        u.intestazione(QStringLiteral("Elenchi"),
                       {{QStringLiteral("Elenco"), CartellaLavoro::Tipo::Testo},
                        {QStringLiteral("Valore"), CartellaLavoro::Tipo::Testo}});
        for (const Lista& l : liste()) {
            // Rows keep the order in which they were added. Null values are skipped, since a row
            // with an empty value would be refused when the file is imported.
            Motore::Passo p(c,
                            QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL ORDER BY rowid")
                                .arg(q(l.campo), q(l.tabella)));
            while (p.avanti()) {
                u.testo(QByteArrayView(l.nome));
                u.testo(p.testo(0));
                u.fineRiga();
                ++righe;
            }
        }
        u.chiudi();
        return righe;
    }
    const Tracciato& tr = tracciato(elenco);
    QList<CartellaLavoro::Colonna> intestazione;
    QStringList campi;
    for (const Colonna& col : tr.colonne) {
        intestazione << CartellaLavoro::Colonna{L(col.nome), tipoCella(col)};
        campi << q(col.nome);
    }
    u.intestazione(L(tr.foglio), intestazione);
    // Fields are selected in the layout's order, so column k of the result is always
    // tr.colonne.at(k). Ordering by key gives the same file for the same data.
    Motore::Passo p(
        c, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
               .arg(campi.join(QStringLiteral(", ")), q(tr.tabella), q(tr.colonne.first().nome)));
    const qsizetype n = tr.colonne.size();
    while (p.avanti()) {
        for (int k = 0; k < n; ++k) {
            const int tipo = p.tipo(k);
            // A missing value stays an empty cell whatever its kind, so an absent price does not
            // turn into a price of zero.
            if (tipo == SQLITE_NULL) {
                u.vuoto();
                continue;
            }
            switch (tr.colonne.at(k).genere) {
                case Genere::Chiave:
                case Genere::Intero:
                case Genere::Pezzi:
                    // SQLite may hold text in a numeric field; such a value is written as it
                    // stands instead of being forced into a number.
                    if (tipo == SQLITE_INTEGER)
                        u.intero(p.intero(k));
                    else
                        u.testo(p.testo(k));
                    break;
                case Genere::Importo:
                case Genere::Zero:
                    // Money is stored as a whole number in Denaro's raw form, the same form that
                    // leggiValore returns on import.
                    u.importo(Denaro::daGrezzo(p.intero(k)));
                    break;
                case Genere::Data: {
                    // Something stored that is not a date is exported as text, so the user can see
                    // it in the file. Importing it back would be refused until it is corrected.
                    const QDate d = dataIso(p.testo(k));
                    if (d.isValid())
                        u.data(d);
                    else
                        u.testo(p.testo(k));
                    break;
                }
                case Genere::Testo:
                case Genere::Tipo:
                    u.testo(p.testo(k));
                    break;
            }
        }
        u.fineRiga();
        ++righe;
    }
    u.chiudi();
    return righe;
}

// ---------------------------------------------------------------- import: values

// A stored value as the file shows it.
QString inTesto(const QVariant& v, Genere g) {
    if (v.isNull()) return {};
    switch (g) {
        case Genere::Importo:
        case Genere::Zero:
            return Csv::importo(Denaro::daGrezzo(v.toLongLong()));
        case Genere::Data: {
            const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
            return d.isValid() ? Csv::data(d) : v.toString();
        }
        default:
            return v.toString();
    }
}

// The two texts are filled in by one arg call, so a "%3" inside a value quoted from the file is
// not mistaken for a placeholder. The sentence closes by itself, so cosa has no final stop.
Errore erroreRiga(int linea, const QString& campo, const QString& cosa) {
    return Errore(NumeroErrore::TipoNonCorrispondente,
                  QStringLiteral("Riga %1, campo %2: %3. Il file non è stato importato")
                      .arg(linea)
                      .arg(campo, cosa));
}

Errore erroreFile(const QString& testo) {
    return Errore(NumeroErrore::TipoNonCorrispondente, testo);
}

// What a spreadsheet does when it opens the file with the comma among its separators.
QString consiglioSeparatore() {
    return QStringLiteral(
        "succede quando il foglio di calcolo, all'apertura del file, divide in due colonne un "
        "importo come 296,90: riaprire il file scegliendo come separatore solo il punto e "
        "virgola (non la virgola), oppure lavorare sul file .xlsx, e salvarlo di nuovo in CSV");
}

// Accepts ASCII digits alone, not the digits of other scripts, and says no to an empty text.
bool soloCifre(QStringView s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Returns a view into the text it was given, which must outlive it. "0045" becomes "45" and "000"
// becomes empty.
QStringView senzaZeri(QStringView s) {
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char('0')) ++i;
    return s.mid(i);
}

// A field of the file as the archive stores it.
QVariant leggiValore(int linea, const Colonna& col, const QString& campo) {
    // Null stands for an empty field. Otherwise whole numbers and money come back as integers,
    // dates as ISO text and the rest as text, the forms that uguali compares and the statements
    // bind.
    const QString nome = L(col.nome);
    if (campo.contains(QChar(0)))
        throw erroreRiga(linea, nome,
                         QStringLiteral("il campo contiene un carattere nullo (codice 0), che "
                                        "non è testo: il file è forse danneggiato"));
    const QString t = campo.trimmed();
    switch (col.genere) {
        case Genere::Chiave:
        case Genere::Intero: {
            if (t.isEmpty()) return QVariant();
            const auto n = Csv::leggiIntero(t);
            // A key starts from 1, while other whole numbers may be 0.
            if (!n || *n < (col.genere == Genere::Chiave ? 1 : 0))
                throw erroreRiga(linea, nome,
                                 QStringLiteral("«%1» non è un numero intero valido").arg(t));
            return *n;
        }
        case Genere::Pezzi: {
            if (t.isEmpty()) return qint64(0);
            const auto n = Csv::leggiIntero(t);
            if (!n || *n < 0)
                throw erroreRiga(linea, nome,
                                 QStringLiteral("«%1» non è un numero di pezzi valido").arg(t));
            return *n;
        }
        case Genere::Importo:
        case Genere::Zero: {
            // The two kinds of money differ just here: an empty Zero field becomes 0, an empty
            // Importo stays null.
            if (t.isEmpty()) return col.genere == Genere::Zero ? QVariant(qint64(0)) : QVariant();
            const auto d = Csv::leggiImporto(t);
            if (!d)
                throw erroreRiga(
                    linea, nome,
                    QStringLiteral("«%1» non è un importo valido (esempio: 12,50)").arg(t));
            return d->grezzo();
        }
        case Genere::Data: {
            const QDate d = Csv::leggiData(t);
            if (!d.isValid())
                throw erroreRiga(linea, nome,
                                 QStringLiteral("«%1» non è una data valida (gg/mm/aaaa)").arg(t));
            // Turned round for storage: "01/12/2026" becomes "2026-12-01".
            return d.toString(Qt::ISODate);
        }
        case Genere::Tipo: {
            // Any mix of capitals is accepted, but the standard spelling is returned. riga later
            // compares with "Carico" exactly, and would take "carico" for an unloading.
            for (const QString& tipo : {QStringLiteral("Carico"), QStringLiteral("Scarico")})
                if (t.compare(tipo, Qt::CaseInsensitive) == 0) return tipo;
            throw erroreRiga(linea, nome,
                             QStringLiteral("«%1» non è un tipo valido (Carico o Scarico)").arg(t));
        }
        case Genere::Testo:
            break;
    }
    // Text is kept as typed, less the apostrophe the export put before a formula; an empty
    // cell is an empty field.
    const QString testo = Csv::leggiTesto(campo);
    if (col.massimo > 0 && testo.size() > col.massimo)
        throw erroreRiga(linea, nome,
                         QStringLiteral("il testo supera i %1 caratteri").arg(col.massimo));
    return testo.isEmpty() ? QVariant() : QVariant(testo);
}

bool uguali(const QVariant& archivio, const QVariant& file, Genere g) {
    // An empty text in the archive counts as null, because leggiValore never returns an empty
    // text. Without this, a file exported and imported untouched would report such fields as
    // changed.
    const bool vuotoA = archivio.isNull() || (g == Genere::Testo && archivio.toString().isEmpty());
    const bool vuotoF = file.isNull();
    if (vuotoA || vuotoF) return vuotoA == vuotoF;
    if (g == Genere::Testo || g == Genere::Tipo) return archivio.toString() == file.toString();
    // A time of day in the archive is ignored: "2026-12-01 09:30" equals "2026-12-01" from the
    // file.
    if (g == Genere::Data) return archivio.toString().left(10) == file.toString();
    return archivio.toLongLong() == file.toLongLong();
}

// Which column of the list each column of the file is; -1 for a column with no name.
QList<int> colonneFile(const QStringList& intestazione, const QStringList& nomi) {
    // The order of columns is free and capitals do not matter. For products the header
    // "Note;codice;;prezzo" gives 14, 0, -1, 10.
    QList<int> mappa;
    for (const QString& grezzo : intestazione) {
        const QString n = grezzo.trimmed();
        if (n.isEmpty()) {
            mappa << -1;
            continue;
        }
        int trovato = -1;
        for (int i = 0; i < nomi.size(); ++i)
            if (nomi.at(i).compare(n, Qt::CaseInsensitive) == 0) trovato = i;
        // An unknown name stops the import, since a misspelt column would otherwise be dropped
        // without the user knowing.
        if (trovato < 0)
            throw erroreFile(QStringLiteral("Riga 1: la colonna «%1» non è prevista. Colonne "
                                            "ammesse: %2")
                                 .arg(n, nomi.join(QStringLiteral(", "))));
        // Columns without a name are never tested here, so several of them may appear in one
        // header.
        if (mappa.contains(trovato))
            throw erroreFile(QStringLiteral("Riga 1: la colonna «%1» compare due volte").arg(n));
        mappa << trovato;
    }
    return mappa;
}

// A row must have a field under each column: a short one would empty the fields it lacks,
// a long one is a cell split in two. A column without a name may only be empty.
void controllaCampi(const Csv::Riga& r, const QList<int>& mappa, const QString& ultimoCampo) {
    // Both count checks come before the loop, and before riga, which read r.campi by position
    // without testing its size. The error names the last known column because the extra or missing
    // field cannot be located.
    if (r.campi.size() > mappa.size())
        throw erroreRiga(r.linea, ultimoCampo,
                         QStringLiteral("la riga ha %1 campi, l'intestazione %2 colonne; %3")
                             .arg(r.campi.size())
                             .arg(mappa.size())
                             .arg(consiglioSeparatore()));
    if (r.campi.size() < mappa.size())
        throw erroreRiga(r.linea, ultimoCampo,
                         QStringLiteral("la riga ha %1 campi, l'intestazione %2 colonne: ogni "
                                        "riga deve avere un campo, anche vuoto, per ogni colonna")
                             .arg(r.campi.size())
                             .arg(mappa.size()));
    for (int i = 0; i < mappa.size(); ++i)
        if (mappa.at(i) < 0 && !r.campi.at(i).trimmed().isEmpty())
            throw erroreFile(QStringLiteral("Riga %1: la colonna %2 non ha nome nell'intestazione "
                                            "ma contiene «%3»; %4. Il file non è stato importato")
                                 .arg(r.linea)
                                 .arg(i + 1)
                                 .arg(r.campi.at(i).trimmed(), consiglioSeparatore()));
}

// ---------------------------------------------------------------- import: rows

// The keys a file has named or an import has given so far. Keys are counters: a bit for
// each up to a bound, beyond it (never in an archive of the program) a set.
class ChiaviViste {
public:
    // False when the key was already there.
    bool aggiungi(qint64 k) {
        // Key 130 is bit 2 of word 2, since 130 = 2 * 64 + 2. Negative keys and those from kBit up
        // go to the set.
        if (k >= 0 && k < kBit) {
            const auto i = static_cast<size_t>(k / 64);
            // The size at least doubles whenever it is too small, so rising keys do not cause a
            // reallocation every 64 records.
            if (i >= bit_.size()) bit_.resize(std::max(i + 1, bit_.size() * 2), 0);
            const quint64 m = quint64(1) << (k % 64);
            if (bit_[i] & m) return false;
            bit_[i] |= m;
            return true;
        }
        if (altre_.contains(k)) return false;
        altre_.insert(k);
        return true;
    }

private:
    static constexpr qint64 kBit = qint64(1) << 27;  // 16 MB of bits at most
    std::vector<quint64> bit_;
    QSet<qint64> altre_;
};

// Gives, for example, "fornitore 12", with products using the code format of the labels instead of
// the plain number.
QString nomeRecord(const Tracciato& tr, qint64 chiave) {
    return L(tr.singolare) + QLatin1Char(' ') +
           (tr.colonne.first().codiceProdotto ? Formato::codice(chiave) : QString::number(chiave));
}

class Importazione {
public:
    // Holds references to the connection, the device and the callback, which must outlive it. Seen
    // keys, stocks and counts build up from row to row, so each file needs a new object.
    Importazione(const Connessione& c, Elenco elenco, QIODevice& in, bool scrive,
                 const OgniCambio& ogni)
        : c_(c),
          elenco_(elenco),
          tr_(tracciato(elenco)),
          in_(in),
          lettore_(in),
          scrive_(scrive),
          ogni_(ogni) {}

    // The first row must be the header, and it is handled before any data because the mapping and
    // the statements come from it. A file with a header alone is valid and gives a result of
    // zeros.
    Esito esegui() {
        Csv::Riga r;
        if (!lettore_.prossima(r))
            throw erroreFile(QStringLiteral("Il file è vuoto: manca la riga di intestazione"));
        if (elenco_ == Elenco::Elenchi) {
            intestazioneListe(r.campi);
            while (lettore_.prossima(r)) rigaLista(r);
        } else {
            intestazione(r.campi);
            while (lettore_.prossima(r)) riga(r);
        }
        return esito_;
    }

private:
    // Counts every change and passes it to the callback, but keeps just the first kCambiElencati
    // in the result, so a huge file does not fill memory. The callback comes before the move,
    // which empties x.
    void cambio(Cambio&& x) {
        ++esito_.cambiTotali;
        if (ogni_) ogni_(x);
        if (esito_.cambi.size() < kCambiElencati) esito_.cambi << std::move(x);
    }

    void intestazione(const QStringList& campi) {
        // nomi_ follows the layout, so one index serves nomi_, tr_.colonne and the values of a
        // row.
        for (const Colonna& col : tr_.colonne) nomi_ << L(col.nome);
        mappa_ = colonneFile(campi, nomi_);
        // Ends as the last column in the file that has a name, which controllaCampi cites in its
        // errors. Still empty after the loop, it means that no column was recognised.
        for (int k : std::as_const(mappa_))
            if (k >= 0) ultimoCampo_ = nomi_.at(k);
        if (ultimoCampo_.isEmpty())
            throw erroreFile(QStringLiteral("Riga 1: nessuna colonna ha un nome dell'elenco. "
                                            "Colonne ammesse: %1")
                                 .arg(nomi_.join(QStringLiteral(", "))));
        // Where the key stands in the file, or -1 when the file has no key column; every row is
        // then a new record.
        colonnaChiave_ = static_cast<int>(mappa_.indexOf(0));
        const auto indice = [&](const char* n) { return static_cast<int>(nomi_.indexOf(L(n))); };
        if (elenco_ == Elenco::Movimenti) {
            colTipo_ = indice("Tipo");
            colCodice_ = indice("Codice");
            colCosto_ = indice("Costo");
            costoNelFile_ = mappa_.contains(colCosto_);
            // Needed even when the file only changes existing movements, because riga reads type
            // and product without first asking whether they were there.
            for (int obbligatoria : {indice("Data"), colTipo_, colCodice_})
                if (!mappa_.contains(obbligatoria))
                    throw erroreFile(QStringLiteral("Riga 1: manca la colonna «%1»")
                                         .arg(nomi_.at(obbligatoria)));
        }
        if (elenco_ == Elenco::Prodotti) {
            colPezzi_ = indice("pezzi");
            colPrezzoAcquisto_ = indice("prezzoacquisto");
            colProdotto_ = indice("prodotto");
        }

        // The statements of every row, fixed by the file's columns.
        QStringList tutti, presenti, segnaposto, assegna;
        for (const Colonna& col : tr_.colonne) tutti << q(col.nome);
        // Leaves out the key, at 0, and unnamed columns, at -1. Fields the file does not have
        // appear in no statement, so an update never touches them.
        for (int k : std::as_const(mappa_))
            if (k > 0) {
                presenti << q(nomi_.at(k));
                segnaposto << QStringLiteral("?");
                assegna << q(nomi_.at(k)) + QStringLiteral(" = ?");
            }
        // A new movement always gets its piece's cost, from the file or from its product.
        if (elenco_ == Elenco::Movimenti && !costoNelFile_) {
            // Put last, after the file's own columns; riga appends the cost value in the same
            // place, and the two must stay in step.
            presenti << q(nomi_.at(colCosto_));
            segnaposto << QStringLiteral("?");
        }
        const QString tabella = q(tr_.tabella), chiave = q(tr_.colonne.first().nome);
        // Reads all the layout's fields and not just those in the file, so the values of the old
        // record can be indexed by layout position.
        leggi_ = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                     .arg(tutti.join(QStringLiteral(", ")), tabella, chiave);
        // A file with the key column alone has nothing to list, and an empty pair of parentheses
        // is not valid SQL in SQLite.
        inserisci_ = presenti.isEmpty()
                         ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tabella)
                         : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(tabella, presenti.join(QStringLiteral(", ")),
                                    segnaposto.join(QStringLiteral(", ")));
        inserisciConChiave_ =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(tabella, (QStringList{chiave} + presenti).join(QStringLiteral(", ")),
                     (QStringList{QStringLiteral("?")} + segnaposto).join(QStringLiteral(", ")));
        // Stays empty when the file has no column besides the key, since there is then nothing to
        // update.
        if (!assegna.isEmpty())
            aggiorna_ = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                            .arg(tabella, assegna.join(QStringLiteral(", ")), chiave);

        // The counter the archive gives a new record, as the engine gives it: above every key
        // it has ever given.
        const qint64 sequenza = Dialetto::ultimoContatore(c_, *Schema::tabella(L(tr_.tabella)));
        const qint64 massimo =
            c_.valore(QStringLiteral("SELECT max(%1) FROM %2").arg(chiave, tabella)).toLongLong();
        // The counter may be ahead of the records: if it reached 40 and the highest key left is
        // 37, the next is 41. An empty table that never gave a key starts from 1.
        prossimo_ = std::max(sequenza, massimo) + 1;
    }

    // The row a key first came in, read again from the file; 0 when no row named it (a new
    // record without a key was given it).
    int rigaDellaChiave(qint64 chiave, int finoA) {
        // Moves the device that lettore_ is still reading, so rows cannot go on afterwards. That
        // holds because chiaveVista, its caller, always throws next. A device that cannot go back
        // gives 0.
        if (in_.isSequential() || colonnaChiave_ < 0 || !in_.seek(0)) return 0;
        Csv::Lettore l(in_);
        Csv::Riga r;
        // Skips the header, which is not a record.
        l.prossima(r);
        while (l.prossima(r) && r.linea < finoA)
            if (Csv::leggiIntero(r.campi.value(colonnaChiave_).trimmed()) == chiave) return r.linea;
        return 0;
    }

    // Refuses a key met before and explains which of two things happened: the file names it twice,
    // or it was already assigned to an earlier row that had no key.
    void chiaveVista(qint64 chiave, int linea) {
        if (viste_.aggiungi(chiave)) return;
        const QString nome = nomi_.first();
        const int prima = rigaDellaChiave(chiave, linea);
        if (prima > 0)
            throw erroreRiga(
                linea, nome,
                QStringLiteral("il codice %1 compare già alla riga %2").arg(chiave).arg(prima));
        throw erroreRiga(linea, nome,
                         QStringLiteral("il codice %1 è quello che l'archivio dà a un record "
                                        "nuovo di una riga precedente senza codice: lasciare "
                                        "vuoto il codice anche qui, o sceglierne uno libero")
                             .arg(chiave));
    }

    // Handles one row of a table: converts its fields, looks for the record, makes every check,
    // reports the differences and, when asked to, writes. A refusal therefore comes before
    // anything of its row is reported or stored.
    void riga(const Csv::Riga& r) {
        controllaCampi(r, mappa_, ultimoCampo_);
        const qsizetype n = tr_.colonne.size();
        // Indexed by layout position, not by place in the file. presente tells a field left empty,
        // which clears the stored value, from one whose column is missing, which leaves it alone.
        QVariantList valori(n);
        QList<bool> presente(n, false);
        QList<int> ripristinati;
        QStringList lettiPrima(n);  // a fixed-length field as the file wrote it
        for (int i = 0; i < mappa_.size(); ++i) {
            const int k = mappa_.at(i);
            if (k < 0) continue;
            const Colonna& col = tr_.colonne.at(k);
            QVariant v = leggiValore(r.linea, col, r.campi.at(i));
            if (col.cifre > 0 && !v.isNull()) {
                const QString t = v.toString();
                // For a postal code "187" becomes "00187". A code containing letters is left as
                // written, as is one already long enough.
                if (t.size() < col.cifre && soloCifre(t)) {
                    lettiPrima[k] = t;
                    v = t.rightJustified(col.cifre, QLatin1Char('0'));
                    ripristinati << k;
                }
            }
            // Stored under k, the layout position, so from here on the order of the file's columns
            // no longer matters.
            valori[k] = std::move(v);
            presente[k] = true;
        }

        const QVariant chiave = valori.at(0);
        QVariantList vecchi;
        if (!chiave.isNull()) {
            // Runs before the lookup, so a repeated key is refused whether or not the archive has
            // the record.
            chiaveVista(chiave.toLongLong(), r.linea);
            Motore::Passo p(c_, leggi_, {chiave});
            if (p.avanti())
                for (int k = 0; k < n; ++k) vecchi << p.valore(k);
        }
        // A key that the archive does not have is not an error: the row becomes a new record with
        // that key.
        const bool nuovo = vecchi.isEmpty();
        const auto record = [&] {
            return nuovo ? QStringLiteral("riga %1 (nuovo)").arg(r.linea)
                         : nomeRecord(tr_, chiave.toLongLong());
        };

        if (!nuovo)
            for (int k = 1; k < n; ++k) {
                // Catches texts with no fixed length, which cannot be padded back: "0045" in the
                // archive and "45" in the file stop the import. Fixed-length fields were already
                // padded above, so their lost zeros do not trigger it.
                if (!presente.at(k) || tr_.colonne.at(k).genere != Genere::Testo) continue;
                const QString a = vecchi.at(k).toString(), f = valori.at(k).toString();
                if (a != f && a.startsWith(QLatin1Char('0')) && soloCifre(a) && soloCifre(f) &&
                    senzaZeri(a) == senzaZeri(f))
                    throw erroreRiga(
                        r.linea, nomi_.at(k),
                        QStringLiteral("«%1» è «%2» dell'archivio senza gli zeri iniziali: il "
                                       "foglio di calcolo l'ha letto come un numero. Lavorare "
                                       "sul file .xlsx, oppure all'apertura del CSV impostare "
                                       "la colonna come Testo")
                            .arg(f, a));
            }

        // Set below and used when writing: carichi is how many pieces a new product brings, verso
        // is +1 or -1 for a new movement and 0 for everything else.
        qint64 carichi = 0;
        qint64 prodottoMosso = 0;
        int verso = 0;
        if (elenco_ == Elenco::Movimenti) {
            const QVariant codice = valori.at(colCodice_);
            if (codice.isNull())
                throw erroreRiga(r.linea, QStringLiteral("Codice"),
                                 QStringLiteral("manca il codice del prodotto"));
            if (nuovo) {
                const qint64 p = codice.toLongLong();
                // The archive is read once per product, then the stock is followed in memory. A
                // preview writes nothing, so the archive alone would not show the effect of
                // earlier rows: with one piece in stock, a second "Scarico" must be refused in
                // both modes.
                auto g = giacenze_.find(p);
                if (g == giacenze_.end()) {
                    Motore::Passo stock(
                        c_,
                        QStringLiteral(
                            "SELECT pezzi, prezzoacquisto FROM Prodotti WHERE codice = ?"),
                        {p});
                    if (!stock.avanti())
                        throw erroreRiga(r.linea, QStringLiteral("Codice"),
                                         QStringLiteral("il prodotto %1 non è in archivio")
                                             .arg(Formato::codice(p)));
                    // The purchase price is kept with the stock, so both maps always hold the same
                    // products.
                    g = giacenze_.insert(p, stock.intero(0));
                    acquisti_.insert(p, stock.valore(1));
                }
                // Without a cost of its own, the piece cost what its product costs now, as
                // at the counter.
                if (valori.at(colCosto_).isNull()) valori[colCosto_] = acquisti_.value(p);
                prodottoMosso = p;
                // leggiValore has already fixed the spelling and refused anything else, so
                // whatever is not "Carico" here is "Scarico".
                verso = valori.at(colTipo_).toString() == QStringLiteral("Carico") ? 1 : -1;
                if (verso < 0 && *g <= 0)
                    throw erroreRiga(r.linea, QStringLiteral("Tipo"),
                                     QStringLiteral("il prodotto %1 non ha pezzi in giacenza da "
                                                    "scaricare")
                                         .arg(Formato::codice(p)));
                *g += verso;
                ++esito_.movimenti;
            } else {
                // The stock followed the movement's type and product when it was recorded.
                for (int k : {colTipo_, colCodice_})
                    if (presente.at(k) &&
                        !uguali(vecchi.at(k), valori.at(k), tr_.colonne.at(k).genere))
                        throw erroreRiga(r.linea, nomi_.at(k),
                                         QStringLiteral("il tipo e il prodotto di un movimento "
                                                        "già registrato non si cambiano"));
            }
        }
        if (elenco_ == Elenco::Prodotti) {
            if (nuovo) {
                // Without a pezzi column a new product starts with no pieces and no movements.
                carichi = presente.at(colPezzi_) ? valori.at(colPezzi_).toLongLong() : 0;
                if (carichi > kMassimoPezzi)
                    throw erroreRiga(r.linea, QStringLiteral("pezzi"),
                                     QStringLiteral("%1 pezzi sono troppi per un prodotto nuovo "
                                                    "da un file (al massimo %2, ognuno è un "
                                                    "movimento di carico): caricare gli altri "
                                                    "con \"Carico\"")
                                         .arg(carichi)
                                         .arg(kMassimoPezzi));
                // Counted here so that a preview announces the same number of movements that an
                // import would record.
                esito_.movimenti += carichi;
                if (!chiave.isNull()) {
                    // Both conditions are needed: once the archive's own counter has passed five
                    // digits, a code not above the next one changes nothing and is accepted.
                    const qint64 k = chiave.toLongLong();
                    // Beyond the code the archive would give next, it would move the counter
                    // past five digits for good.
                    if (k > kMassimoCodice && k > prossimo_)
                        throw erroreRiga(r.linea, nomi_.first(),
                                         QStringLiteral("il codice %1 ha più di cinque cifre e "
                                                        "porterebbe per sempre oltre 99999 i "
                                                        "codici dei prodotti nuovi (le etichette "
                                                        "ne portano cinque): lasciare vuoto il "
                                                        "codice di un prodotto nuovo")
                                             .arg(k));
                    // A new product given this code would take over the history of the deleted
                    // one.
                    if (Motore::Passo(
                            c_, QStringLiteral("SELECT 1 FROM Operazioni WHERE Codice = ? LIMIT 1"),
                            {k})
                            .avanti())
                        throw erroreRiga(r.linea, nomi_.first(),
                                         QStringLiteral("il codice %1 è stato di un prodotto "
                                                        "eliminato e ha ancora i suoi movimenti: "
                                                        "lasciare il codice vuoto per un "
                                                        "prodotto nuovo")
                                             .arg(Formato::codice(k)));
                }
            } else if (presente.at(colPezzi_) &&
                       !uguali(vecchi.at(colPezzi_), valori.at(colPezzi_), Genere::Pezzi)) {
                // An empty pezzi field reads as 0, so it too is refused here when the product has
                // pieces in stock. Leaving the column out of the file avoids the comparison.
                throw erroreRiga(r.linea, QStringLiteral("pezzi"),
                                 QStringLiteral("la giacenza di un prodotto in archivio (%1 "
                                                "pezzi) cambia solo con Carico e Scarico")
                                     .arg(vecchi.at(colPezzi_).toLongLong()));
            }
        }

        // Restored zeros are reported even when the padded value equals the archive's or the
        // record is new, since what will be stored is not what the file shows.
        for (int k : std::as_const(ripristinati))
            cambio(Cambio{record(), nomi_.at(k), lettiPrima.at(k), valori.at(k).toString(), true});

        // Follows the file's column order, the order in which intestazione laid out the
        // placeholders.
        QVariantList scritti;
        for (int k : std::as_const(mappa_))
            if (k > 0) scritti << valori.at(k);
        if (nuovo) {
            if (elenco_ == Elenco::Movimenti && !costoNelFile_) scritti << valori.at(colCosto_);
            ++esito_.nuovi;
            // The key the engine gives it, so that a later row naming it is caught.
            qint64 assegnata = chiave.isNull() ? prossimo_ : chiave.toLongLong();
            // A key named by the row was already recorded by chiaveVista; adding it again is not
            // needed.
            if (chiave.isNull()) viste_.aggiungi(assegnata);
            // A key above the counter pushes it on, while a lower free one leaves it unchanged.
            prossimo_ = std::max(prossimo_, assegnata + 1);
            if (!scrive_) return;
            if (chiave.isNull()) {
                Motore::Passo ins(c_, inserisci_, scritti);
                ins.avanti();
                // When writing, the key really given by the engine replaces the predicted one,
                // since the loading movements below must refer to it.
                assegnata = ins.chiaveInserita();
            } else {
                Motore::Passo ins(c_, inserisciConChiave_, QVariantList{chiave} + scritti);
                ins.avanti();
            }
            // The stock itself was stored with the product's pezzi field, so these movements just
            // record it; calling muovi as well would count the pieces twice.
            if (carichi > 0) {
                // As the product card records a new product's pieces: one loading each, at
                // the purchase price, dated today.
                const QVariant acquisto =
                    presente.at(colPrezzoAcquisto_) ? valori.at(colPrezzoAcquisto_) : QVariant();
                Motore::Passo mov(
                    c_,
                    QStringLiteral("INSERT INTO Operazioni (Data, Tipo, Importo, Codice, Modello, "
                                   "Costo) VALUES (?, 'Carico', ?, ?, ?, ?)"),
                    {oggi_, acquisto.isNull() ? qint64(0) : acquisto.toLongLong(), assegnata,
                     presente.at(colProdotto_) ? valori.at(colProdotto_) : QVariant(), acquisto});
                // The engine runs a finished statement again with the same values.
                for (qint64 i = 0; i < carichi; ++i) mov.avanti();
            }
            // Only a new movement has a direction, so correcting an existing one never alters the
            // stock.
            if (verso != 0) muovi(verso, prodottoMosso);
            return;
        }

        bool cambiato = false;
        for (int k = 1; k < n; ++k) {
            if (!presente.at(k)) continue;
            const Genere g = tr_.colonne.at(k).genere;
            // Fields are compared by kind, so a difference of form alone, such as a time of day
            // after a date, does not count as a change.
            if (uguali(vecchi.at(k), valori.at(k), g)) continue;
            cambiato = true;
            cambio(
                Cambio{record(), nomi_.at(k), inTesto(vecchi.at(k), g), inTesto(valori.at(k), g)});
        }
        // A record with the same values is counted and not written. An earlier notice of restored
        // zeros does not make it a changed one.
        if (!cambiato) {
            ++esito_.invariati;
            return;
        }
        ++esito_.cambiati;
        if (scrive_ && !aggiorna_.isEmpty()) {
            // Every column of the file is written, not just those that differ. The key goes last
            // because its placeholder is in the WHERE clause, after the assignments.
            Motore::Passo upd(c_, aggiorna_, scritti + QVariantList{chiave});
            upd.avanti();
        }
    }

    void muovi(int verso, qint64 prodotto) {
        // Adds to the stored value rather than writing the figure kept in giacenze_, so the update
        // is right by itself.
        Motore::Passo p(c_,
                        QStringLiteral("UPDATE Prodotti SET pezzi = pezzi + ? WHERE codice = ?"),
                        {verso, prodotto});
        p.avanti();
    }

    // The lookup lists: "Elenco;Valore" rows; a value already in its list (without regard to
    // case, as the list compares) is unchanged, any other is added.
    void intestazioneListe(const QStringList& campi) {
        // Index 0 is the list's name and 1 its value, in whatever order the file has them;
        // rigaLista finds them again through mappa_.
        nomi_ = QStringList{QStringLiteral("Elenco"), QStringLiteral("Valore")};
        mappa_ = colonneFile(campi, nomi_);
        if (!mappa_.contains(0) || !mappa_.contains(1))
            throw erroreFile(QStringLiteral("Riga 1: servono le colonne «Elenco» e «Valore»"));
        ultimoCampo_ = QStringLiteral("Valore");
    }

    void rigaLista(const Csv::Riga& r) {
        controllaCampi(r, mappa_, ultimoCampo_);
        QStringList nomiListe;
        for (const Lista& l : liste()) nomiListe << L(l.nome);
        // mappa_ goes from file column to meaning, so indexOf turns it round. It cannot be -1 here
        // because intestazioneListe demanded both columns.
        const QString nomeLista = r.campi.at(mappa_.indexOf(0)).trimmed();
        const QString campoValore = r.campi.at(mappa_.indexOf(1));
        if (campoValore.contains(QChar(0)) || nomeLista.contains(QChar(0)))
            throw erroreRiga(r.linea,
                             campoValore.contains(QChar(0)) ? QStringLiteral("Valore")
                                                            : QStringLiteral("Elenco"),
                             QStringLiteral("il campo contiene un carattere nullo (codice 0), "
                                            "che non è testo: il file è forse danneggiato"));
        // Unlike the texts of a record, a list value loses the spaces around it, so " Blu" does
        // not become a second entry beside "Blu".
        const QString valore = Csv::leggiTesto(campoValore.trimmed());
        // Both the shown name and the table's name are accepted, so "Marchi" and "MAR" lead to the
        // same list.
        int lista = -1;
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
        // Joins list and value: "Blu" among the colours gives "3|blu". The same word may thus
        // appear in two lists without counting as repeated.
        const QString chiave = QString::number(lista) + QLatin1Char('|') + valore.toLower();
        // The set is asked first, and a preview needs it: a value added by an earlier row is not
        // in the table yet, and without the set its repetition would count as new.
        const bool presente = valoriVisti_.contains(chiave) ||
                              c_.valore(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                                            .arg(q(l.tabella), q(l.campo)),
                                        {valore})
                                      .toLongLong() > 0;
        valoriVisti_.insert(chiave);
        if (presente) {
            ++esito_.invariati;
            return;
        }
        ++esito_.nuovi;
        if (scrive_)
            c_.esegui(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(q(l.tabella), q(l.campo)),
                {valore});
    }

    const Connessione& c_;
    const Elenco elenco_;
    const Tracciato& tr_;
    QIODevice& in_;
    Csv::Lettore lettore_;
    const bool scrive_;
    const OgniCambio& ogni_;
    Esito esito_;

    // Names in layout order, while mappa_ is in file order and holds indexes into them.
    QStringList nomi_;
    QList<int> mappa_;
    QString ultimoCampo_;
    // A position in the file, unlike the col... fields below, which are positions in the layout.
    // Mixing the two would read the wrong field.
    int colonnaChiave_ = -1;
    int colTipo_ = -1, colCodice_ = -1, colCosto_ = -1;
    // Tells intestazione and riga alike whether the cost needs a placeholder and a value of its
    // own in an insert.
    bool costoNelFile_ = false;
    int colPezzi_ = -1, colPrezzoAcquisto_ = -1, colProdotto_ = -1;
    QString leggi_, inserisci_, inserisciConChiave_, aggiorna_;
    // The key the next record without one will get; it only ever rises during an import.
    qint64 prossimo_ = 1;
    ChiaviViste viste_;
    QHash<qint64, qint64> giacenze_;    // product -> stock as the new movements leave it
    QHash<qint64, QVariant> acquisti_;  // product -> its purchase price
    // Holds the values met in the file, whether they were already in the archive or not.
    QSet<QString> valoriVisti_;
    // Read once: the clock asks the system's time zone at every call.
    const QString oggi_ = Orologio::oggi().toString(Qt::ISODate);
};

// Opens the buffer and hands it back, so the overloads taking bytes can do it inside the call. The
// buffer and its data belong to the caller and outlive the import.
QBuffer* buffer(QBuffer& b) {
    b.open(QIODevice::ReadOnly);
    return &b;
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

// The inverse of nome, ignoring capitals. Text that names no list gives an empty optional, not an
// error.
std::optional<Elenco> daNome(const QString& testo) {
    for (Elenco e : {Elenco::Prodotti, Elenco::Fornitori, Elenco::Elenchi, Elenco::Movimenti})
        if (testo.compare(nome(e), Qt::CaseInsensitive) == 0) return e;
    return std::nullopt;
}

// Everything that does not end in xlsx is treated as CSV, including a name with no extension.
TipoFile tipoFile(const QString& file) {
    return QFileInfo(file).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0
               ? TipoFile::Xlsx
               : TipoFile::Csv;
}

qint64 esporta(const Connessione& c, Elenco elenco, QIODevice& csv) {
    UscitaCsv u(csv);
    return scriviElenco(c, elenco, u);
}

// Exports to memory through the same path as a file. The number of rows is dropped, as the caller
// gets the bytes.
QByteArray esporta(const Connessione& c, Elenco elenco) {
    QByteArray dati;
    QBuffer b(&dati);
    b.open(QIODevice::WriteOnly);
    esporta(c, elenco, b);
    return dati;
}

qint64 esportaFile(const Connessione& c, Elenco elenco, const QString& file) {
    // Rows go to a temporary file, and conferma is reached only when all of them are written, so
    // an export that fails midway does not pass for a complete one.
    FileDisco::Scrittura out(file);
    qint64 righe = 0;
    try {
        if (tipoFile(file) == TipoFile::Csv) {
            righe = esporta(c, elenco, out);
        } else {
            // The library writes the workbook itself, to the temporary file by its name.
            UscitaXlsx u(out.provvisorio(), QFileInfo(file).fileName());
            righe = scriviElenco(c, elenco, u);
        }
    } catch (const Errore&) {
        // If the disk was what failed, conferma throws the real cause in place of the error that
        // came out of the writing code. Otherwise the first error goes on unchanged.
        if (out.fallita()) out.conferma();  // throws why the file could not be written
        throw;
    }
    out.conferma();
    return righe;
}

QString descrivi(const Cambio& x) {
    // Makes a value fit on one line: line breaks become " / ", and a text over 60 characters is
    // cut to 59 plus an ellipsis, so 60 in all.
    const auto breve = [](QString t) {
        t.replace(QLatin1Char('\n'), QStringLiteral(" / "));
        if (t.size() > 60) t = t.left(59) + QChar(0x2026);
        return QStringLiteral("«%1»").arg(t);
    };
    QString s =
        QStringLiteral("%1, %2: %3 -> %4").arg(x.record, x.campo, breve(x.prima), breve(x.dopo));
    if (x.ripristino) s += QStringLiteral(" (zeri iniziali ripristinati)");
    return s;
}

// Previews an import: the same checks and counts as importa, with nothing written. Each change
// goes to the callback as it is found, so a row refused later does not take back those already
// announced.
Esito esamina(const Connessione& c, Elenco elenco, QIODevice& csv, const OgniCambio& ogni) {
    // One read transaction: the file is compared with one state of the archive, and the
    // engine takes its lock once rather than at every row.
    c.comando(Dialetto::inizioLettura(c.motore()));
    try {
        const Esito esito = Importazione(c, elenco, csv, false, ogni).esegui();
        c.comando(QStringLiteral("COMMIT"));
        return esito;
    } catch (...) {
        // The rollback has its own try so that its failure cannot replace the error being handled,
        // which is the one the user needs to see.
        try {
            c.comando(QStringLiteral("ROLLBACK"));
        } catch (const Errore&) {
            // The connection went: nothing is left open on it.
        }
        throw;
    }
}

Esito esamina(const Connessione& c, Elenco elenco, const QByteArray& dati) {
    // QBuffer wants a pointer to a modifiable array, hence the copy. Qt shares the bytes until one
    // side changes them, so it costs little.
    QByteArray copia = dati;
    QBuffer b(&copia);
    return esamina(c, elenco, *buffer(b));
}

Esito importa(const Connessione& c, Elenco elenco, QIODevice& csv, const OgniCambio& ogni) {
    // Covers the whole file, counters included. An error at any row leaves the function before
    // conferma, so the rows before it are not kept on their own.
    Transazione t(c);
    const Esito esito = Importazione(c, elenco, csv, true, ogni).esegui();
    // Records written with keys of their own: the server's counters go past them.
    for (const Tabella& tab : Schema::tabelle())
        if (tab.file == Archivio()) Dialetto::avanzaContatore(c, tab);
    t.conferma();
    return esito;
}

Esito importa(const Connessione& c, Elenco elenco, const QByteArray& dati) {
    QByteArray copia = dati;
    QBuffer b(&copia);
    return importa(c, elenco, *buffer(b));
}

}  // namespace Scambio
