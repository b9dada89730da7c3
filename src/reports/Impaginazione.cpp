/*
 * Draws a tabular report on a printer, page by page, with headings, groups, totals and closing
 * formulas. The public method starts the painter and runs one full pass over the rows for each
 * copy, adding up pages and progress. Within a pass y_ is the point reached on the page and piede_
 * the limit: each block asks for its height first, and the page changes when it does not fit. A
 * page change draws the headings and leaves the normal font set, so code that needs another font
 * sets it after asking for room. Text widths and wrapped cells are cached across pages and copies.
 */
#include "reports/Impaginazione.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <QVector>
#include <optional>

#include "core/Errori.h"
#include "core/Formato.h"
#include "data/ReportDati.h"

namespace {

constexpr double kMmPerPollice = 25.4;
// Rows are read in blocks between two looks at the progress.
constexpr qint64 kRigheTraAvanzamenti = 100;
// A cell never takes more lines than this: a runaway text cannot push its row off the page.
constexpr int kMassimoRigheCella = 3;

// Without a label the value stands alone, with no colon before it.
QString eventualeEtichetta(const QString& etichetta, const QString& valore) {
    return etichetta.isEmpty() ? valore : etichetta + QStringLiteral(": ") + valore;
}

// One run over the rows, page by page.
class Pagine {
public:
    // Fonts, column positions and the split of the formulas are worked out once for all copies.
    // References to the data and the content, and pointers to the model's formulas, are kept, so
    // these must outlive the object.
    Pagine(QPainter& p, QPrinter* stampante, Report::DatiReport& dati,
           const ContenutoReport& contenuto)
        : p_(p), stampante_(stampante), dati_(dati), c_(contenuto), m_(dati.modello()) {
        const QRectF pagina = stampante->pageLayout().paintRectPixels(stampante->resolution());
        area_ = QRectF(0, 0, pagina.width(), pagina.height());
        // Pixels for a millimetre: at 254 dots per inch it is 10, and a 30 mm column takes 300
        // pixels.
        mm_ = stampante->resolution() / kMmPerPollice;

        normale_ = QGuiApplication::font();
        normale_.setPointSizeF(8);
        grassetto_ = normale_;
        grassetto_.setBold(true);
        testa_ = grassetto_;
        testa_.setPointSizeF(10);
        titolo_ = grassetto_;
        titolo_.setPointSizeF(13);
        // The metrics are made for the printer, not the screen, so that widths measured here match
        // what is printed.
        fmNormale_.emplace(normale_, stampante);
        fmGrassetto_.emplace(grassetto_, stampante);
        riga_ = fmNormale_->height() * 1.3;
        interlinea_ = fmNormale_->lineSpacing();

        // Example: columns of 120, 80 and 50 mm need 250; on a page 200 mm wide the scale is 0.8
        // and they become 96, 64 and 40. A narrower table is not stretched.
        double totale = 0;
        for (const ColonnaModello& c : m_.colonne) totale += c.larghezzaMm * mm_;
        // Columns wider than the page are narrowed in proportion.
        const double scala = totale > area_.width() ? area_.width() / totale : 1.0;
        double x = 0;
        for (const ColonnaModello& c : m_.colonne) {
            const double w = c.larghezzaMm * mm_ * scala;
            // Each rectangle stands at height 0; cella() moves it down to the current row.
            colonne_ << QRectF(x, 0, w, riga_);
            x += w;
        }
        testiRiga_.resize(colonne_.size());
        a_capo_.resize(colonne_.size());
        a_capoGrassetto_.resize(colonne_.size());
        // Taken half on each side of a cell, and subtracted whole from the width available to its
        // text.
        margine_ = 1.2 * mm_;
        for (const FormulaModello& f : m_.formule) {
            if (f.posizione == FormulaModello::Posizione::Testa)
                testaFormule_ << &f;
            else
                piedeFormule_ << &f;
        }
    }

