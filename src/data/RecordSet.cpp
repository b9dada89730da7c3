/*
 * Shows a table as a list of rows with one current, holding only the keys in chiavi_ and reading a
 * whole row at each move. apri() loads the keys; spostaA() sets corrente_ and has caricaCorrente()
 * fill record_. An edit begins with modifica() or aggiungiNuovo(), collects values in buffer_ and
 * marks them in toccati_ through imposta(), and ends with aggiorna() or annullaModifica(). Moves
 * between rows first call salvaPrimaDiSpostare() and stay where they are if the edit cannot be
 * stored. Searches use the order of the keys when it is ascending and scan the list otherwise.
 */
#include "data/RecordSet.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "data/Dialetto.h"
#include "data/Motore.h"
#include "data/Valori.h"

namespace {
constexpr int kRecordEliminato = 3167;

// The name is wrapped as it stands, so callers pass names from the schema or from the engine's
// index list, not typed text.
QString virgolette(const QString& nome) {
    return QLatin1Char('"') + nome + QLatin1Char('"');
}
}  // namespace

RecordSet::RecordSet(const Connessione& connessione, QObject* parent)
    : QObject(parent), c_(connessione) {}

RecordSet::~RecordSet() = default;

void RecordSet::apri(const QString& tabella, const QString& filtro, const QString& ordine,
                     const QVariantList& valori) {
    // An edit that cannot be stored keeps the old source open, with its row still being edited.
    if (!salvaPrimaDiSpostare()) return;
    const Tabella* t = Schema::tabella(tabella);
    // Checked before any member changes, so an unknown name leaves the present source in place.
    if (!t) throw Errore(3078, QStringLiteral("Impossibile trovare la tabella '%1'").arg(tabella));
    tabella_ = t;
    // Only apriSuIndice() gives this a value, and it does so after calling here; a plain opening
    // has no index to search.
    colonnaIndice_.clear();
    filtro_ = filtro;
    ordine_ = ordine;
    valori_ = valori;
    caricaChiavi();
    spostaA(chiavi_.isEmpty() ? -1 : 0);
}

// Empties the list but keeps tabella_, filter and order, so ricarica() can fill it again.
void RecordSet::chiudiSorgente() {
    if (!salvaPrimaDiSpostare()) return;
    chiavi_.clear();
    spostaA(-1);
}

bool RecordSet::ricarica() {
    if (!salvaPrimaDiSpostare()) return false;
    // The keys may have changed, so the old position means nothing: the first row becomes current.
    if (tabella_) caricaChiavi();
    spostaA(chiavi_.isEmpty() ? -1 : 0);
    return true;
}

// Unlike chiudiSorgente() it forgets the table too, so a later ricarica() reads no keys, and it
// does not emit spostato.
void RecordSet::chiudi() {
    salvaPrimaDiSpostare();
    chiavi_.clear();
    corrente_ = -1;
    record_.clear();
    tabella_ = nullptr;
}

void RecordSet::caricaChiavi() {
    chiavi_.clear();
    QString sql = QStringLiteral("SELECT rowid FROM ") + virgolette(tabella_->nome);
    // The filter is SQL text; its placeholders are filled from valori_ in order.
    if (!filtro_.isEmpty()) sql += QStringLiteral(" WHERE ") + filtro_;
    // Straight from the engine: Qt's result objects cost more than the keys themselves.
    if (ordine_.isEmpty()) {
        // Key order: unordered, the engine may read the keys from a small index instead of
        // the whole table, and sorting them here costs less than that saves.
        chiavi_ = Motore::leggiChiavi(c_, sql, valori_);
        // The test is a single pass and spares the sort when the engine has already returned the
        // keys in order.
        if (!std::is_sorted(chiavi_.cbegin(), chiavi_.cend()))
            std::sort(chiavi_.begin(), chiavi_.end());
        // trovaPerChiave() relies on this: its binary search works only on an ascending list.
        chiaviCrescenti_ = true;
    } else {
        chiavi_ = Motore::leggiChiavi(c_, sql + QStringLiteral(" ORDER BY ") + ordine_, valori_);
        chiaviCrescenti_ = false;
    }
}

