/*
 * Writes lists to an .xlsx file through libxlsxwriter, one cell after another. A caller opens a
 * sheet with foglio, writes a record's cells from left to right, ends it with fineRiga, and
 * finally calls chiudi, which produces the file. riga_ and colonna_ hold the place of the next
 * cell, counted from zero, and every cell method moves the column on. A list longer than a sheet
 * continues on a further sheet with the same columns.
 */
#include "data/CartellaLavoro.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "core/Errori.h"
#include "core/FileDisco.h"

namespace {

// The library's own reasons are English: the owner is told the kind of failure instead.
QString motivoLibreria(lxw_error e) {
    switch (e) {
        case LXW_ERROR_MEMORY_MALLOC_FAILED:
            return QStringLiteral("memoria insufficiente");
        case LXW_ERROR_CREATING_XLSX_FILE:
            return QStringLiteral("il file non può essere creato");
        case LXW_ERROR_CREATING_TMPFILE:
        case LXW_ERROR_READING_TMPFILE:
            return QStringLiteral("non si riesce a usare un file temporaneo");
        case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
            return QStringLiteral("un testo è troppo lungo per una cella");
        default:
            return QStringLiteral("errore nella scrittura del foglio di calcolo (%1)")
                .arg(static_cast<int>(e));
    }
}

// The system's reason where it gave one (a full disk), the library's otherwise.
Errore errore(lxw_error e, const QString& file, const QString& mostrato) {
    // Read before anything else, since building the message may change errno. testo, nuovoFoglio
    // and chiudi set it to zero before calling the library, so that an older failure is not given
    // as the reason.
    const int numero = errno;
    return Errore(NumeroErrore::ErroreIO,
                  QStringLiteral("Impossibile scrivere il file %1: %2")
                      .arg(mostrato.isEmpty() ? QFileInfo(file).fileName() : mostrato,
                           numero != 0 ? FileDisco::motivo(numero, file, FileDisco::Uso::Scrittura)
                                       : motivoLibreria(e)));
}

// Width in characters: a minimum for the type, or the heading plus two when that is more. An
// amount headed "Prezzo acquisto" (15 characters) gets 17 rather than 12.
double larghezza(CartellaLavoro::Tipo t, const QString& nome) {
    switch (t) {
        case CartellaLavoro::Tipo::Codice:
        case CartellaLavoro::Tipo::Intero:
            return std::max<double>(8, nome.size() + 2);
        case CartellaLavoro::Tipo::Importo:
        case CartellaLavoro::Tipo::Data:
            return std::max<double>(12, nome.size() + 2);
        case CartellaLavoro::Tipo::Testo:
            break;
    }
    return std::max<double>(16, nome.size() + 2);
}

}  // namespace

CartellaLavoro::CartellaLavoro(const QString& file, const QString& nomeMostrato)
    : file_(file), mostrato_(nomeMostrato) {
    lxw_workbook_options opzioni{};
    // In this mode the library keeps one row in memory and sends the earlier ones to a temporary
    // file, so long lists cost little memory but rows must be written in order: a row already left
    // cannot be filled in later.
    opzioni.constant_memory = LXW_TRUE;
    opzioni.use_zip64 = LXW_TRUE;
    cartella_ = workbook_new_opt(QFile::encodeName(file).constData(), &opzioni);
    if (!cartella_) throw errore(LXW_ERROR_CREATING_XLSX_FILE, file_, mostrato_);
    intestazione_ = workbook_add_format(cartella_);
    format_set_bold(intestazione_);
    codice_ = workbook_add_format(cartella_);
    // The cell still holds a number, only shown with leading zeros: 42 appears as 00042.
    format_set_num_format(codice_, "00000");
    importo_ = workbook_add_format(cartella_);
    // Two decimals are always shown, the third and fourth only when present: 1.5 appears as 1.50
    // and 1.2345 in full.
    format_set_num_format(importo_, "#,##0.00##");
    data_ = workbook_add_format(cartella_);
    format_set_num_format(data_, "dd/mm/yyyy");
}

CartellaLavoro::~CartellaLavoro() {
    // Left unfinished: its memory and temporary files go, no file is written.
    if (cartella_) lxw_workbook_free(cartella_);
}

lxw_format* CartellaLavoro::formato(Tipo t) const {
    switch (t) {
        case Tipo::Codice:
            return codice_;
        case Tipo::Importo:
            return importo_;
        case Tipo::Data:
            return data_;
        case Tipo::Testo:
        case Tipo::Intero:
            break;
    }
    return nullptr;
}

void CartellaLavoro::foglio(const QString& nome, const QList<Colonna>& colonne) {
    // The previous sheet is closed while colonne_ still describes it, because its filter is as
    // wide as its own columns.
    chiudiFoglio();
    nome_ = nome;
    colonne_ = colonne;
    fogli_ = 0;
    nuovoFoglio();
}

