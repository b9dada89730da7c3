/*
 * Shows a table of any size by keeping a list of row keys and only a few pages of full rows.
 * ricarica counts the rows and reads the first keys; assicuraChiavi reads more from whichever end
 * is nearer, into chiavi_ from the front and coda_ from the back. pagina turns keys into rows on
 * demand and drops the page unused for longest. Views learn of the rows in growing steps, so
 * esposte_ may trail totale_. Edits and removals first complete the key list through leggiTutte,
 * then write by rowid.
 */
#include "data/ModelloFinestra.h"

#include <QDate>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>

#include "core/Formato.h"
#include "data/Motore.h"
#include "data/Valori.h"

namespace {
QString virgolette(const QString& nome) {
    return QLatin1Char('"') + nome + QLatin1Char('"');
}

// The order turned round, or nothing when its last term is not the key: only then does every
// row have a place of its own, and the reverse order lists the same rows from the other end.
// The orders are fixed in the code: terms split at the commas outside parentheses.
QString ordineInverso(const QString& ordine, const Tabella& tabella) {
    // The list starts with one empty term, so last() has something to append to. In "coalesce(A,
    // B), rowid" the first comma is at depth 1 and stays in its term, which gives two terms.
    QStringList termini(QString{});
    int profondita = 0;
    for (const QChar ch : ordine) {
        if (ch == QLatin1Char('(')) ++profondita;
        if (ch == QLatin1Char(')')) --profondita;
        if (ch == QLatin1Char(',') && profondita == 0)
            termini << QString();
        else
            termini.last() += ch;
    }
    QStringList inversi;
    QString ultimo;
    for (QString termine : std::as_const(termini)) {
        termine = termine.trimmed();
        bool discendente = false;
        // A term with no direction counts as ascending. So "minuscole(Cognome), rowid" becomes
        // "minuscole(Cognome) DESC, rowid DESC", and "Data DESC, rowid" becomes "Data ASC, rowid
        // DESC".
        if (termine.endsWith(QStringLiteral(" DESC"), Qt::CaseInsensitive)) {
            discendente = true;
            termine.chop(5);
        } else if (termine.endsWith(QStringLiteral(" ASC"), Qt::CaseInsensitive)) {
            termine.chop(4);
        }
        ultimo = termine.trimmed();
        inversi << ultimo + (discendente ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    }
    // The last term counts as the key when it is rowid or the table's counter field, in any case
    // of letters.
    bool chiave = ultimo.compare(QStringLiteral("rowid"), Qt::CaseInsensitive) == 0;
    for (const Campo& campo : tabella.campi)
        if (campo.tipo == TipoCampo::Contatore &&
            ultimo.compare(campo.nome, Qt::CaseInsensitive) == 0)
            chiave = true;
    return chiave ? inversi.join(QStringLiteral(", ")) : QString();
}
}  // namespace

ModelloFinestra::ModelloFinestra(const Connessione& connessione, QObject* parent)
    : QAbstractTableModel(parent), c_(connessione), esposizione_(new QTimer(this)) {
    esposizione_->setSingleShot(true);
    esposizione_->setInterval(0);
    // Each step adds four times what is shown, so the list grows fivefold: 1000 rows become 5000
    // if kRighePasso is no larger than 4000. The minimum keeps a step from being zero when no row
    // is exposed.
    connect(esposizione_, &QTimer::timeout, this,
            [this] { esponiPasso(std::max(kRighePasso, esposte_ * 4)); });
}

// Called inside a model reset, so the first rows are set directly, with no insert signals.
void ModelloFinestra::iniziaEsposizione() {
    esposte_ = std::min(totale_, kRigheSubito);
    esponiPasso(0);  // adds none: starts the steps for the rest, or stops them
}

void ModelloFinestra::esponiPasso(int quante) {
    // The cap keeps esposte_ from passing totale_, whatever step is asked for.
    quante = std::min(quante, totale_ - esposte_);
    if (quante > 0) {
        beginInsertRows({}, esposte_, esposte_ + quante - 1);
        esposte_ += quante;
        endInsertRows();
    }
    // The timer fires once per start, so each step must start it again until all rows are exposed.
    // With interval 0 it waits for the event loop, which lets pending events run between steps.
    if (esposte_ < totale_)
        esposizione_->start();
    else
        esposizione_->stop();
}

void ModelloFinestra::esponiTutte() {
    esponiPasso(totale_ - esposte_);
}

// The old rows go before the new ones are read: if ricarica throws, the model is left open on the
// new table with no rows. Column formats and headers set earlier are kept.
void ModelloFinestra::apri(const QString& tabella, const QString& filtro, const QString& ordine,
                           const QVariantList& valori) {
    const Tabella* t = Schema::tabella(tabella);
    if (!t) throw Errore(3078, QStringLiteral("Impossibile trovare la tabella '%1'").arg(tabella));
    beginResetModel();
    tabella_ = t;
    filtro_ = filtro;
    ordine_ = ordine;
    valori_ = valori;
    chiavi_.clear();
    coda_.clear();
    totale_ = 0;
    esposte_ = 0;
    daLeggere_ = false;
    pagine_.clear();
    endResetModel();
    ricarica();
}

void ModelloFinestra::apriConChiavi(const QString& tabella, const QString& filtro,
                                    const QVariantList& valori, QVector<qint64> chiavi) {
    const Tabella* t = Schema::tabella(tabella);
    if (!t) throw Errore(3078, QStringLiteral("Impossibile trovare la tabella '%1'").arg(tabella));
    // Keys given in any order are shown in key order, the same order ricarica uses when ordine_ is
    // empty.
    if (!std::is_sorted(chiavi.cbegin(), chiavi.cend())) std::sort(chiavi.begin(), chiavi.end());
    beginResetModel();
    tabella_ = t;
    // The filter and its values are not run here, since the keys are already known; they are kept
    // for a later ricarica.
    filtro_ = filtro;
    ordine_.clear();
    valori_ = valori;
    totale_ = static_cast<int>(chiavi.size());
    chiavi_ = std::move(chiavi);
    coda_.clear();
    daLeggere_ = false;
    // All keys are in hand, so the statements of an earlier ordered source are cleared; leggiTutte
    // does nothing when sqlTutte_ is empty.
    sqlChiavi_.clear();
    sqlTutte_.clear();
    sqlInverso_.clear();
    pagine_.clear();
    iniziaEsposizione();
    endResetModel();
}

void ModelloFinestra::ricarica() {
    if (!tabella_) return;
    QString sql = QStringLiteral("SELECT rowid FROM ") + virgolette(tabella_->nome);
    if (!filtro_.isEmpty()) sql += QStringLiteral(" WHERE ") + filtro_;
    // Everything is read into locals and moved into the members only at the end, so a query that
    // throws leaves the current list working.
    QVector<qint64> chiavi;
    int totale = 0;
    QString sqlChiavi;
    QString sqlTutte;
    QString sqlInverso;
    if (ordine_.isEmpty()) {
        // Key order: unordered, the engine may read the keys from a small index instead of
        // the whole table.
        chiavi = Motore::leggiChiavi(c_, sql, valori_);
        if (!std::is_sorted(chiavi.cbegin(), chiavi.cend()))
            std::sort(chiavi.begin(), chiavi.end());
        totale = static_cast<int>(chiavi.size());
    } else {
        QString conta = QStringLiteral("SELECT count(*) FROM ") + virgolette(tabella_->nome);
        if (!filtro_.isEmpty()) conta += QStringLiteral(" WHERE ") + filtro_;
        totale = c_.valore(conta, valori_).toInt();
        // The server orders rows that tie as it likes, statement by statement: read in
        // blocks, a row could come twice and another never. The key settles every tie.
        QString ordine = ordine_;
        // On the server an order such as "Cognome" becomes "Cognome, rowid", which can also be
        // reversed. Elsewhere it stays as it is, has no reverse, and its keys are read from the
        // front only.
        if (c_.suServer() && ordineInverso(ordine, *tabella_).isEmpty())
            ordine += QStringLiteral(", rowid");
        sqlTutte = sql + QStringLiteral(" ORDER BY ") + ordine;
        sqlChiavi = sqlTutte + QStringLiteral(" LIMIT ? OFFSET ?");
        const QString inverso = ordineInverso(ordine, *tabella_);
        if (!inverso.isEmpty())
            sqlInverso =
                sql + QStringLiteral(" ORDER BY ") + inverso + QStringLiteral(" LIMIT ? OFFSET ?");
        // LIMIT and OFFSET are the last two placeholders, so their values must follow those of the
        // filter.
        chiavi = Motore::leggiChiavi(c_, sqlChiavi, QVariantList(valori_) << kChiaviBlocco << 0);
    }
    beginResetModel();
    chiavi_ = std::move(chiavi);
    coda_.clear();
    totale_ = totale;
    sqlChiavi_ = sqlChiavi;
    sqlTutte_ = sqlTutte;
    sqlInverso_ = sqlInverso;
    // False when the first block already holds every key; from then on assicuraChiavi returns at
    // once.
    daLeggere_ = !sqlChiavi_.isEmpty() && chiavi_.size() < totale_;
    pagine_.clear();
    iniziaEsposizione();
    endResetModel();
}

// Makes the key of row r known, if it can be read. Known keys form two runs, chiavi_ from row 0
// down and coda_ from the last row up, with one gap between them that each read narrows.
void ModelloFinestra::assicuraChiavi(int r) const {
    if (!daLeggere_ || chiaveLetta(r) >= 0) return;
    const int letti = static_cast<int>(chiavi_.size());
    const int inCoda = static_cast<int>(coda_.size());
    const int mancanti = totale_ - letti - inCoda;
    const int dallaFine = totale_ - 1 - r;  // r's place in the reverse order
    try {
        // The end with fewer keys to cross is read. With 10000 rows, 500 read from the front and
        // no tail, row 9990 is 9 from the end against 9490 from the front, so the reverse order is
        // used.
        if (!sqlInverso_.isEmpty() && dallaFine - inCoda < r - letti) {
            // At least a block is read, but never more than the gap, or the two runs would
            // overlap.
            const int quante = std::min(std::max(dallaFine + 1 - inCoda, kChiaviBlocco), mancanti);
            coda_.reserve(inCoda + quante);
            Motore::aggiungiChiavi(c_, sqlInverso_, QVariantList(valori_) << quante << inCoda,
                                   coda_);
            if (coda_.size() == inCoda) daLeggere_ = false;  // rows removed elsewhere
        } else {
            int quante = std::max(r + 1 - letti, kChiaviBlocco);
            // When the read would reach the end and no tail is held, the whole list is read anew;
            // with a tail, only the gap is read.
            if (quante >= mancanti) {
                if (inCoda == 0) {
                    leggiTutte();
                    return;
                }
                quante = mancanti;
            }
            // Read straight into the list, made room for once: with millions of keys a copy
            // or a regrowth costs as much as reading them.
            chiavi_.reserve(letti + quante);
            Motore::aggiungiChiavi(c_, sqlChiavi_, QVariantList(valori_) << quante << letti,
                                   chiavi_);
            // A read that brings nothing ends the reading, otherwise each repaint would repeat the
            // same query.
            if (chiavi_.size() == letti) daLeggere_ = false;
        }
        if (chiavi_.size() + coda_.size() >= totale_) unisciCoda();
    } catch (const Errore& e) {
        // After an error no more keys are asked for until the list is loaded again, and rows
        // without a key show empty. The message is posted to the event loop because this may run
        // during painting.
        daLeggere_ = false;
        QTimer::singleShot(0, this, [this, e] { segnalaErrore(e); });
    }
}

void ModelloFinestra::leggiTutte() const {
    // Nothing to do when the keys came without an order or the list is already whole. A leftover
    // tail still counts as work, since callers index chiavi_ directly.
    if (sqlTutte_.isEmpty() || (!daLeggere_ && coda_.isEmpty())) return;
    try {
        // The whole ordered list in one plain pass is cheaper than skipping what was read.
        QVector<qint64> tutte;
        tutte.reserve(totale_);
        Motore::aggiungiChiavi(c_, sqlTutte_, valori_, tutte);
        chiavi_ = std::move(tutte);
        coda_ = {};
        daLeggere_ = false;
    } catch (const Errore& e) {
        daLeggere_ = false;
        QTimer::singleShot(0, this, [this, e] { segnalaErrore(e); });
    }
}

// coda_ holds the last row first, so it is appended backwards. With 10 rows, 6 in chiavi_ and a
// tail of rows 9, 8, 7, 6, the loop runs from index 3 to 0 and adds 6, 7, 8, 9.
void ModelloFinestra::unisciCoda() const {
    const int mancano = std::max(0, totale_ - static_cast<int>(chiavi_.size()));
    chiavi_.reserve(chiavi_.size() + mancano);
    for (int i = std::min(mancano, static_cast<int>(coda_.size())) - 1; i >= 0; --i)
        chiavi_.append(coda_.at(i));
    coda_ = {};
    daLeggere_ = false;
}

// Looks only at keys already in memory; -1 means outside the list or not read. With 100 rows, 40
// at the front and 10 in the tail, row 95 is coda_ index 4, while row 70 gives -1.
qint64 ModelloFinestra::chiaveLetta(int r) const {
    if (r < 0 || r >= totale_) return -1;
    if (r < chiavi_.size()) return chiavi_.at(r);
    const int dallaFine = totale_ - 1 - r;
    return dallaFine < coda_.size() ? coda_.at(dallaFine) : -1;
}

// May run a query, unlike chiaveLetta.
qint64 ModelloFinestra::chiave(int r) const {
    assicuraChiavi(r);
    return chiaveLetta(r);
}

void ModelloFinestra::formatoColonna(int colonna, FormatoCampo formato) {
    formati_.insert(colonna, formato);
    // No roles are named, so views refresh the alignment, which depends on the format, as well as
    // the text.
    if (rowCount() > 0) emit dataChanged(index(0, colonna), index(rowCount() - 1, colonna));
}

void ModelloFinestra::intestazione(int colonna, const QString& testo) {
    setHeaderData(colonna, Qt::Horizontal, testo);
}

void ModelloFinestra::impostaModificabile(bool modificabile) {
    modificabile_ = modificabile;
}

// Counts the rows announced to the views, not totale_; valore and chiave also answer for rows not
// yet exposed.
int ModelloFinestra::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : esposte_;
}

