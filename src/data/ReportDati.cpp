/*
 * Turns a report template and an optional parsed selection into one SELECT and hands out its rows
 * with cells formatted for printing. Template and formula names are looked up in Schema first, and
 * the statement is worded with the names found there, while the formula's literals travel as bound
 * values. DatiReport does this in its constructor, so a bad template or selection throws before
 * any row is read. After that the caller runs avvia(), then avanti() until it returns false, and
 * reads the current row between calls. Columns, group and totals hold positions in one shared list
 * of selected fields.
 */
#include "data/ReportDati.h"

#include <QDate>

#include "core/Errori.h"
#include "core/Formato.h"
#include "data/Connessione.h"
#include "data/Motore.h"
#include "data/Schema.h"

namespace Report {

namespace {

// Kinds whose values can be compared with each other. Denaro stands apart from Numero because
// amounts are held in ten-thousandths: a plain 5 and an amount of 5 (50000) would not match.
enum class Genere { Numero, Denaro, Testo, Data, Altro };

Genere genere(TipoCampo t) {
    switch (t) {
        case TipoCampo::Contatore:
        case TipoCampo::Intero:
        case TipoCampo::Reale:
            return Genere::Numero;
        case TipoCampo::Denaro:
            return Genere::Denaro;
        case TipoCampo::Testo:
        case TipoCampo::Memo:
            return Genere::Testo;
        case TipoCampo::Data:
            return Genere::Data;
        case TipoCampo::Binario:
            break;
    }
    return Genere::Altro;
}

// Callers pass the spelling held by Schema, not the one written in the template or formula.
QString virgolette(const QString& nome) {
    return QLatin1Char('"') + nome + QLatin1Char('"');
}

// A field found in Schema. It only points at the schema's own table and field descriptions and
// does not own them.
struct CampoRisolto {
    const Tabella* tabella = nullptr;
    const Campo* campo = nullptr;
    QString sql() const {
        return virgolette(tabella->nome) + QLatin1Char('.') + virgolette(campo->nome);
    }
};

// The field, when its table is one the template reads and the field exists; otherwise the
// reason why not.
std::optional<CampoRisolto> risolvi(const ModelloReport& m, const QString& tabella,
                                    const QString& campo, QString* motivo) {
    // Being in the database is not enough: a table the template does not read is missing from the
    // FROM clause, so a field of it could not be named in the statement.
    bool letta = false;
    for (const QString& t : m.tabelle())
        if (t.compare(tabella, Qt::CaseInsensitive) == 0) letta = true;
    const Tabella* t = Schema::tabella(tabella);
    if (!letta || !t) {
        *motivo =
            QStringLiteral("il modello \"%1\" non legge la tabella %2").arg(m.nomeFile, tabella);
        return std::nullopt;
    }
    const int i = t->indice(campo);
    if (i < 0) {
        *motivo = QStringLiteral("la tabella %1 non ha il campo %2").arg(t->nome, campo);
        return std::nullopt;
    }
    return CampoRisolto{t, &t->campi.at(i)};
}

// For faults in the template; erroreSelezione() is its counterpart for faults in the formula. Both
// always throw, so code after a failed check can rely on what was checked.
[[noreturn]] void danneggiato(const ModelloReport& m, const QString& motivo) {
    throw Errore(
        Errori::ModelloDanneggiato,
        QStringLiteral("Il modello di stampa \"%1\" è danneggiato: %2").arg(m.nomeFile, motivo));
}

CampoRisolto campoModello(const ModelloReport& m, const RiferimentoCampo& r) {
    QString motivo;
    const std::optional<CampoRisolto> c = risolvi(m, r.tabella, r.campo, &motivo);
    if (!c) danneggiato(m, motivo);
    return *c;
}

[[noreturn]] void erroreSelezione(const QString& motivo) {
    throw Errore(Errori::SelezioneNonValida,
                 QStringLiteral("Formula di selezione non valida: ") + motivo);
}

// Walks the condition tree, returning wording and collecting values in valori_ on the way. The
// list is not cleared between calls, so each instance serves one translation, as in
// traduciSelezione().
class Traduttore {
public:
    explicit Traduttore(const ModelloReport& m) : m_(m) {}