    // One copy from first to last row. A false from the progress callback stops it at once,
    // without closing group or totals; the pages drawn so far are still counted.
    EsitoImpaginazione una(bool primaCopia, const Impaginazione::Avanzamento& avanzamento,
                           qint64 totale) {
        EsitoImpaginazione esito;
        // The first copy starts on the page opened with the painter; a later one needs a page of
        // its own. Since that break is made here, nuovaPagina is told not to make another, and
        // numbering restarts from 1.
        if (!primaCopia) stampante_->newPage();
        pagina_ = 0;
        nuovaPagina(false);
        const int nTotali = static_cast<int>(m_.totali.size());
        // somme runs over the whole copy, sommeGruppo over the current group.
        QVector<qint64> somme(nTotali, 0), sommeGruppo(nTotali, 0);
        bool primo = true;
        QVariant gruppo;
        QString testoGruppo;
        qint64 lette = 0;
        dati_.avvia();
        while (dati_.avanti()) {
            if (m_.gruppo) {
                const QVariant chiave = dati_.chiaveGruppo();
                // A group ends where the key changes, so rows must come ordered by it: keys A, A,
                // B, A would print three groups. primo is tested apart because the first key might
                // equal the empty QVariant that gruppo starts with.
                if (primo || chiave != gruppo) {
                    // The old group is closed before its text and sums are replaced by the new
                    // one's.
                    if (!primo) chiudiGruppo(testoGruppo, sommeGruppo);
                    gruppo = chiave;
                    testoGruppo = dati_.testoGruppo();
                    sommeGruppo.fill(0);
                    if (m_.dettagli) apriGruppo(testoGruppo);
                }
            }
            // Without details the rows are only summed, and each group prints a single line when
            // it closes.
            if (m_.dettagli) rigaDettaglio();
            for (int i = 0; i < nTotali; ++i) {
                const qint64 v = dati_.valoreTotale(i);
                // A sum beyond 64 bits stops the printing with an error rather than putting a
                // wrapped total on the page.
                if (__builtin_add_overflow(somme[i], v, &somme[i]) ||
                    __builtin_add_overflow(sommeGruppo[i], v, &sommeGruppo[i]))
                    throw Errore(NumeroErrore::Overflow,
                                 QStringLiteral("Un totale della stampa è troppo grande"));
            }
            primo = false;
            // With 250 rows the callback runs at 100 and 200, then once more with 250 after the
            // closing totals, where its answer no longer matters.
            if (++lette % kRigheTraAvanzamenti == 0 && avanzamento && !avanzamento(lette, totale)) {
                esito.annullata = true;
                esito.pagine = pagina_;
                return esito;
            }
        }
        // The last group has no following key to close it.
        if (m_.gruppo && !primo) chiudiGruppo(testoGruppo, sommeGruppo);
        // primo is still true only when no row was read.
        if (primo) {
            spazio(1);
            p_.setFont(normale_);
            p_.drawText(QRectF(0, y_, area_.width(), riga_), Qt::AlignLeft | Qt::AlignVCenter,
                        QStringLiteral("Nessun dato da stampare."));
            y_ += riga_;
        }
        fine(somme);
        if (avanzamento) avanzamento(lette, totale);
        esito.pagine = pagina_;
        return esito;
    }

private:
    // dopo asks for a page break first; it is false when the page is already there. Draws
    // everything that repeats on each page and leaves y_ at the first free row.
    void nuovaPagina(bool dopo) {
        if (dopo) stampante_->newPage();
        ++pagina_;
        y_ = 0;
        // Shop and date on one line, then the title and the formulas of the top.
        p_.setFont(grassetto_);
        const double alta = QFontMetricsF(testa_, stampante_).height();
        p_.setFont(testa_);
        p_.drawText(QRectF(0, y_, area_.width(), alta), Qt::AlignLeft | Qt::AlignVCenter,
                    c_.societa);
        p_.drawText(QRectF(0, y_, area_.width(), alta), Qt::AlignRight | Qt::AlignVCenter,
                    Formato::data(c_.data));
        y_ += alta * 1.4;
        if (!m_.titolo.isEmpty()) {
            const double h = QFontMetricsF(titolo_, stampante_).height();
            p_.setFont(titolo_);
            p_.drawText(QRectF(0, y_, area_.width(), h), Qt::AlignHCenter | Qt::AlignVCenter,
                        m_.titolo);
            y_ += h * 1.2;
        }
        p_.setFont(testa_);
        for (const FormulaModello* f : std::as_const(testaFormule_)) {
            // Names are looked up in lower case, so the content's keys must be in lower case. A
            // formula without a value prints its label with nothing after it.
            const auto v = c_.formule.constFind(f->nome.toLower());
            const QString valore =
                v == c_.formule.constEnd() ? QString() : Impaginazione::testoFormula(*v);
            p_.drawText(QRectF(0, y_, area_.width(), alta), Qt::AlignHCenter | Qt::AlignVCenter,
                        eventualeEtichetta(f->etichetta, valore));
            y_ += alta * 1.2;
        }
        y_ += riga_ * 0.5;
        // The page number at the foot.
        p_.setFont(normale_);
        // At first the top of the page number's line; half a row higher, it becomes the limit that
        // spazioPer checks.
        piede_ = area_.height() - riga_;
        p_.drawText(QRectF(0, piede_, area_.width(), riga_), Qt::AlignHCenter | Qt::AlignVCenter,
                    QStringLiteral("Pagina %1").arg(pagina_));
        piede_ -= riga_ * 0.5;
        if (m_.dettagli && !colonne_.isEmpty()) {
            p_.setFont(grassetto_);
            // Headings of their own: a new page starts while the row that asked for it waits
            // in testiRiga_ to be drawn under them.
            QVector<QStringList> intestazioni(colonne_.size());
            // Headings may wrap too; the tallest decides where the line under them goes.
            int righe = 1;
            for (int i = 0; i < colonne_.size(); ++i) {
                intestazioni[i] = righeCella(i, m_.colonne.at(i).intestazione, true);
                righe = std::max(righe, int(intestazioni[i].size()));
            }
            for (int i = 0; i < colonne_.size(); ++i) cella(i, intestazioni[i]);
            y_ += altezzaRiga(righe);
            p_.drawLine(QPointF(0, y_), QPointF(colonne_.last().right(), y_));
            y_ += riga_ * 0.2;
        }
        // rigaDettaglio draws without setting a font and relies on this one.
        p_.setFont(normale_);
    }