int ModelloFinestra::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !tabella_ ? 0 : static_cast<int>(tabella_->campi.size());
}

int ModelloFinestra::righeTenute() const {
    int n = 0;
    for (const Pagina& p : pagine_) n += static_cast<int>(p.righe.size());
    return n;
}

// Gives a page from memory or reads it. The reference is for use before the next call, which may
// drop that page to make room.
const ModelloFinestra::Pagina& ModelloFinestra::pagina(int numero) const {
    auto it = pagine_.find(numero);
    if (it != pagine_.end()) {
        // The clock grows at each use, so the lowest uso marks the page untouched for longest, the
        // one dropped when kPagineTenute is reached.
        it->uso = ++orologio_;
        return *it;
    }
    if (pagine_.size() >= kPagineTenute) {
        auto vecchia = pagine_.begin();
        for (auto p = pagine_.begin(); p != pagine_.end(); ++p)
            if (p->uso < vecchia->uso) vecchia = p;
        pagine_.erase(vecchia);
    }

    // The last page may be short: if kRighePagina were 100, page 3 of 350 rows would cover rows
    // 300 to 349.
    const int da = numero * kRighePagina;
    const int a = std::min(da + kRighePagina, totale_);
    // One read usually covers many rows, so the following ones find their key. If a read failed,
    // the other calls return at once.
    for (int i = da; i < a; ++i)
        if (chiaveLetta(i) < 0) assicuraChiavi(i);  // a block, or the gap between the two ends
    const int campi = static_cast<int>(tabella_->campi.size());
    Pagina p;
    p.uso = ++orologio_;
    // Every row starts with one empty value per field, so a row the query does not return still
    // has all its columns.
    p.righe.fill(QVariantList(campi), std::max(0, a - da));
    try {
        QStringList colonne, posti;
        for (const Campo& campo : tabella_->campi) colonne << virgolette(campo.nome);
        QVariantList chiavi;
        // The engine may return the IN rows in any order, so each is put in its place by key.
        QHash<qint64, int> posizione;
        for (int i = da; i < a; ++i) {
            const qint64 k = chiaveLetta(i);
            if (k < 0) continue;  // removed elsewhere since the count: the row shows empty
            posti << QStringLiteral("?");
            chiavi << k;
            posizione.insert(k, i - da);
        }
        QSqlQuery q = c_.esegui(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
                                    .arg(colonne.join(QStringLiteral(", ")),
                                         virgolette(tabella_->nome), posti.join(QLatin1Char(','))),
                                chiavi);
        while (q.next()) {
            const auto pos = posizione.constFind(q.value(0).toLongLong());
            if (pos == posizione.constEnd()) continue;
            QVariantList& r = p.righe[*pos];
            for (int i = 0; i < campi; ++i) r[i] = q.value(i + 1);
        }
        // A row removed elsewhere since the keys were read shows empty too.
    } catch (const Errore& e) {
        // Asked while painting: the message waits for the paint to end, and the page stays
        // empty rather than being asked for again at every repaint.
        QTimer::singleShot(0, this, [this, e] { segnalaErrore(e); });
    }
    return *pagine_.insert(numero, std::move(p));
}