    SelezioneSql traduci(const Condizione& c) {
        SelezioneSql s;
        s.condizione = condizione(c);
        s.valori = valori_;
        return s;
    }

private:
    QString condizione(const Condizione& c) {
        // Each part in turn: the values must follow the order of their placeholders.
        switch (c.tipo) {
            case Condizione::Tipo::E:
            case Condizione::Tipo::O: {
                // Two separate statements, because C++ does not fix the order in which the
                // operands of + are evaluated. With both calls in one expression, the right side's
                // values could be bound to the left side's placeholders.
                const QString sinistra = condizione(c.figli.at(0));
                const QString destra = condizione(c.figli.at(1));
                // The parentheses keep the grouping of the parsed tree: without them (a OR b) AND
                // c would be read by SQL as a OR (b AND c).
                return QLatin1Char('(') + sinistra +
                       (c.tipo == Condizione::Tipo::E ? QStringLiteral(" AND ")
                                                      : QStringLiteral(" OR ")) +
                       destra + QLatin1Char(')');
            }
            case Condizione::Tipo::Non:
                return QStringLiteral("(NOT ") + condizione(c.figli.at(0)) + QLatin1Char(')');
            case Condizione::Tipo::Confronto:
                break;
        }
        return confronto(c);
    }

    CampoRisolto campo(const Operando& o) const {
        QString motivo;
        const std::optional<CampoRisolto> c = risolvi(m_, o.tabella, o.campo, &motivo);
        if (!c) erroreSelezione(QStringLiteral("{%1.%2}: %3").arg(o.tabella, o.campo, motivo));
        // Binary fields stop here, so letterale() does not meet Genere::Altro.
        if (genere(c->campo->tipo) == Genere::Altro)
            erroreSelezione(
                QStringLiteral("il campo {%1.%2} non si può confrontare").arg(o.tabella, o.campo));
        return *c;
    }

    static QString descrizione(const Operando& o) {
        switch (o.tipo) {
            case Operando::Tipo::Testo:
                return QStringLiteral("un testo");
            case Operando::Tipo::Numero:
                return QStringLiteral("un numero");
            case Operando::Tipo::Data:
                return QStringLiteral("una data");
            case Operando::Tipo::Campo:
                break;
        }
        return QStringLiteral("un campo");
    }

    // The literal as a bound value of the field's kind.
    QString letterale(const Operando& o, const CampoRisolto& f) {
        const Genere g = genere(f.campo->tipo);
        const QString nome = QStringLiteral("{%1.%2}").arg(f.tabella->nome, f.campo->nome);
        // Does not return, since erroreSelezione() throws; each case below can then read the
        // operand member that matches its kind.
        auto diverso = [&](const QString& atteso) {
            erroreSelezione(
                QStringLiteral("il campo %1 vuole %2, non %3").arg(nome, atteso, descrizione(o)));
        };
        switch (g) {
            case Genere::Testo:
                if (o.tipo != Operando::Tipo::Testo) diverso(QStringLiteral("un testo"));
                valori_ << o.testo;
                break;
            case Genere::Data:
                if (o.tipo != Operando::Tipo::Data) diverso(QStringLiteral("una data"));
                // Bound as ISO text, such as 2024-03-09, where alphabetical order is also date
                // order, so < and > work. testoColonna() reads dates back in the same form.
                valori_ << o.data.toString(Qt::ISODate);
                break;
            case Genere::Numero:
                if (o.tipo != Operando::Tipo::Numero) diverso(QStringLiteral("un numero"));
                // A decimal literal against a whole-number field is bound as a real instead of
                // being cut: 12 is bound as the integer 12, but 12.5 as 12.5, so "pezzi > 12.5"
                // keeps its meaning.
                if (f.campo->tipo != TipoCampo::Reale && !o.testo.contains(QLatin1Char('.')))
                    valori_ << o.testo.toLongLong();
                else
                    valori_ << o.testo.toDouble();
                break;
            case Genere::Denaro: {
                if (o.tipo != Operando::Tipo::Numero) diverso(QStringLiteral("un importo"));
                // Amounts are compared in ten-thousandths: 12.5 becomes 125000. A literal such as
                // 1.23456 has no exact value on that scale and is refused, not rounded.
                const std::optional<qint64> v = numeroInDiecimillesimi(o.testo);
                if (!v)
                    erroreSelezione(
                        QStringLiteral("l'importo %1 per il campo %2 ha più di quattro decimali "
                                       "o troppe cifre")
                            .arg(o.testo, nome));
                valori_ << *v;
                break;
            }
            case Genere::Altro:
                break;
        }
        // One placeholder for the one value appended above; the two must stay paired or later
        // values would bind to the wrong comparison.
        return QStringLiteral("?");
    }