    // A cell's lines, one under the other from the top of the row.
    void cella(int i, const QStringList& righe) {
        const Qt::Alignment allineamento =
            (dati_.colonnaNumerica(i) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        // The rectangle is one row high, with half the margin off each side. Further lines reuse
        // it, each moved down by the line spacing.
        const QRectF r =
            colonne_.at(i).translated(0, y_).adjusted(margine_ / 2, 0, -margine_ / 2, 0);
        for (int k = 0; k < righe.size(); ++k)
            p_.drawText(r.translated(0, k * interlinea_), allineamento, righe.at(k));
    }

    // The first line takes a full row and the others only the line spacing: with a row of 13 and a
    // spacing of 10, three lines take 33.
    double altezzaRiga(int righe) const { return riga_ + (righe - 1) * interlinea_; }

    // The lines a cell's text takes in its column: the text itself when it fits (most cells,
    // found from their widths, which come back row after row), otherwise wrapped at word
    // boundaries, or anywhere in a word longer than the column, so that texts that begin
    // alike (five "Calzaturificio ...") still read apart. Past the last line allowed the text
    // is cut with an ellipsis.
    QStringList righeCella(int i, const QString& testo, bool grassetto) {
        const double w = colonne_.at(i).width() - margine_;
        if (larghezza(testo, grassetto) <= w) return {testo};
        // Kept by column, because the same text wraps differently in another width, and apart for
        // bold.
        QHash<QString, QStringList>& cache = (grassetto ? a_capoGrassetto_ : a_capo_)[i];
        const auto it = cache.constFind(testo);
        if (it != cache.constEnd()) return *it;
        // Limits memory on long reports; an emptied cache only costs measuring again.
        if (cache.size() > 5000) cache.clear();

        QTextLayout layout(testo, grassetto ? grassetto_ : normale_, stampante_);
        QTextOption opzione;
        opzione.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opzione);
        QStringList righe;
        int ultimaInizia = 0;
        bool oltre = false;  // more text than the lines allowed
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            // The width must be set before the line's start and length are read, since it decides
            // where the line ends.
            l.setLineWidth(w);
            // A valid fourth line means that text is left over: it is not kept, but it tells the
            // code below to shorten the third.
            if (righe.size() == kMassimoRigheCella) {
                oltre = true;
                break;
            }
            ultimaInizia = l.textStart();
            righe << testo.mid(l.textStart(), l.textLength()).trimmed();
        }
        layout.endLayout();
        // The last line is made again from its own start to the end of the text, then cut to the
        // width, so the ellipsis comes where the column ends and not at the earlier word break.
        // simplified() turns line breaks into spaces.
        if (oltre)
            righe.last() = (grassetto ? *fmGrassetto_ : *fmNormale_)
                               .elidedText(testo.mid(ultimaInizia).simplified(), Qt::ElideRight, w);
        cache.insert(testo, righe);
        return righe;
    }

    // Widths of the cells' texts; brands, colours, seasons and sizes come back row after row.
    double larghezza(const QString& testo, bool grassetto) {
        // The same text is wider in bold, hence two caches.
        QHash<QString, double>& cache = grassetto ? largheGrassetto_ : largheNormale_;
        const auto it = cache.constFind(testo);
        if (it != cache.constEnd()) return *it;
        if (cache.size() > 20000) cache.clear();
        const double w = (grassetto ? *fmGrassetto_ : *fmNormale_).horizontalAdvance(testo);
        cache.insert(testo, w);
        return w;
    }