// Null when r is outside the list. The pointer leads into a kept page, so it must not be held
// across another row request.
const QVariantList* ModelloFinestra::riga(int r) const {
    if (!tabella_ || r < 0 || r >= totale_) return nullptr;
    const Pagina& p = pagina(r / kRighePagina);
    // Rows removed elsewhere since the count was taken have no key, and show empty.
    if (r % kRighePagina >= p.righe.size()) return nullptr;
    return &p.righe.at(r % kRighePagina);
}

QVariant ModelloFinestra::valore(int r, int colonna) const {
    const QVariantList* dati = riga(r);
    if (!dati || colonna < 0 || colonna >= dati->size()) return QVariant();
    return dati->at(colonna);
}

FormatoCampo ModelloFinestra::formato(int colonna) const {
    const auto it = formati_.constFind(colonna);
    // A format set with formatoColonna wins over the one derived from the field's type.
    if (it != formati_.constEnd()) return *it;
    switch (tabella_->campi.at(colonna).tipo) {
        case TipoCampo::Denaro:
            return FormatoCampo::Euro;
        case TipoCampo::Data:
            return FormatoCampo::Data;
        case TipoCampo::Contatore:
        case TipoCampo::Intero:
            return FormatoCampo::Intero;
        case TipoCampo::Binario:
            return FormatoCampo::Immagine;
        default:
            return FormatoCampo::Testo;
    }
}