void CartellaLavoro::nuovoFoglio() {
    ++fogli_;
    // Continuations are numbered from 2: "Prodotti", then "Prodotti 2".
    const QString nome = fogli_ == 1 ? nome_ : QStringLiteral("%1 %2").arg(nome_).arg(fogli_);
    errno = 0;
    foglio_ = workbook_add_worksheet(cartella_, nome.toUtf8().constData());
    if (!foglio_) throw errore(LXW_ERROR_MEMORY_MALLOC_FAILED, file_, mostrato_);
    for (int k = 0; k < colonne_.size(); ++k) {
        const Colonna& c = colonne_.at(k);
        worksheet_set_column(foglio_, static_cast<lxw_col_t>(k), static_cast<lxw_col_t>(k),
                             larghezza(c.tipo, c.nome), nullptr);
    }
    for (int k = 0; k < colonne_.size(); ++k)
        worksheet_write_string(foglio_, 0, static_cast<lxw_col_t>(k),
                               colonne_.at(k).nome.toUtf8().constData(), intestazione_);
    worksheet_freeze_panes(foglio_, 1, 0);
    // Row 0 holds the headings, so records start at row 1.
    riga_ = 1;
    colonna_ = 0;
}

void CartellaLavoro::chiudiFoglio() {
    if (!foglio_ || colonne_.isEmpty()) return;
    // riga_ is the next free row, so the last record is one above it: after three records riga_ is
    // 4 and the filter covers rows 0 to 3. With no records it covers the headings alone.
    worksheet_autofilter(foglio_, 0, 0, riga_ > 1 ? riga_ - 1 : 0,
                         static_cast<lxw_col_t>(colonne_.size() - 1));
    foglio_ = nullptr;
}

void CartellaLavoro::cella() {
    // Looked at only before a record's first cell, so a record is never split between sheets. As
    // the new sheet waits for that cell, a list that exactly fills a sheet leaves no empty one
    // behind.
    if (riga_ == kRighe && colonna_ == 0) {
        chiudiFoglio();
        nuovoFoglio();
    }
}

// An empty text writes no cell but still takes its column, so the values after it stay under their
// headings.
void CartellaLavoro::testo(QByteArrayView utf8) {
    cella();
    if (!utf8.isEmpty()) {
        testo_ = utf8.toByteArray();  // the library wants the text ended by a zero byte
        errno = 0;
        const lxw_error e =
            worksheet_write_string(foglio_, riga_, colonna_, testo_.constData(), nullptr);
        if (e == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
            throw Errore(NumeroErrore::ErroreIO,
                         QStringLiteral("Il record della riga %1 ha un testo di più di 32.767 "
                                        "caratteri, più di quanti ne tenga una cella di un file "
                                        ".xlsx: esportare questo elenco in CSV")
                             .arg(riga_ + 1));
        // riga_ counts from zero and the spreadsheet from one, hence the + 1 above: the first
        // record, at riga_ 1, is reported as row 2.
        if (e != LXW_NO_ERROR) throw errore(e, file_, mostrato_);
    }
    ++colonna_;
}

void CartellaLavoro::intero(qint64 n) {
    cella();
    // The column's type decides the look: the same 42 appears as 00042 in a code column and as 42
    // in an Intero one. Cells hold doubles, exact for whole numbers up to 2^53.
    const Tipo t = colonne_.value(colonna_).tipo;
    worksheet_write_number(foglio_, riga_, colonna_, static_cast<double>(n), formato(t));
    ++colonna_;
}

void CartellaLavoro::importo(Denaro d) {
    cella();
    worksheet_write_number(foglio_, riga_, colonna_, d.inEuro(), importo_);
    ++colonna_;
}

void CartellaLavoro::data(const QDate& d) {
    cella();
    lxw_datetime t{d.year(), d.month(), d.day(), 0, 0, 0.0};
    // Stored as the spreadsheet's day number, with no time of day: 1 January 2024 becomes 45292,
    // and the format makes it readable as a date.
    worksheet_write_datetime(foglio_, riga_, colonna_, &t, data_);
    ++colonna_;
}

void CartellaLavoro::vuoto() {
    cella();
    ++colonna_;
}

void CartellaLavoro::fineRiga() {
    // Back at column 0, which lets the next cell open a new sheet if this one is full. Columns not
    // reached in the record stay blank.
    colonna_ = 0;
    ++riga_;
}

void CartellaLavoro::chiudi() {
    chiudiFoglio();
    lxw_workbook* c = cartella_;
    // workbook_close frees the workbook even when it fails, so the pointer is dropped first:
    // otherwise the destructor would free it a second time after the throw below.
    cartella_ = nullptr;
    errno = 0;
    const lxw_error e = workbook_close(c);
    if (e != LXW_NO_ERROR) throw errore(e, file_, mostrato_);
}