    QString confronto(const Condizione& c) {
        const Operando& a = c.sinistro;
        const Operando& b = c.destro;
        const bool campoA = a.tipo == Operando::Tipo::Campo;
        const bool campoB = b.tipo == Operando::Tipo::Campo;
        // A literal takes its kind and its scale from the field it is compared with, so at least
        // one side has to be a field.
        if (!campoA && !campoB)
            erroreSelezione(
                QStringLiteral("ogni confronto deve riguardare un campo scritto {tabella.campo}"));
        QString sinistro;
        QString destro;
        if (campoA && campoB) {
            const CampoRisolto fa = campo(a);
            const CampoRisolto fb = campo(b);
            // Kinds are compared, not exact types: a whole-number field may be compared with a
            // real one, but an amount with a number is refused because their scales differ.
            if (genere(fa.campo->tipo) != genere(fb.campo->tipo))
                erroreSelezione(
                    QStringLiteral("i campi {%1.%2} e {%3.%4} sono di tipi diversi")
                        .arg(fa.tabella->nome, fa.campo->nome, fb.tabella->nome, fb.campo->nome));
            sinistro = fa.sql();
            destro = fb.sql();
        } else if (campoA) {
            const CampoRisolto fa = campo(a);
            sinistro = fa.sql();
            destro = letterale(b, fa);
        } else {
            const CampoRisolto fb = campo(b);
            // The literal stays on the left so that the operator needs no mirroring: 5 < {T.c}
            // becomes ? < "T"."c".
            sinistro = letterale(a, fb);
            destro = fb.sql();
        }
        return sinistro + QLatin1Char(' ') + c.operatore + QLatin1Char(' ') + destro;
    }