bool RecordSet::salvaPrimaDiSpostare() {
    // Emitted before the test, and even with no edit open: a listener that sets a field now starts
    // an edit, which the test then sees and stores.
    emit primaDiSpostare();
    if (!inModifica()) return true;
    try {
        aggiorna();
        return true;
    } catch (const Errore& e) {
        // A handler set in erroreDati replaces the usual report. Either way the error ends here,
        // and false tells the caller not to move.
        if (erroreDati)
            erroreDati(e);
        else
            riferisciErroreDati(e);
        return false;
    }
}

// Neither saves nor checks the range, so callers do both first. The values -1 and conteggio() are
// allowed: they stand before the first row and after the last, where record_ stays empty.
bool RecordSet::spostaA(int indice) {
    corrente_ = indice;
    caricaCorrente();
    emit spostato();
    return haRecord();
}

void RecordSet::caricaCorrente() {
    // Clearing these ends any edit without storing it, so a pending one must be saved before a
    // call, unless dropping it is intended.
    record_.clear();
    buffer_.clear();
    toccati_.clear();
    modificato_ = false;
    nuovo_ = false;
    if (!tabella_ || corrente_ < 0 || corrente_ >= conteggio()) return;
    // The same statement at every move: worded once for the table, prepared once for the
    // connection.
    if (sqlRecordDi_ != tabella_) {
        // The columns follow tabella_->campi, so column i of the result is field i.
        QStringList campi;
        for (const Campo& campo : tabella_->campi) campi << virgolette(campo.nome);
        sqlRecord_ = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                         .arg(campi.join(QStringLiteral(", ")), virgolette(tabella_->nome));
        sqlRecordDi_ = tabella_;
    }
    Motore::Passo q(c_, sqlRecord_, {chiavi_.at(corrente_)});
    // Found or not, the row fills one place for each field, so a field's index is valid in record_
    // as well.
    record_.reserve(tabella_->campi.size());
    if (q.avanti()) {
        for (int i = 0; i < tabella_->campi.size(); ++i) record_ << q.valore(i);
    } else {
        // Removed by someone else since the keys were read.
        for (int i = 0; i < tabella_->campi.size(); ++i) record_ << QVariant();
    }
}

bool RecordSet::primo() {
    if (!salvaPrimaDiSpostare()) return false;
    return spostaA(chiavi_.isEmpty() ? -1 : 0);
}

bool RecordSet::ultimo() {
    if (!salvaPrimaDiSpostare()) return false;
    return spostaA(chiavi_.isEmpty() ? -1 : conteggio() - 1);
}

bool RecordSet::successivo() {
    if (!salvaPrimaDiSpostare()) return false;
    // May stop one past the last row: with 3 rows, a move from position 2 goes to 3 and returns
    // false, and further moves stay there. precedente() does the same at -1.
    return spostaA(std::min(corrente_ + 1, conteggio()));
}

bool RecordSet::precedente() {
    if (!salvaPrimaDiSpostare()) return false;
    return spostaA(std::max(corrente_ - 1, -1));
}

bool RecordSet::vaiA(int posizione) {
    // Tested before saving, so a position out of range leaves an open edit untouched.
    if (posizione < 0 || posizione >= conteggio()) return false;
    if (!salvaPrimaDiSpostare()) return false;
    return spostaA(posizione);
}

bool RecordSet::vaiAChiave(qint64 chiave) {
    // A plain scan of the list, since the keys may be in any order; a key not in it gives false
    // with nothing saved or moved.
    const int i = static_cast<int>(chiavi_.indexOf(chiave));
    return i >= 0 && vaiA(i);
}