QString ModelloFinestra::testo(int colonna, const QVariant& v) const {
    return testoCampo(formato(colonna), v);
}

// Editors receive the same formatted text as the display, so what comes back to setData is text in
// that form, or as the user changed it.
QVariant ModelloFinestra::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !tabella_) return QVariant();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return testo(index.column(), valore(index.row(), index.column()));
        case Qt::TextAlignmentRole: {
            const FormatoCampo f = formato(index.column());
            if (f == FormatoCampo::Euro || f == FormatoCampo::Intero || f == FormatoCampo::Codice)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant();
        }
        default:
            return QVariant();
    }
}

QVariant ModelloFinestra::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and sections out of range go to the base class, which numbers them from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !tabella_ || section < 0 ||
        section >= tabella_->campi.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return intestazioni_.value(section, tabella_->campi.at(section).nome);
}

bool ModelloFinestra::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                    int role) {
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    // Kept by column number and not cleared by apri, so a header set before opening a table still
    // applies.
    intestazioni_.insert(section, value.toString());
    emit headerDataChanged(orientation, section, section);
    return true;
}

// Cells can be edited only after impostaModificabile(true), and even then not counters or
// pictures.
Qt::ItemFlags ModelloFinestra::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || !tabella_ || !modificabile_) return f;
    const TipoCampo tipo = tabella_->campi.at(index.column()).tipo;
    if (tipo != TipoCampo::Contatore && tipo != TipoCampo::Binario) f |= Qt::ItemIsEditable;
    return f;
}