    // Makes room for n rows, on a new page when they do not fit.
    void spazio(int n) { spazioPer(n * riga_); }
    void spazioPer(double altezza) {
        // Only whole blocks are moved: a row that does not fit goes entirely to the next page.
        if (y_ + altezza > piede_) nuovaPagina(true);
    }

    // The cells are wrapped before anything is drawn, because the tallest decides the height to
    // reserve. The room is asked for once, so all the cells of a row land on the same page.
    void rigaDettaglio() {
        int righe = 1;
        for (int i = 0; i < colonne_.size(); ++i) {
            testiRiga_[i] = righeCella(i, dati_.testoColonna(i), false);
            righe = std::max(righe, int(testiRiga_[i].size()));
        }
        spazioPer(altezzaRiga(righe));
        for (int i = 0; i < colonne_.size(); ++i) cella(i, testiRiga_[i]);
        y_ += altezzaRiga(righe);
    }

    void apriGruppo(const QString& testo) {
        // A group's heading never stands alone at the foot of a page.
        spazio(2);
        // After spazio, because a new page would have put the normal font back.
        p_.setFont(grassetto_);
        p_.drawText(
            QRectF(0, y_, area_.width(), riga_), Qt::AlignLeft | Qt::AlignVCenter,
            eventualeEtichetta(QString(), m_.gruppo->etichetta.isEmpty()
                                              ? testo
                                              : m_.gruppo->etichetta + QLatin1Char(' ') + testo));
        p_.setFont(normale_);
        y_ += riga_;
    }

    // Joins the totals into one line. With finale, those marked soloGruppi are left out, so the
    // result can be empty even when the model has totals.
    QString testoTotali(const QVector<qint64>& somme, bool finale) const {
        QStringList parti;
        for (int i = 0; i < m_.totali.size(); ++i) {
            const TotaleModello& t = m_.totali.at(i);
            if (finale && t.soloGruppi) continue;
            parti << eventualeEtichetta(t.etichetta, dati_.testoTotale(i, somme.at(i)));
        }
        return parti.join(QStringLiteral("     "));
    }

    // With details, a rule and a "Totale" line close the rows above; without them, this line is
    // all that the group prints.
    void chiudiGruppo(const QString& testo, const QVector<qint64>& somme) {
        spazio(m_.dettagli ? 2 : 1);
        p_.setFont(grassetto_);
        const double larghezza = area_.width();
        if (m_.dettagli) {
            y_ += riga_ * 0.2;
            p_.drawLine(QPointF(0, y_), QPointF(larghezza, y_));
        }
        const QString etichetta = m_.gruppo->etichetta.isEmpty()
                                      ? testo
                                      : m_.gruppo->etichetta + QLatin1Char(' ') + testo;
        p_.drawText(QRectF(0, y_, larghezza, riga_), Qt::AlignLeft | Qt::AlignVCenter,
                    m_.dettagli ? QStringLiteral("Totale ") + etichetta : etichetta);
        p_.drawText(QRectF(0, y_, larghezza, riga_), Qt::AlignRight | Qt::AlignVCenter,
                    testoTotali(somme, false));
        // With the 0.2 above the rule this makes 1.8 rows, within the two reserved.
        y_ += riga_ * (m_.dettagli ? 1.6 : 1.0);
        p_.setFont(normale_);
    }

    void fine(const QVector<qint64>& somme) {
        const QString totali = testoTotali(somme, true);
        // One line for the totals, when there are some, plus one for each closing formula; with
        // neither, no rule is drawn and no page is started.
        const int righe = (totali.isEmpty() ? 0 : 1) + static_cast<int>(piedeFormule_.size());
        if (righe == 0) return;
        // The extra row covers the space around the rule, 0.6 of a row: one line of totals and two
        // formulas reserve 4 rows.
        spazio(righe + 1);
        y_ += riga_ * 0.3;
        p_.drawLine(QPointF(0, y_), QPointF(area_.width(), y_));
        y_ += riga_ * 0.3;
        p_.setFont(grassetto_);
        if (!totali.isEmpty()) {
            p_.drawText(QRectF(0, y_, area_.width(), riga_), Qt::AlignRight | Qt::AlignVCenter,
                        totali);
            y_ += riga_;
        }
        const double alta = QFontMetricsF(testa_, stampante_).height() * 1.2;
        p_.setFont(testa_);
        for (const FormulaModello* f : std::as_const(piedeFormule_)) {
            // Formulas use a larger font than the rows reserved above, so each one checks its own
            // height again. The new page leaves the normal font, hence setting it once more.
            if (y_ + alta > piede_) {
                nuovaPagina(true);
                p_.setFont(testa_);
            }
            const auto v = c_.formule.constFind(f->nome.toLower());
            const QString valore =
                v == c_.formule.constEnd() ? QString() : Impaginazione::testoFormula(*v);
            p_.drawText(QRectF(0, y_, area_.width(), alta), Qt::AlignLeft | Qt::AlignVCenter,
                        f->etichetta);
            p_.drawText(QRectF(0, y_, area_.width(), alta), Qt::AlignRight | Qt::AlignVCenter,
                        valore);
            y_ += alta;
        }
        p_.setFont(normale_);
    }