// Turns the index into an ORDER BY on its columns: one on a and b gives "a", "b", rowid. The rowid
// settles equal values, so the order is the same at each reading.
void RecordSet::apriSuIndice(const QString& tabella, const QString& indice) {
    QStringList colonne;
    if (c_.suServer()) {
        // The server's indexes are the program's own.
        for (const Schema::Indice& i : Schema::indici())
            if (i.nome.compare(indice, Qt::CaseInsensitive) == 0)
                for (const QString& campo : i.colonne.split(QLatin1Char(',')))
                    colonne << virgolette(campo.trimmed());
    } else {
        QSqlQuery q = c_.esegui(
            QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {indice});
        while (q.next()) colonne << virgolette(q.value(0).toString());
    }
    if (colonne.isEmpty())
        throw Errore(3800, QStringLiteral("'%1' non è un indice della tabella").arg(indice));
    apri(tabella, {}, colonne.join(QStringLiteral(", ")) + QStringLiteral(", rowid"));
    // Set after apri(), which clears it. Only the first column is kept, as cercaMaggioreUguale()
    // compares that one alone.
    colonnaIndice_ = colonne.first();
}

bool RecordSet::cercaMaggioreUguale(const QVariant& valore) {
    // Assumes no match until a row is reached, so each early return leaves the right answer.
    nessuna_ = true;
    if (!tabella_ || colonnaIndice_.isEmpty()) return false;
    // Finds the first row at or above the value: among 10, 20 and 30, a search for 15 gives 20.
    // Ordering by column and then rowid picks the same row the list shows first.
    const QVariant chiave =
        c_.valore(QStringLiteral("SELECT rowid FROM %1 WHERE %2 >= ? ORDER BY %2, "
                                 "rowid LIMIT 1")
                      .arg(virgolette(tabella_->nome), colonnaIndice_),
                  {valore});
    if (!chiave.isValid()) return false;
    // A row added since the keys were read is not in the list and counts as no match.
    nessuna_ = !vaiAChiave(chiave.toLongLong());
    return !nessuna_;
}

// Positions count from one here: of 4 rows the first gives 25 and the last 100.
double RecordSet::posizionePercentuale() const {
    if (conteggio() == 0 || posizione() < 0) return 0.0;
    return 100.0 * (posizione() + 1) / conteggio();
}

qint64 RecordSet::chiave() const {
    // During an insert corrente_ still points at the row shown before, whose key must not pass for
    // the new record's.
    if (nuovo_) return -1;
    return (corrente_ >= 0 && corrente_ < conteggio()) ? chiavi_.at(corrente_) : -1;
}

// Throws as well when no table is open, so code that calls it first may use tabella_ afterwards.
int RecordSet::indiceCampo(const QString& campo) const {
    const int i = tabella_ ? tabella_->indice(campo) : -1;
    if (i < 0)
        throw Errore(3265,
                     QStringLiteral("Elemento '%1' non trovato in questo insieme").arg(campo));
    return i;
}

QVariant RecordSet::leggiCampo(int i) const {
    // Reads see the values being edited, not the stored ones. With no current row the list is
    // empty, and the size test gives an empty value.
    const QVariantList& r = inModifica() ? buffer_ : record_;
    return i < r.size() ? r.at(i) : QVariant();
}

QVariant RecordSet::valore(const QString& campo) const {
    return leggiCampo(indiceCampo(campo));
}

QString RecordSet::testo(const QString& campo) const {
    const QVariant v = valore(campo);
    return v.isNull() ? QString() : v.toString();
}

// An empty field reads as 0 here and in denaro(); valore() keeps the difference.
qint64 RecordSet::intero(const QString& campo) const {
    return valore(campo).toLongLong();
}

Denaro RecordSet::denaro(const QString& campo) const {
    return Denaro::daGrezzo(valore(campo).toLongLong());
}

QDate RecordSet::data(const QString& campo) const {
    return QDate::fromString(testo(campo), Qt::ISODate);
}

QByteArray RecordSet::binario(const QString& campo) const {
    return valore(campo).toByteArray();
}