void ModelloFinestra::segnalaErrore(const Errore& e) const {
    if (erroreDati)
        erroreDati(e);
    else
        riferisciErroreDati(e);
}

bool ModelloFinestra::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const int r = index.row();
    const int colonna = index.column();
    const Campo& campo = tabella_->campi.at(colonna);
    QVariant memo;
    try {
        memo = valoreDaMemorizzare(campo, value);
    } catch (const Errore&) {
        emit valoreRifiutato(
            QStringLiteral("Il valore \"%1\" non è valido per il campo %2.")
                .arg(value.toString(), headerData(colonna, Qt::Horizontal).toString()));
        return false;
    }
    // The check sees the converted value, as it would be stored; an empty answer accepts it.
    if (convalida) {
        const QString rifiuto = convalida(r, colonna, memo);
        if (!rifiuto.isEmpty()) {
            emit valoreRifiutato(rifiuto);
            return false;
        }
    }
    // Every key is read before a change, so that reading the rest later never meets a
    // table that changed under the order.
    leggiTutte();
    // The list can come out shorter than totale_, when rows were removed elsewhere or the read
    // failed; such a row has no key to update.
    if (r >= chiavi_.size()) return false;
    try {
        QSqlQuery q = c_.esegui(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                                    .arg(virgolette(tabella_->nome), virgolette(campo.nome)),
                                {memo, chiavi_.at(r)});
        // No row changed means the record is gone; throwing here sends it through the same report
        // as an engine error.
        if (q.numRowsAffected() == 0)
            throw Errore(3167, QStringLiteral("Il record è stato eliminato"));
    } catch (const Errore& e) {
        segnalaErrore(e);
        return false;
    }
    // Only a page in memory needs the new value; one already dropped reads it from the table when
    // next shown. The row is not moved, even if the field is part of the order.
    const auto it = pagine_.find(r / kRighePagina);
    if (it != pagine_.end()) it->righe[r % kRighePagina][colonna] = memo;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

