/*
 * Describes the tables and indexes as data and, from that description, creates, checks and
 * upgrades the databases, kept as SQLite files or on a PostgreSQL server. At start CreaArchivi
 * takes one of two paths: preparaServer, or preparaFile once for each of the two files. A missing
 * database is built with today's definitions; an existing one goes through tabelleMancanti and
 * then Aggiorna, which compares the stored version with kVersione. Creation and upgrade stamp the
 * version inside the same transaction as the tables, so the two change together. Server statements
 * come from Dialetto, those for files from definizione and the helpers around it.
 */
#include "data/Schema.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QTextStream>

#include "core/Applicazione.h"
#include "data/Connessione.h"
#include "data/Dialetto.h"
#include "data/Motore.h"
#include "data/Ripristino.h"

// The result is a position in campi. ricostruisciTabella uses it to match the columns of an old
// file, whatever the case of their names, with the program's own.
int Tabella::indice(const QString& campo) const {
    for (int i = 0; i < campi.size(); ++i)
        if (campi.at(i).nome.compare(campo, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QStringList Tabella::nomi() const {
    QStringList n;
    for (const Campo& c : campi) n << c.nome;
    return n;
}

namespace Schema {

namespace {

Campo c(const char* nome, TipoCampo tipo = TipoCampo::Testo) {
    return Campo{QString::fromLatin1(nome), tipo};
}

// A counter becomes the table's rowid under another name, and AUTOINCREMENT makes SQLite keep the
// highest number given in sqlite_sequence; ricostruisciTabella relies on both. Dates are text as
// "YYYY-MM-DD", so ordering by text is ordering by day.
QString tipoSql(const Campo& campo) {
    switch (campo.tipo) {
        case TipoCampo::Contatore:
            return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        case TipoCampo::Intero:
            return QStringLiteral("INTEGER");
        case TipoCampo::Reale:
            return QStringLiteral("REAL");
        case TipoCampo::Testo:
            return QStringLiteral("TEXT");
        case TipoCampo::Memo:
            return QStringLiteral("TEXT");
        case TipoCampo::Denaro:
            return QStringLiteral("INTEGER");
        case TipoCampo::Data:
            return QStringLiteral("TEXT");
        case TipoCampo::Binario:
            return QStringLiteral("BLOB");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // that warns of unhandled cases points here when TipoCampo grows.
    return QStringLiteral("TEXT");
}

}  // namespace

// The one description that creation, checks and upgrades read. A field added to a table belongs at
// its end, as Costo is: ALTER TABLE appends the column in an existing file, and a new file then
// has the same order. Raise kVersione too, or Aggiorna returns before it looks at existing files.
const QList<Tabella>& tabelle() {
    using T = TipoCampo;
    // Built at the first call and kept until the program ends, so references and pointers into it
    // stay valid.
    static const QList<Tabella> tutte = {
        {QStringLiteral("Prodotti"),
         Archivio(),
         {c("codice", T::Contatore), c("categoria"), c("prodotto"), c("destinazione"), c("marca"),
          c("colore"), c("stagione"), c("annomagazzino"), c("fornitore", T::Intero),
          c("numerodimarticolo"), c("pezzi", T::Intero), c("prezzo", T::Denaro),
          c("prezzoacquisto", T::Denaro), c("codiceprodfornitore"), c("note", T::Memo)}},
        {QStringLiteral("Operazioni"),
         Archivio(),
         {c("ID", T::Contatore), c("Data", T::Data), c("Tipo"), c("Importo", T::Denaro),
          c("Codice", T::Intero), c("Modello"), c("Costo", T::Denaro)}},
        {QStringLiteral("Incaricati"),
         Archivio(),
         {c("Cognome"), c("Nome"), c("CodiceIncaricato", T::Contatore), c("Indirizzo"), c("Citta"),
          c("CAP"), c("Provincia"), c("Telefono"), c("IVAFiscale"), c("Sconto"), c("Email"),
          c("Note", T::Memo)}},
        {QStringLiteral("Societa"),
         Archivio(),
         {c("Nome"), c("Indirizzo"), c("Citta"), c("CAP"), c("Prov"), c("Telefono"), c("Fax"),
          c("Cellulare"), c("PIVA"), c("CCP"), c("Aliquota", T::Reale),
          c("UltimaFattura", T::Intero), c("Agente", T::Reale), c("Cliente", T::Reale),
          c("Stampante"), c("Internet")}},
        {QStringLiteral("CAT"), Archivio(), {c("Categoria")}},
        {QStringLiteral("DES"), Archivio(), {c("Destinazione")}},
        {QStringLiteral("MAR"), Archivio(), {c("Marchio")}},
        {QStringLiteral("COL"), Archivio(), {c("Colore")}},
        {QStringLiteral("TAG"), Archivio(), {c("Taglia")}},
        {QStringLiteral("Stagione"), Archivio(), {c("Stagione")}},
        {QStringLiteral("Scadenze"), Archivio(), {c("Data", T::Data), c("Descrizione")}},
        {QStringLiteral("NEGOZI"),
         Archivio(),
         {c("CodiceNegozio", T::Contatore), c("Nome"), c("Indirizzo"), c("Citta"), c("Telefono")}},
        {QStringLiteral("Comuni"), Archivio(), {c("COMU_DESCR"), c("COMU_PROV"), c("COMU_COD")}},
        {QStringLiteral("Foto"), FotoArchivio(), {c("ID", T::Intero), c("foto", T::Binario)}},
    };
    return tutte;
}

// The pointer leads into the static list of tabelle(): it stays valid and the caller must not
// delete it.
const Tabella* tabella(const QString& nome) {
    for (const Tabella& t : tabelle())
        if (t.nome.compare(nome, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// Takes descriptors from tabelle(): the two names are compared letter for letter. Dates are text
// in the file but have their own type here, so they are left out.
bool senzaMaiuscole(const Tabella& t, const Campo& campo) {
    if (campo.tipo != TipoCampo::Testo && campo.tipo != TipoCampo::Memo) return false;
    return !(t.nome == QStringLiteral("Operazioni") && campo.nome == QStringLiteral("Tipo"));
}

// The table's name must be spelled as in tabelle(), because creaIndici compares it exactly. The
// index name is how an upgrade tells the program's indexes from those somebody added: under a new
// name, the old index would be kept as a stranger's beside the new one.
const QList<Indice>& indici() {
    static const QList<Indice> tutti = {
        {QStringLiteral("COMUNI2L"), QStringLiteral("Comuni"), QStringLiteral("COMU_DESCR")},
        {QStringLiteral("OperazioniCodiceTipo"), QStringLiteral("Operazioni"),
         QStringLiteral("Codice, Tipo")},
        {QStringLiteral("OperazioniTipoData"), QStringLiteral("Operazioni"),
         QStringLiteral("Tipo, Data")},
        {QStringLiteral("OperazioniData"), QStringLiteral("Operazioni"), QStringLiteral("Data")},
        {QStringLiteral("ProdottiCodiceFornitore"), QStringLiteral("Prodotti"),
         QStringLiteral("codiceprodfornitore")},
        {QStringLiteral("ProdottiFornitoreAnno"), QStringLiteral("Prodotti"),
         QStringLiteral("fornitore, annomagazzino")},
        {QStringLiteral("IncaricatiCognome"), QStringLiteral("Incaricati"),
         QStringLiteral("Cognome")},
        {QStringLiteral("FotoID"), QStringLiteral("Foto"), QStringLiteral("ID")},
    };
    return tutti;
}

namespace {

// One column as CREATE TABLE and ALTER TABLE take it: pezzi gives "pezzi" INTEGER NOT NULL DEFAULT
// 0, categoria gives "categoria" TEXT COLLATE minuscole. The default is needed with NOT NULL,
// since SQLite refuses to add such a column without one. ricostruisciTabella searches this text
// for NOT NULL, so keep that wording.
QString definizione(const Tabella& t, const Campo& campo) {
    QString col = QLatin1Char('"') + campo.nome + QStringLiteral("\" ") + tipoSql(campo);
    // The index of a text field is ordered by the same comparison, so a lookup finds
    // "primavera/estate" under "Primavera/Estate".
    if (senzaMaiuscole(t, campo)) col += QStringLiteral(" COLLATE minuscole");
    // Counts and amounts start at 0 rather than empty, so that sums and the stock's
    // +1/-1 never meet an empty value.
    if (campo.nome == QStringLiteral("pezzi") || campo.nome == QStringLiteral("Importo"))
        col += QStringLiteral(" NOT NULL DEFAULT 0");
    return col;
}

// The name is separate from the descriptor so that a rebuild can create the table under a
// provisional one. The definitions in altre follow the program's fields.
QString creaTabella(const Tabella& t, const QString& nome, const QStringList& altre = {}) {
    QStringList colonne;
    for (const Campo& campo : t.campi) colonne << definizione(t, campo);
    colonne << altre;
    return QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(nome, colonne.join(QStringLiteral(", ")));
}

QStringList creaIndici(const QString& tabella) {
    QStringList sql;
    for (const Indice& i : indici())
        if (i.tabella == tabella)
            sql << QStringLiteral("CREATE INDEX %1 ON \"%2\" (%3)")
                       .arg(i.nome, i.tabella, i.colonne);
    return sql;
}

}  // namespace

// Tables come before the indexes that name them. The version goes in with them, so Aggiorna finds
// a new file already current and leaves it alone.
QStringList istruzioniCreazione(const QString& file) {
    QStringList sql;
    for (const Tabella& t : tabelle())
        if (t.file == file) sql << creaTabella(t, t.nome);
    for (const Tabella& t : tabelle())
        if (t.file == file) sql << creaIndici(t.nome);
    sql << QStringLiteral("PRAGMA user_version = %1").arg(kVersione);
    return sql;
}

// Returns the program's own spelling, not the one on disk, because callers compare it exactly with
// Tabella::file. Only the last part of the path counts.
QString ruolo(const QString& percorso) {
    const QString nome = QFileInfo(percorso).fileName();
    for (const QString& file : {Archivio(), FotoArchivio()})
        if (nome.compare(file, Qt::CaseInsensitive) == 0) return file;
    return {};
}

// Some tables missing is an answer, all of them missing is an error: an archive with 12 of its 13
// tables returns one name, one with none throws. Foto.mdb has a single table, so its absence
// throws. A path with no role expects no tables and returns an empty list.
QStringList tabelleMancanti(sqlite3* db, const QString& percorso) {
    const QString file = ruolo(percorso);
    QSet<QString> presenti;
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &s,
                                nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            presenti.insert(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)))
                    .toLower());
    // Finalized before the check, so the statement is released when the error is thrown too; on a
    // failed prepare s is null, which sqlite3_finalize accepts. One test covers both failures,
    // since rc holds either the prepare's error or the last step's result, and SQLITE_DONE alone
    // means the list was read to its end.
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) throw Motore::errore(db, rc);
    QStringList mancanti;
    int attese = 0;
    for (const Tabella& t : tabelle()) {
        if (t.file != file) continue;
        ++attese;
        if (!presenti.contains(t.nome.toLower())) mancanti << t.nome;
    }
    if (attese > 0 && mancanti.size() == attese)
        throw Errore(kNonArchivioDelProgramma,
                     QStringLiteral("Il file %1 non è un archivio del programma: non contiene "
                                    "nessuna delle sue tabelle")
                         .arg(QFileInfo(percorso).fileName()));
    return mancanti;
}

QStringList tabelleMancanti(const Connessione& c) {
    if (!c.suServer()) return tabelleMancanti(Motore::maniglia(c), c.percorso());
    // A server has no file to ask, so the connection's percorso() is compared directly with
    // Tabella::file, without ruolo(). Only the tables of that one role are checked.
    const QSet<QString> presenti = Dialetto::tabellePresenti(c);
    QStringList mancanti;
    int attese = 0;
    for (const Tabella& t : tabelle()) {
        if (t.file != c.percorso()) continue;
        ++attese;
        if (!presenti.contains(t.nome.toLower())) mancanti << t.nome;
    }
    if (attese > 0 && mancanti.size() == attese)
        throw Errore(kNonArchivioDelProgramma,
                     QStringLiteral("Il database %1 del server non è un archivio del programma: "
                                    "non contiene nessuna delle sue tabelle")
                         .arg(c.server()->database));
    return mancanti;
}

namespace {

// A column as the old file declares it. predefinito holds the default as SQL text, and is null
// when the column has none.
struct Colonna {
    QString nome;
    QString tipo;
    bool nonNullo;
    QVariant predefinito;
};

// One table built again with the program's definition of its fields: records, keys (the
// stored order of tables without a counter too), fields the program does not know, the
// indexes and triggers somebody else added, and the counter's last value.
void ricostruisciTabella(const Connessione& c, const Tabella& t) {
    QList<Colonna> vecchie;
    {
        // The block ends the query before the table is dropped: SQLite refuses a DROP TABLE while
        // a read is still running on the connection.
        QSqlQuery q = c.esegui(
            QStringLiteral("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?)"),
            {t.nome});
        while (q.next())
            vecchie << Colonna{q.value(0).toString(), q.value(1).toString(), q.value(2).toBool(),
                               q.value(3)};
    }
    // daCopiare and daScrivere run in step: the expression at one position fills the column at the
    // same position. A program field the old table lacks enters neither, so it takes its default,
    // or stays empty.
    QStringList altre;      // definitions of the fields only this file has
    QStringList daCopiare;  // fields read from the old table
    QStringList daScrivere;
    bool contatore = false;
    for (const Colonna& v : vecchie) {
        const int i = t.indice(v.nome);
        const QString nome = QLatin1Char('"') + v.nome + QLatin1Char('"');
        if (i < 0) {
            // The default is already SQL text, quotes included, so it is pasted without quoting it
            // again.
            QString def = nome + QLatin1Char(' ') + v.tipo;
            if (v.nonNullo) def += QStringLiteral(" NOT NULL");
            if (!v.predefinito.isNull())
                def += QStringLiteral(" DEFAULT ") + v.predefinito.toString();
            altre << def;
            daCopiare << nome;
            daScrivere << nome;
            continue;
        }
        const Campo& campo = t.campi.at(i);
        // Looks at the old table's columns: it is set only when the file really has the counter
        // field, so that its values are copied as keys.
        if (campo.tipo == TipoCampo::Contatore) contatore = true;
        // Read under the old spelling, written under the program's: a column PREZZO comes back as
        // prezzo.
        const QString nuovo = QLatin1Char('"') + campo.nome + QLatin1Char('"');
        // An empty count written by another tool reads as 0 here, as everywhere.
        daCopiare << (definizione(t, campo).contains(QStringLiteral("NOT NULL"))
                          ? QStringLiteral("ifnull(%1, 0)").arg(nome)
                          : nome);
        daScrivere << nuovo;
    }
    // Without a counter the key is the hidden rowid, which a plain copy would number afresh.
    // Naming it on both sides keeps each record's number. With a counter this is not needed, as
    // that column is the rowid.
    if (!contatore) {
        daCopiare.prepend(QStringLiteral("rowid"));
        daScrivere.prepend(QStringLiteral("rowid"));
    }

    // What hangs on the table goes with it and is made again after.
    QStringList dipendenti;
    {
        QSet<QString> nostri;
        for (const Indice& i : indici()) nostri.insert(i.nome.toLower());
        // Rows with no sql are the indexes SQLite makes by itself for constraints, which cannot be
        // created by statement. The program's own are left out because creaIndici makes them again
        // from today's definition. Ordering by type puts indexes before triggers.
        QSqlQuery q = c.esegui(
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type IN ('index', "
                           "'trigger') AND tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL "
                           "ORDER BY type, rowid"),
            {t.nome});
        while (q.next())
            if (!nostri.contains(q.value(0).toString().toLower()))
                dipendenti << q.value(1).toString();
    }
    QVariant contatoreVecchio;
    // sqlite_sequence exists only once a table with AUTOINCREMENT has been created, and reading it
    // earlier would be an error. The value is taken now because DROP TABLE deletes the table's row
    // there.
    if (c.valore(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = "
                                "'sqlite_sequence'"))
            .toInt() > 0)
        contatoreVecchio = c.valore(
            QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ? COLLATE NOCASE"),
            {t.nome});

    // The order matters from here on. Records are copied before the old table is dropped, the drop
    // frees the name for the rename, and indexes come last because their names are unique in the
    // whole file and the old ones hold them until the drop.
    const QString provvisoria = QStringLiteral("calzoria_aggiornamento");
    c.esegui(creaTabella(t, provvisoria, altre));
    c.esegui(QStringLiteral("INSERT INTO \"%1\" (%2) SELECT %3 FROM \"%4\"")
                 .arg(provvisoria, daScrivere.join(QStringLiteral(", ")),
                      daCopiare.join(QStringLiteral(", ")), t.nome));
    c.esegui(QStringLiteral("DROP TABLE \"%1\"").arg(t.nome));
    c.esegui(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(provvisoria, t.nome));
    for (const QString& sql : creaIndici(t.nome)) c.esegui(sql);
    for (const QString& sql : std::as_const(dipendenti)) c.esegui(sql);
    // The counter never goes back, even where the last records had been deleted.
    if (contatore && contatoreVecchio.isValid() && !contatoreVecchio.isNull()) {
        // After the copy the counter stands at the highest number copied. If that is 120 and the
        // old counter was 135, max() gives 135 and the next record gets 136, not a number already
        // used.
        c.esegui(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"),
                 {contatoreVecchio, t.nome});
        // changes() tells how many rows the UPDATE touched, so no other write may come between the
        // two. With 0 the table has no row in sqlite_sequence yet, and one is added.
        if (c.valore(QStringLiteral("SELECT changes()")).toInt() == 0)
            c.esegui(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                     {t.nome, contatoreVecchio});
    }
}

// Sets a connection flag for the life of the object.
class Impostazione {
public:
    // The value to put back is given by the caller, not read from the connection, so it must be
    // the one in force before.
    Impostazione(const Connessione& c, const char* nome, const char* valore, const char* prima)
        : c_(c),
          ripristino_(
              QStringLiteral("PRAGMA %1=%2").arg(QLatin1String(nome), QLatin1String(prima))) {
        c_.esegui(QStringLiteral("PRAGMA %1=%2").arg(QLatin1String(nome), QLatin1String(valore)));
    }
    ~Impostazione() {
        // Run directly on the database, where a failure is a false result and not an exception:
        // this destructor also runs while an error is being thrown, and a second exception would
        // end the program.
        QSqlQuery q(c_.db());
        q.exec(ripristino_);
    }
    Impostazione(const Impostazione&) = delete;
    Impostazione& operator=(const Impostazione&) = delete;

private:
    // Held by reference: the connection must outlive this object.
    const Connessione& c_;
    QString ripristino_;
};

}  // namespace

namespace {
void aggiornaDa(const Connessione& c, const QString& file, int versione,
                const QStringList& mancanti);

// On a server the schema only grows: what an older version lacks (a table, a field, an
// index) is added, in one transaction.
bool aggiornaServer(const Connessione& c) {
    if (Dialetto::versione(c) >= kVersione) return false;
    Transazione transazione(c);
    const QSet<QString> presenti = Dialetto::tabellePresenti(c);
    for (const Tabella& t : tabelle()) {
        if (!presenti.contains(t.nome.toLower())) {
            // creazioneServer gives the statements for the whole file, and those that name the
            // missing table are picked out. The quotes in the search keep a short name such as CAT
            // from matching inside a longer one.
            for (const QString& sql : Dialetto::creazioneServer(t.file))
                if (sql.contains(QLatin1Char('"') + t.nome + QLatin1Char('"'))) c.comando(sql);
            continue;
        }
        QSet<QString> campi;
        QSqlQuery q = c.esegui(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                              "WHERE table_schema = current_schema() AND "
                                              "table_name = ?"),
                               {t.nome});
        while (q.next()) campi.insert(q.value(0).toString());
        // Column names are compared letter for letter, as PostgreSQL keeps quoted names in their
        // own case. A missing field is added by its position in the descriptor.
        for (int i = 0; i < t.campi.size(); ++i)
            if (!campi.contains(t.campi.at(i).nome))
                c.comando(QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN %2")
                              .arg(t.nome, Dialetto::definizioneServer(t, i)));
    }
    // Read after the loop above, so an index created there is not created twice. This local name
    // hides the function, hence Schema::indici() below.
    QSet<QString> indici;
    QSqlQuery q = c.esegui(
        QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"));
    while (q.next()) indici.insert(q.value(0).toString());
    for (const Indice& i : Schema::indici())
        if (!indici.contains(i.nome))
            for (const QString& sql : Dialetto::indiciServer(i.tabella))
                if (sql.contains(QLatin1Char('"') + i.nome + QLatin1Char('"'))) c.comando(sql);
    // Last, and in the same transaction: PostgreSQL undoes table changes on a rollback too, so a
    // failure leaves the old version and the next start tries again.
    Dialetto::impostaVersione(c, kVersione);
    transazione.conferma();
    return true;
}

}  // namespace

bool Aggiorna(const Connessione& c) {
    if (c.suServer()) return aggiornaServer(c);
    const QString file = ruolo(c.percorso());
    // A file under any other name is left alone, whatever its version.
    if (file.isEmpty()) return false;
    const int versione = c.valore(QStringLiteral("PRAGMA user_version")).toInt();
    // A file from a newer program also stops here and keeps its higher number.
    if (versione >= kVersione) return false;
    // Done before the try, so a file that is no archive of the program is reported as such, not as
    // a failed upgrade. The names found are skipped by aggiornaDa: an upgrade does not create
    // missing tables.
    const QStringList mancanti = tabelleMancanti(Motore::maniglia(c), c.percorso());
    try {
        aggiornaDa(c, file, versione, mancanti);
    } catch (const Errore& e) {
        // Keeps the original error number, so callers can still tell the causes apart; only the
        // text gains the file's name and the version.
        throw Errore(e.numero(),
                     QStringLiteral("Impossibile aggiornare %1 alla versione %2 del programma, il "
                                    "file resta com'era: %3")
                         .arg(QFileInfo(c.percorso()).fileName())
                         .arg(kVersione)
                         .arg(e.descrizione()));
    }
    return true;
}

namespace {

void aggiornaDa(const Connessione& c, const QString& file, int versione,
                const QStringList& mancanti) {
    // A table is renamed into place as it is: views and triggers of other tables that name
    // it are left as they were written.
    Impostazione rinomina(c, "legacy_alter_table", "ON", "OFF");
    // Declared after rinomina and so destroyed before it: the flag is put back once the
    // transaction is over.
    Transazione transazione(c);
    // The collation is part of a column's definition, and ALTER TABLE in SQLite cannot change it,
    // so version 1 needs the rebuild. It goes straight to today's definition, with no stop at
    // version 2.
    if (versione < 2) {
        // Every table built again takes the fields of today's definition, the cost too.
        for (const Tabella& t : tabelle())
            if (t.file == file && !mancanti.contains(t.nome)) ricostruisciTabella(c, t);
    } else {
        // Fields added at the end of their table: the engine writes the definition alone and
        // leaves the records as they are, however many. A field of that name somebody added
        // already is kept as it is.
        for (const Tabella& t : tabelle()) {
            // From version 2 to 3, Operazioni gains "Costo" INTEGER, which reads as null in the
            // movements already there.
            if (t.file != file || mancanti.contains(t.nome)) continue;
            QSet<QString> presenti;
            QSqlQuery q =
                c.esegui(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {t.nome});
            while (q.next()) presenti.insert(q.value(0).toString().toLower());
            for (const Campo& campo : t.campi)
                if (!presenti.contains(campo.nome.toLower()))
                    c.esegui(QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN %2")
                                 .arg(t.nome, definizione(t, campo)));
        }
    }
    c.esegui(QStringLiteral("PRAGMA user_version = %1").arg(kVersione));
    transazione.conferma();
}

}  // namespace

namespace {

// The INSERT names no columns, so it suits only tables with exactly one field, as the lookup lists
// have.
void inserisciLista(const Connessione& c, const QString& tabella, const QStringList& valori) {
    const QString sql = QStringLiteral("INSERT INTO \"%1\" VALUES (?)").arg(tabella);
    for (const QString& v : valori) c.esegui(sql, {v});
}

// The separator is a bar because entries may hold a slash or a hyphen, as "Primavera/Estate" and
// "T-shirt" do.
QStringList lista(const char* valori) {
    return QString::fromUtf8(valori).split(QLatin1Char('|'));
}

// Expects empty tables, since it adds without looking for existing rows, and runs inside the
// caller's transaction. Used for a new Archivio.mdb and for a new server database.
void contenutoIniziale(const Connessione& c) {
    inserisciLista(c, QStringLiteral("CAT"),
                   lista("Abito|Borsa|Camicia|Cappello|Cappotto|Cintura|Felpa|Giacca|Giubbotto|"
                         "Gonna|Intimo|Maglia|Pantalone|Polo|Sciarpa|T-shirt|Scarpa|Sandalo|"
                         "Stivale|Stivaletto|Mocassino|Sneaker|Ciabatta|Accessorio"));
    inserisciLista(c, QStringLiteral("DES"), lista("Uomo|Donna|Bambino|Bambina|Neonato|Unisex"));
    inserisciLista(c, QStringLiteral("MAR"), lista("Senza marca"));
    inserisciLista(c, QStringLiteral("COL"),
                   lista("Azzurro|Beige|Bianco|Blu|Bordeaux|Cammello|Fantasia|Giallo|Grigio|"
                         "Marrone|Nero|Oro|Panna|Rosa|Rosso|Verde|Viola|Argento|Arancione|"
                         "Cuoio|Jeans|Multicolore"));
    QStringList taglie = lista("XXS|XS|S|M|L|XL|XXL|3XL|Unica|38|40|42|44|46|48|50|52|54|56");
    // Adds the sizes from 18 to 47 that the list lacks. 38, 40, 42, 44 and 46 are there already,
    // so 25 of the 30 are added after "56", for 44 sizes in all.
    for (int n = 18; n <= 47; ++n) {
        const QString num = QString::number(n);
        if (!taglie.contains(num)) taglie << num;
    }
    inserisciLista(c, QStringLiteral("TAG"), taglie);
    inserisciLista(c, QStringLiteral("Stagione"),
                   lista("Primavera/Estate|Autunno/Inverno|Tutto l'anno"));
    c.esegui(QStringLiteral("INSERT INTO Societa (Nome) VALUES (NULL)"));

    QFile csv(QStringLiteral(":/comuni.csv"));
    if (!csv.open(QIODevice::ReadOnly))
        throw Errore(NumeroErrore::FileNonTrovato,
                     QStringLiteral("Elenco dei comuni mancante nel programma"));
    QTextStream in(&csv);
    in.setEncoding(QStringConverter::Utf8);
    in.readLine();  // header
    // A few hundred rows a statement: on a server each statement is a trip over the network.
    constexpr int kRighe = 200;
    const QString riga = QStringLiteral("(?, ?, ?)");
    QStringList righe(kRighe, riga);
    // The text for a full batch, built once. It binds 200 × 3 = 600 values; a higher kRighe raises
    // that, and both engines limit the values in one statement.
    const QString pieno = QStringLiteral(
                              "INSERT INTO Comuni (COMU_DESCR, COMU_PROV, COMU_COD) "
                              "VALUES ") +
                          righe.join(QStringLiteral(", "));
    QVariantList valori;
    // Writes what has gathered and empties the list. With 450 rows it runs for 200, 200 and then
    // 50, the last with a shorter statement made for it. It does nothing when the list is empty,
    // as after an exact multiple of 200, because VALUES with no rows is not valid SQL.
    const auto scrivi = [&] {
        const int n = static_cast<int>(valori.size() / 3);
        if (n == 0) return;
        Motore::Passo p(c,
                        n == kRighe ? pieno
                                    : QStringLiteral("INSERT INTO Comuni (COMU_DESCR, COMU_PROV, "
                                                     "COMU_COD) VALUES ") +
                                          QStringList(n, riga).join(QStringLiteral(", ")),
                        valori);
        p.avanti();
        valori.clear();
    };
    while (!in.atEnd()) {
        const QStringList campi = in.readLine().split(QLatin1Char(';'));
        // A short or blank line is dropped whole, so valori grows by three at a time and the
        // division in scrivi stays exact.
        if (campi.size() < 3) continue;
        valori << campi.at(0).trimmed() << campi.at(1).trimmed() << campi.at(2).trimmed();
        if (valori.size() == 3 * kRighe) scrivi();
    }
    // The rows left over after the last full batch.
    scrivi();
}

}  // namespace

// Pass iniziale only for Archivio.mdb: the tables that contenutoIniziale fills belong to that
// file.
void CreaFile(const QString& file, const QString& percorso, bool iniziale) {
    if (QFileInfo::exists(percorso))
        throw Errore(NumeroErrore::FileEsistente,
                     QStringLiteral("Il file '%1' esiste già").arg(QFileInfo(percorso).fileName()));
    // Beside the final file, so the rename stays in one folder. A leftover from an interrupted run
    // is removed first.
    const QString provvisorio = percorso + QStringLiteral(".nuovo.tmp");
    QFile::remove(provvisorio);
    {
        // Tries the folder before the engine does, so a place that cannot be written gets a clear
        // message. SQLite takes a file of zero length as an empty database.
        QFile vuoto(provvisorio);
        if (!vuoto.open(QIODevice::WriteOnly))
            throw Errore(NumeroErrore::AutorizzazioneNegata,
                         QStringLiteral("Impossibile creare il file '%1'").arg(provvisorio));
    }
    try {
        // The connection lives only inside the try: it is gone before the rename below, and before
        // the catch removes the file. Windows refuses to do either to a file still open.
        Connessione c(provvisorio, Connessione::FileNuovo{});
        Transazione t(c);
        for (const QString& sql : istruzioniCreazione(file)) c.esegui(sql);
        if (iniziale) contenutoIniziale(c);
        t.conferma();
    } catch (...) {
        QFile::remove(provvisorio);
        throw;
    }
    // QFile::rename does not overwrite: if a file of that name has appeared since the first check,
    // it is kept and this fails.
    if (!QFile::rename(provvisorio, percorso)) {
        QFile::remove(provvisorio);
        throw Errore(NumeroErrore::AccessoPercorso,
                     QStringLiteral("Impossibile creare il file '%1'").arg(percorso));
    }
}

namespace {

// One of the two files: made when missing, otherwise checked and brought up to date.
void preparaFile(const QString& file, const QString& copiaCompattata, bool iniziale) {
    const QString percorso = trovaFileProgramma(file);
    if (!QFileInfo::exists(percorso)) {
        if (QFileInfo::exists(trovaFileProgramma(copiaCompattata)))
            throw Errore(NumeroErrore::FileNonTrovato,
                         QStringLiteral("Manca il file %1 ma è presente %2, copia compattata "
                                        "dell'archivio. Rinominare %2 in %1 prima di riavviare "
                                        "il programma")
                             .arg(file, copiaCompattata));
        CreaFile(file, percorso, iniziale);
        return;
    }
    Connessione c(percorso);
    // Called for its exception alone; the list is dropped, so an archive lacking some tables still
    // opens. Aggiorna could not stand in for it, because it returns before checking the tables
    // when the version is current.
    tabelleMancanti(c);
    Aggiorna(c);
}

}  // namespace

namespace {

// The server's database: made at the first start of any till, checked and brought up to
// date at every other. Two tills starting together on an empty database wait for each other.
void preparaServer() {
    Connessione c(Archivio());
    {
        // The block closes this transaction before Aggiorna opens its own.
        Transazione t(c);
        // PostgreSQL holds this lock until the transaction ends, by commit or rollback. Taking it
        // before looking at the tables makes the second till wait, then find them made and skip
        // the creation. The key must be the same on every till.
        c.comando(QStringLiteral("SELECT pg_advisory_xact_lock(4113291431)"));
        if (Dialetto::tabellePresenti(c).isEmpty()) {
            // One database holds the tables of both files.
            for (const QString& file : {Archivio(), FotoArchivio()})
                for (const QString& sql : Dialetto::creazioneServer(file)) c.comando(sql);
            // Throwing here leaves the transaction unconfirmed, so the tables just created are
            // undone and the database is empty again for the next attempt.
            if (!c.valore(Dialetto::controlloTesto()).toBool())
                throw Errore(ErroreServer::Preparazione,
                             QStringLiteral("Il database %1 del server non confronta i testi "
                                            "come il programma: va creato con LC_COLLATE 'C' e "
                                            "LC_CTYPE 'C.UTF-8', come spiega la guida")
                                 .arg(c.server()->database));
            Dialetto::impostaVersione(c, kVersione);
            contenutoIniziale(c);
            for (const Tabella& tab : tabelle()) Dialetto::avanzaContatore(c, tab);
            t.conferma();
            return;
        }
        // Nothing was written on this path; ending the transaction releases the lock for the other
        // tills.
        t.conferma();
    }
    // A database that has tables, but none of the program's, is refused here instead of being
    // filled.
    tabelleMancanti(c);
    Aggiorna(c);
}

}  // namespace

void CreaArchivi() {
    // Comes first on both paths, since the list of towns is read from a resource when a new
    // archive is filled.
    caricaRisorse();
    if (archivioSuServer()) {
        preparaServer();
        return;
    }
    QDir().mkpath(cartellaProgramma());
    // Before anything looks at the files: a restore cut short is finished (or was never begun).
    Ripristino::completaInterrotto();
    // The starter content goes to the first file only, as the photo file has none of those tables.
    preparaFile(Archivio(), QStringLiteral("ARCHIVIO.VID"), true);
    preparaFile(FotoArchivio(), QStringLiteral("FOTO.VID"), false);
}

}  // namespace Schema