void RecordSet::aggiungiNuovo() {
    if (!tabella_) throw Errore(91);
    if (!salvaPrimaDiSpostare()) return;
    // corrente_ itself does not change until the record is stored; annullaModifica() uses this to
    // go back.
    primaDelNuovo_ = corrente_;
    buffer_.clear();
    toccati_.fill(false, tabella_->campi.size());
    // A new record starts empty (a new card's boxes are blank); fields left untouched get
    // the file's defaults when it is stored.
    buffer_.fill(QVariant(), tabella_->campi.size());
    // The counter is read at once: the next value the table will give.
    for (int i = 0; i < tabella_->campi.size(); ++i) {
        if (tabella_->campi.at(i).tipo != TipoCampo::Contatore) continue;
        const qint64 seq = Dialetto::ultimoContatore(c_, *tabella_);
        const qint64 massimo =
            c_.valore(QStringLiteral("SELECT max(rowid) FROM ") + virgolette(tabella_->nome))
                .toLongLong();
        // The larger of the two wins: a counter at 12 with 9 as the highest key shows 13. The
        // field stays unmarked in toccati_, so aggiorna() can tell a number merely shown from one
        // that was set.
        buffer_[i] = std::max(seq, massimo) + 1;
    }
    nuovo_ = true;
    modificato_ = false;
    emit spostato();
}

void RecordSet::modifica() {
    // A second call must not copy record_ again, or it would wipe the values already set.
    if (inModifica()) return;
    if (corrente_ < 0 || corrente_ >= conteggio())
        throw Errore(3021, QStringLiteral("Nessun record corrente"));
    buffer_ = record_;
    toccati_.fill(false, tabella_->campi.size());
    modificato_ = true;
}

void RecordSet::imposta(const QString& campo, const QVariant& v) {
    const int i = indiceCampo(campo);
    // Setting a field is enough to open an edit on the current row.
    if (!inModifica()) modifica();
    const Campo& def = tabella_->campi.at(i);
    if (def.tipo == TipoCampo::Contatore && !nuovo_)
        throw Errore(3164, QStringLiteral("Il campo '%1' non può essere aggiornato").arg(def.nome));
    // The buffer holds values in the form the table stores, so aggiorna() can bind them as they
    // are.
    const QVariant memo = valoreDaMemorizzare(def, v);
    buffer_[i] = memo;
    toccati_[i] = true;
}

void RecordSet::impostaDenaro(const QString& campo, Denaro importo) {
    const int i = indiceCampo(campo);
    // The amount goes on as a bare whole number, which a field of another type would take for an
    // ordinary value.
    if (tabella_->campi.at(i).tipo != TipoCampo::Denaro)
        throw Errore(NumeroErrore::TipoNonCorrispondente);
    imposta(campo, QVariant(importo.grezzo()));
}