    QPainter& p_;
    QPrinter* stampante_;
    Report::DatiReport& dati_;
    const ContenutoReport& c_;
    const ModelloReport& m_;
    QRectF area_;
    double mm_ = 1;
    double riga_ = 10;
    double interlinea_ = 10;
    double margine_ = 0;
    // The top of the next thing to be drawn; each drawing method moves it down by the height it
    // used.
    double y_ = 0;
    double piede_ = 0;
    int pagina_ = 0;
    QFont normale_, grassetto_, testa_, titolo_;
    std::optional<QFontMetricsF> fmNormale_, fmGrassetto_;
    QHash<QString, double> largheNormale_, largheGrassetto_;
    // Wrapped texts by column, normal and bold.
    QVector<QHash<QString, QStringList>> a_capo_, a_capoGrassetto_;
    QVector<QStringList> testiRiga_;  // the row being drawn, cell by cell
    QVector<QRectF> colonne_;
    // Pointers into the model's own list, which must not change while the report is drawn.
    QList<const FormulaModello*> testaFormule_;
    QList<const FormulaModello*> piedeFormule_;
};

}  // namespace

Impaginazione::Impaginazione(Report::DatiReport& dati, ContenutoReport contenuto)
    : dati_(dati), contenuto_(std::move(contenuto)) {}

// An amount is formatted from valore with the euro sign before it; otherwise the text is used as
// it is.
QString Impaginazione::testoFormula(const Report::Formula& f) {
    if (!f.importo) return f.testo;
    return QStringLiteral("€ ") + Formato::euro(f.valore);
}

// Copies are drawn one after the other into the same job, each a new pass over the rows; a number
// below 1 counts as one copy. Throws when the painter cannot start on the printer, and passes on
// what goes wrong while drawing.
EsitoImpaginazione Impaginazione::disegna(QPrinter* stampante, int copie,
                                          const Avanzamento& avanzamento, Uscita uscita) {
    QPainter p;
    if (!p.begin(stampante))
        throw Errore(NumeroErrore::ErroreStampante,
                     QStringLiteral("Impossibile avviare la stampa sulla stampante scelta"));
    const bool suCarta = uscita == Uscita::Carta;
    EsitoImpaginazione esito;
    try {
        // Progress counts rows over all copies: 250 rows in 3 copies make 750.
        const qint64 totale = dati_.conteggio() * std::max(1, copie);
        // One object serves all the copies, so the later ones find the text measurements ready.
        Pagine pagine(p, stampante, dati_, contenuto_);
        qint64 fatte = 0;
        for (int copia = 0; copia < std::max(1, copie); ++copia) {
            const qint64 base = fatte;
            const EsitoImpaginazione e = pagine.una(
                copia == 0,
                [&](qint64 lette, qint64 tot) {
                    // base holds the rows of the copies already done: row 100 of the second copy
                    // of 250 is reported as 350. Without a callback the drawing goes on to the
                    // end.
                    fatte = base + lette;
                    return !avanzamento || avanzamento(fatte, tot);
                },
                totale);
            // Added before the test, so a cancelled copy's pages are counted too.
            esito.pagine += e.pagine;
            if (e.annullata) {
                esito.annullata = true;
                break;
            }
        }
    } catch (...) {
        // Never half a report on paper.
        if (suCarta) stampante->abort();
        // The painter is closed before the error goes on to the caller, on paper after the job has
        // been aborted.
        p.end();
        throw;
    }
    // Only a job on paper is aborted. For another output the painter ends normally, and annullata
    // tells the caller that the result is partial.
    if (esito.annullata && suCarta) stampante->abort();
    p.end();
    return esito;
}