bool ModelloFinestra::removeRows(int row, int count, const QModelIndex& parent) {
    // The limit is esposte_, not totale_, because views can only be told of the removal of rows
    // they know.
    if (parent.isValid() || !tabella_ || count <= 0 || row < 0 || row + count > esposte_)
        return false;
    leggiTutte();
    if (row + count > chiavi_.size()) return false;
    try {
        // One transaction spans all the blocks, and conferma comes after the last one, so the
        // lists in memory change only once every block has gone through.
        Transazione t(c_);
        constexpr int kBlocco = 500;
        // Blocks bound the placeholders in one statement: 1200 rows go as 500, 500 and 200.
        for (int da = row; da < row + count; da += kBlocco) {
            const int a = std::min(da + kBlocco, row + count);
            QStringList posti;
            QVariantList chiavi;
            for (int i = da; i < a; ++i) {
                posti << QStringLiteral("?");
                chiavi << chiavi_.at(i);
            }
            c_.esegui(QStringLiteral("DELETE FROM %1 WHERE rowid IN (%2)")
                          .arg(virgolette(tabella_->nome), posti.join(QLatin1Char(','))),
                      chiavi);
        }
        t.conferma();
    } catch (const Errore& e) {
        segnalaErrore(e);
        return false;
    }
    beginRemoveRows(parent, row, row + count - 1);
    chiavi_.remove(row, count);
    // Both counts drop together, since the removed rows were all exposed; esposte_ stays within
    // totale_ and a pending exposure step goes on from the right row.
    totale_ -= count;
    esposte_ -= count;
    pagine_.clear();  // the rows after the removed ones moved up
    endRemoveRows();
    return true;
}