void RecordSet::aggiorna() {
    if (!inModifica())
        throw Errore(3020, QStringLiteral("Update o CancelUpdate senza AddNew o Edit"));
    const QString tab = virgolette(tabella_->nome);
    if (nuovo_) {
        QStringList nomi, posti;
        QVariantList valori;
        int contatore = -1;
        for (int i = 0; i < tabella_->campi.size(); ++i) {
            const Campo& campo = tabella_->campi.at(i);
            if (campo.tipo == TipoCampo::Contatore) contatore = i;
            // A field left out gets the table's default. One deliberately emptied is marked in
            // toccati_ and is written as null.
            if (campo.tipo != TipoCampo::Contatore && !toccati_.at(i) && buffer_.at(i).isNull())
                continue;
            // On a server the counter shown at AddNew is the one its sequence gives next, and
            // another till may take it first: the sequence gives it, unless it was set.
            if (campo.tipo == TipoCampo::Contatore && c_.suServer() && !toccati_.at(i)) continue;
            nomi << virgolette(campo.nome);
            posti << QStringLiteral("?");
            valori << buffer_.at(i);
        }
        // With no column to name, an insert with empty lists would not be valid SQL, hence the
        // other form.
        const QString sql =
            nomi.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tab)
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(tab, nomi.join(QStringLiteral(", ")), posti.join(QStringLiteral(", ")));
        qint64 chiave = 0;
        if (c_.suServer()) {
            c_.esegui(sql, valori);
            if (contatore >= 0 && toccati_.at(contatore)) {
                chiave = buffer_.at(contatore).toLongLong();
                // A number that was set did not come from the sequence, which has to be moved on
                // so as not to give it out later.
                Dialetto::avanzaContatore(c_, *tabella_);
            } else {
                chiave = c_.ultimaChiave();
            }
        } else {
            QSqlQuery q(c_.db());
            q.prepare(sql);
            for (const QVariant& v : valori) q.addBindValue(v);
            if (!q.exec()) {
                // The counter read at AddNew was taken meanwhile: the table gives the next one.
                if (contatore < 0) throw erroreMotore(q.lastError());
                // Looked up by name because fields left out make positions in nomi differ from
                // those in campi. Any failure leads to this second try; an error with another
                // cause comes up again there.
                const int pos =
                    static_cast<int>(nomi.indexOf(virgolette(tabella_->campi.at(contatore).nome)));
                nomi.removeAt(pos);
                posti.removeAt(pos);
                valori.removeAt(pos);
                c_.esegui(nomi.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tab)
                                         : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                               .arg(tab, nomi.join(QStringLiteral(", ")),
                                                    posti.join(QStringLiteral(", "))),
                          valori);
            }
            chiave = c_.ultimaChiave();
        }
        // The new key goes at the end whatever its value: 7 after 1, 5, 9 breaks the ascending
        // order, and searches must then scan the list.
        if (!chiavi_.isEmpty() && chiave < chiavi_.constLast()) chiaviCrescenti_ = false;
        chiavi_.append(chiave);
        corrente_ = conteggio() - 1;
    } else {
        QStringList assegna;
        QVariantList valori;
        for (int i = 0; i < tabella_->campi.size(); ++i) {
            // Only the fields set are written, so changes someone else made to the others survive.
            if (!toccati_.at(i)) continue;
            assegna << virgolette(tabella_->campi.at(i).nome) + QStringLiteral(" = ?");
            valori << buffer_.at(i);
        }
        if (!assegna.isEmpty()) {
            // Bound last, to match the placeholder in the WHERE clause.
            valori << chiavi_.at(corrente_);
            QSqlQuery q = c_.esegui(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                        .arg(tab, assegna.join(QStringLiteral(", "))),
                                    valori);
            // No row changed means the key is gone. The throw comes before caricaCorrente(), so
            // the edit stays open with its values.
            if (q.numRowsAffected() == 0)
                throw Errore(kRecordEliminato, QStringLiteral("Il record è stato eliminato"));
        }
    }
    // Reads the row back, which brings in defaults given by the table and closes the edit.
    caricaCorrente();
}

void RecordSet::annullaModifica() {
    if (nuovo_) {
        nuovo_ = false;
        // Back to the row that was current before the new record, or to no row if there was none.
        corrente_ = primaDelNuovo_;
    }
    caricaCorrente();
    emit spostato();
}

void RecordSet::elimina() {
    if (nuovo_ || corrente_ < 0 || corrente_ >= conteggio())
        throw Errore(3021, QStringLiteral("Nessun record corrente"));
    c_.esegui(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(virgolette(tabella_->nome)),
              {chiavi_.at(corrente_)});
    chiavi_.removeAt(corrente_);
    // The next row slides into the freed position. From keys 4, 8, 9, deleting 8 leaves 9 current
    // and deleting 9 leaves 8; after the only row the position is -1.
    spostaA(std::min(corrente_, conteggio() - 1));
}