    const ModelloReport& m_;
    QVariantList valori_;
};

}  // namespace

// Follows the order in which the statement is built: main table, joins, then the fields used by
// columns, sorting, group and totals. The DatiReport constructor relies on it when it uses
// Schema's results without checking them again.
void verificaModello(const ModelloReport& m) {
    // A template without a main table is valid and gives no rows.
    if (m.tabella.isEmpty()) return;
    QStringList lette;
    auto leggibile = [&](const QString& nome) {
        const Tabella* t = Schema::tabella(nome);
        if (!t) danneggiato(m, QStringLiteral("l'archivio non ha la tabella %1").arg(nome));
        // The whole report is one statement on one connection, so its tables have to be in the
        // same file.
        if (t->file != Archivio())
            danneggiato(
                m,
                QStringLiteral("la tabella %1 non sta nell'archivio %2").arg(t->nome, Archivio()));
        // Fields are written "Table"."field" with no alias, so a table joined twice would make
        // them ambiguous. The list keeps Schema's spelling, which makes the comparison independent
        // of how the template writes the name.
        if (lette.contains(t->nome))
            danneggiato(m, QStringLiteral("la tabella %1 è letta due volte").arg(t->nome));
        lette << t->nome;
    };
    leggibile(m.tabella);
    for (const CollegamentoModello& c : m.collegamenti) {
        // A join may start from a table read before it only.
        bool primaLetta = false;
        for (const QString& t : lette)
            if (t.compare(c.da.tabella, Qt::CaseInsensitive) == 0) primaLetta = true;
        if (!primaLetta)
            danneggiato(m, QStringLiteral("il collegamento di %1 parte da %2, che non è letta "
                                          "prima")
                               .arg(c.tabella, c.da.tabella));
        // Added only after the check above, so a join cannot start from the very table it brings
        // in.
        leggibile(c.tabella);
        const CampoRisolto da = campoModello(m, c.da);
        const CampoRisolto a = campoModello(m, c.a);
        if (genere(da.campo->tipo) != genere(a.campo->tipo))
            danneggiato(m, QStringLiteral("il collegamento unisce %1 e %2, che sono di tipi "
                                          "diversi")
                               .arg(c.da.testo(), c.a.testo()));
    }
    for (const ColonnaModello& c : m.colonne) {
        const CampoRisolto f = campoModello(m, c.campo);
        if (f.campo->tipo == TipoCampo::Binario)
            danneggiato(m, QStringLiteral("il campo %1 è un'immagine e non si può stampare in "
                                          "colonna")
                               .arg(c.campo.testo()));
    }
    for (const OrdineModello& o : m.ordine) campoModello(m, o.campo);
    if (m.gruppo) {
        campoModello(m, m.gruppo->campo);
        // An empty table in mostra means that the group is shown by its own field.
        if (!m.gruppo->mostra.tabella.isEmpty()) campoModello(m, m.gruppo->mostra);
    }
    for (const TotaleModello& t : m.totali) {
        // A count has no field to check.
        if (t.conteggio) continue;
        const CampoRisolto f = campoModello(m, t.campo);
        const TipoCampo tipo = f.campo->tipo;
        // Totals are summed as qint64, which whole numbers and ten-thousandths fit exactly; a real
        // field would lose its decimals in valoreTotale().
        if (tipo != TipoCampo::Intero && tipo != TipoCampo::Contatore && tipo != TipoCampo::Denaro)
            danneggiato(m, QStringLiteral("il totale di %1 non si può fare: il campo non è un "
                                          "numero intero o un importo")
                               .arg(t.campo.testo()));
    }
}

SelezioneSql traduciSelezione(const Condizione& condizione, const ModelloReport& modello) {
    return Traduttore(modello).traduci(condizione);
}

DatiReport::DatiReport(const Connessione& c, const ModelloReport& modello,
                       const std::optional<Condizione>& selezione)
    : c_(c), m_(modello) {
    // Has to come first: the code below dereferences tables looked up in Schema and would meet a
    // null pointer with an unchecked template.
    verificaModello(m_);
    if (m_.tabella.isEmpty()) return;
    for (const ColonnaModello& col : m_.colonne) {
        // Columns of the same field share one position. colonne_, formati_ and numeriche_ each
        // grow by one entry per column and are read with the same index.
        colonne_ << aggiungiCampo(col.campo);
        FormatoColonna f = col.formato;
        const TipoCampo tipo = campoModello(m_, col.campo).campo->tipo;
        if (f == FormatoColonna::Automatico) {
            switch (tipo) {
                case TipoCampo::Denaro:
                    f = FormatoColonna::Euro;
                    break;
                case TipoCampo::Data:
                    f = FormatoColonna::Data;
                    break;
                default:
                    f = FormatoColonna::Testo;
                    break;
            }
        }
        formati_ << f;
        // Codes read as names, from the left; quantities and amounts line up on the right.
        numeriche_ << (f != FormatoColonna::Codice &&
                       (f == FormatoColonna::Intero || f == FormatoColonna::Euro ||
                        tipo == TipoCampo::Intero || tipo == TipoCampo::Contatore ||
                        tipo == TipoCampo::Reale || tipo == TipoCampo::Denaro));
    }
    QStringList ordine;
    if (m_.gruppo) {
        gruppo_ = aggiungiCampo(m_.gruppo->campo);
        gruppoMostrato_ =
            m_.gruppo->mostra.tabella.isEmpty() ? gruppo_ : aggiungiCampo(m_.gruppo->mostra);
        // Rows of a group come together, the groups in the order of what is shown for them.
        if (gruppoMostrato_ != gruppo_) ordine << campi_.at(gruppoMostrato_);
        // The group's own field follows the shown one as a tie-breaker. If suppliers 3 and 8 are
        // both shown as Rossi, all rows of 3 come before those of 8 instead of mixing, which would
        // split the groups.
        ordine << campi_.at(gruppo_);
    }
    for (const TotaleModello& t : m_.totali) {
        totali_ << (t.conteggio ? -1 : aggiungiCampo(t.campo));
        totaliDenaro_ << (!t.conteggio &&
                          campoModello(m_, t.campo).campo->tipo == TipoCampo::Denaro);
    }
    // Added after the group's keys, so the template's order sorts rows inside a group and does not
    // break groups apart.
    for (const OrdineModello& o : m_.ordine)
        ordine << campoModello(m_, o.campo).sql() +
                      (o.decrescente ? QStringLiteral(" DESC") : QString());
    // Rows that tie on every key come in the order they were stored.
    const Tabella* principale = Schema::tabella(m_.tabella);
    ordine << virgolette(principale->nome) + QStringLiteral(".rowid");

    QString da = QStringLiteral(" FROM ") + virgolette(principale->nome);
    // LEFT JOIN keeps a main row that has no match, with nulls in the joined fields;
    // testoColonna() shows them blank and testoGruppo() as "(nessuno)". Joins are written in
    // template order, since each may refer to a table before it.
    for (const CollegamentoModello& col : m_.collegamenti)
        da += QStringLiteral(" LEFT JOIN ") + virgolette(Schema::tabella(col.tabella)->nome) +
              QStringLiteral(" ON ") + campoModello(m_, col.da).sql() + QStringLiteral(" = ") +
              campoModello(m_, col.a).sql();
    if (selezione) {
        const SelezioneSql s = traduciSelezione(*selezione, m_);
        da += QStringLiteral(" WHERE ") + s.condizione;
        valori_ = s.valori;
    }
    // SELECT needs at least one expression, for instance when a template only counts rows. This
    // waits until every field has been added, so no stored position shifts.
    if (campi_.isEmpty()) campi_ << QStringLiteral("NULL");
    sql_ = QStringLiteral("SELECT ") + campi_.join(QStringLiteral(", ")) + da +
           QStringLiteral(" ORDER BY ") + ordine.join(QStringLiteral(", "));
    // Shares the FROM, joins and WHERE of the row statement, so both take the same bound values
    // and cover the same rows.
    sqlConteggio_ = QStringLiteral("SELECT count(*)") + da;
    // Prepared now, so that a statement the engine refuses stops the report before any page.
    c_.prepara(sql_);
}

// Defined here, where Motore::Passo is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
DatiReport::~DatiReport() = default;

// Returns the field's position in the SELECT list, which is what cella() expects, and reuses the
// position of a field already listed.
int DatiReport::aggiungiCampo(const RiferimentoCampo& r) {
    const QString sql = campoModello(m_, r).sql();
    const qsizetype i = campi_.indexOf(sql);
    if (i >= 0) return static_cast<int>(i);
    campi_ << sql;
    return static_cast<int>(campi_.size() - 1);
}

// Uses a step of its own, so passo_ and the current row are left as they are.
qint64 DatiReport::conteggio() const {
    if (m_.tabella.isEmpty()) return 0;
    Motore::Passo p(c_, sqlConteggio_, valori_);
    return p.avanti() ? p.intero(0) : 0;
}

void DatiReport::avvia() {
    // Drops any earlier run first, so the report can be read again from the start. With no main
    // table passo_ stays null and avanti() returns false at once.
    passo_.reset();
    if (m_.tabella.isEmpty()) return;
    passo_ = std::make_unique<Motore::Passo>(c_, sql_, valori_);
}

// Must be called once before the first row can be read. At the end it releases the step, so
// further calls return false and cells read as null.
bool DatiReport::avanti() {
    if (!passo_) return false;
    if (passo_->avanti()) return true;
    passo_.reset();
    return false;
}

// Takes a position in campi_, not a column number; callers translate through colonne_, totali_ or
// the group's positions.
QVariant DatiReport::cella(int indice) const {
    return passo_ ? passo_->valore(indice) : QVariant();
}

// A value that does not fit its column's format falls through to its plain text, so the stored
// content is still printed.
QString DatiReport::testoColonna(int i) const {
    const QVariant v = cella(colonne_.at(i));
    if (v.isNull()) return {};
    switch (formati_.at(i)) {
        case FormatoColonna::Euro:
            // Only an integer is taken as a raw amount in ten-thousandths, 125000 being 12.5.
            if (v.typeId() == QMetaType::LongLong)
                return Formato::euro(Denaro::daGrezzo(v.toLongLong()));
            break;
        case FormatoColonna::Codice: {
            bool ok = false;
            const qint64 n = v.toLongLong(&ok);
            if (ok) return Formato::codice(n);
            break;
        }
        case FormatoColonna::Intero: {
            bool ok = false;
            const qint64 n = v.toLongLong(&ok);
            if (ok) return Formato::intero(n);
            break;
        }
        case FormatoColonna::Data: {
            const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
            if (d.isValid()) return Formato::data(d);
            break;
        }
        case FormatoColonna::Testo:
        case FormatoColonna::Automatico:
            break;
    }
    return v.toString();
}

bool DatiReport::colonnaNumerica(int i) const {
    return numeriche_.at(i);
}

// Null when the template has no group, but also when the group's field is null in this row;
// modello().gruppo tells the two cases apart.
QVariant DatiReport::chiaveGruppo() const {
    return gruppo_ < 0 ? QVariant() : cella(gruppo_);
}

QString DatiReport::testoGruppo() const {
    if (gruppoMostrato_ < 0) return {};
    const QVariant v = cella(gruppoMostrato_);
    // Null and empty text share one label, though chiaveGruppo() still returns them as different
    // values.
    if (v.isNull() || v.toString().isEmpty()) return QStringLiteral("(nessuno)");
    return v.toString();
}

qint64 DatiReport::valoreTotale(int i) const {
    const int indice = totali_.at(i);
    // A count adds one for each row, whatever the row contains.
    if (indice < 0) return 1;
    // A null cell converts to 0 and leaves the sum unchanged.
    return cella(indice).toLongLong();
}

// The sum must be on the scale of valoreTotale(): for a money total, rows of 12.5 and 0.5 give
// 125000 + 5000 = 130000, shown as an amount of 13.
QString DatiReport::testoTotale(int i, qint64 somma) const {
    if (totaliDenaro_.at(i)) return Formato::euro(Denaro::daGrezzo(somma));
    return Formato::intero(somma);
}

QString nomeSocieta(const Connessione& c) {
    return c.valore(QStringLiteral("SELECT Nome FROM Societa ORDER BY rowid LIMIT 1")).toString();
}

}  // namespace Report