bool RecordSet::trova(const QString& filtro, const QVariantList& valori, int da, int passo) {
    // Stays true through each early return, so a search that could not run also reads as no match.
    nessuna_ = true;
    if (!tabella_ || chiavi_.isEmpty()) return false;
    if (!salvaPrimaDiSpostare()) return false;
    QString condizione = QStringLiteral(" WHERE (") + filtro + QLatin1Char(')');
    // The brackets keep an OR inside either condition from reaching into the other.
    if (!filtro_.isEmpty()) condizione += QStringLiteral(" AND (") + filtro_ + QLatin1Char(')');
    QVariantList tutti;
    // The search's values come before the source's, as their placeholders do in the text.
    tutti << valori << valori_;
    if (da < 0 || da >= conteggio()) return false;
    // Both return a position in chiavi_, or -1 if nothing matches from da onwards.
    const int trovato = inOrdineDiChiave() ? trovaPerChiave(condizione, tutti, da, passo)
                                           : trovaTraTutte(condizione, tutti, da, passo);
    if (trovato < 0) return false;
    nessuna_ = false;
    spostaA(trovato);
    return true;
}

int RecordSet::trovaPerChiave(const QString& condizione, const QVariantList& valori, int da,
                              int passo) const {
    // The engine walks the table from the current key and stops at the first match; the
    // list of keys only turns that key into its position.
    const bool avanti = passo > 0;
    const QString sql = QStringLiteral("SELECT rowid FROM ") + virgolette(tabella_->nome) +
                        condizione +
                        (avanti ? QStringLiteral(" AND rowid >= ? AND rowid <= ? ORDER BY rowid "
                                                 "LIMIT 1")
                                : QStringLiteral(" AND rowid <= ? AND rowid >= ? ORDER BY rowid "
                                                 "DESC LIMIT 1"));
    qint64 da_chiave = chiavi_.at(da);
    // The far end of the list bounds the walk, so rows stored beyond it since the keys were read
    // are not visited.
    const qint64 limite = avanti ? chiavi_.constLast() : chiavi_.constFirst();
    for (;;) {
        QVariantList tutti = valori;
        tutti << da_chiave << limite;
        Motore::Passo q(c_, sql, tutti);
        if (!q.avanti()) return -1;
        const qint64 chiave = q.intero(0);
        // Turns the key into its position. With keys 2, 5, 9 and a start at 5, a row 7 added
        // meanwhile is found but is not in the list, so the next round starts from 8 and reaches
        // 9, position 2.
        const auto it = std::lower_bound(chiavi_.cbegin(), chiavi_.cend(), chiave);
        if (it != chiavi_.cend() && *it == chiave) return static_cast<int>(it - chiavi_.cbegin());
        // Added by someone else since the keys were read: not part of this record set.
        if (chiave == limite) return -1;
        da_chiave = avanti ? chiave + 1 : chiave - 1;
    }
}

int RecordSet::trovaTraTutte(const QString& condizione, const QVariantList& valori, int da,
                             int passo) const {
    // In an order of its own the source's next match is not the engine's next key: the
    // matching keys are looked up in the list, in the source's order.
    const QVector<qint64> corrispondenze = Motore::leggiChiavi(
        c_, QStringLiteral("SELECT rowid FROM ") + virgolette(tabella_->nome) + condizione, valori);
    // A set makes each test in the walk below quick, however many keys match.
    const QSet<qint64> trovati(corrispondenze.cbegin(), corrispondenze.cend());
    if (trovati.isEmpty()) return -1;
    // With keys in the order 9, 2, 5 and matches 5 and 9, a forward search from position 1 returns
    // 2: the 9 lies behind the start.
    for (int i = da; i >= 0 && i < conteggio(); i += passo)
        if (trovati.contains(chiavi_.at(i))) return i;
    return -1;
}

bool RecordSet::trovaPrimo(const QString& filtro, const QVariantList& valori) {
    return trova(filtro, valori, 0, 1);
}

bool RecordSet::trovaSuccessivo(const QString& filtro, const QVariantList& valori) {
    // Before the first row corrente_ is -1, so the search begins at position 0.
    return trova(filtro, valori, corrente_ + 1, 1);
}

bool RecordSet::trovaPrecedente(const QString& filtro, const QVariantList& valori) {
    // From the first row the start is -1, which trova() refuses, so the answer is no match.
    return trova(filtro, valori, corrente_ - 1, -1);
}
