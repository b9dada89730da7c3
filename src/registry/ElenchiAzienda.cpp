/*
 * Lays out a fixed set of editable tables, two to a row, and gives each its own model opened on
 * the connection received. The views, the models and the constant table of definitions share one
 * index, so entry i of each belongs to the same list, and the width code depends on that. Edits
 * travel from view to model by Qt's usual route. This code adds the messages for errors and
 * rejected values, the column widths, the delivery of a half-typed cell and the deletion of a row,
 * which starts from an event filter on the grids.
 */
#include "registry/ElenchiAzienda.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Impostazioni.h"
#include "core/Interaction.h"
#include "data/Azienda.h"
#include "data/ModelloElenco.h"

namespace {

// nome becomes the view's object name; caption is both the label above the grid and its accessible
// name, and is read as UTF-8; elenco tells apriElenco what to load into the model.
struct Definizione {
    const char* nome;
    const char* caption;
    Azienda::Elenco elenco;
};

// In the order they are laid out, two to a row.
constexpr Definizione kElenchi[] = {
    {"ElencoCategorie", "ELENCO CATEGORIE", Azienda::Elenco::Categorie},
    {"ElencoDestinazioni", "ELENCO DESTINAZIONI", Azienda::Elenco::Destinazioni},
    {"ElencoMarchi", "ELENCO MARCHI", Azienda::Elenco::Marchi},
    {"ElencoColori", "ELENCO COLORI", Azienda::Elenco::Colori},
    {"ElencoScadenze", "ELENCO SCADENZE (DATA, DESCRIZIONE)", Azienda::Elenco::Scadenze},
    {"ElencoTaglie", "ELENCO TAGLIE", Azienda::Elenco::Taglie},
};

}  // namespace

ElenchiAzienda::ElenchiAzienda(const Connessione& archivio, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Elenchi"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* titolo = new QLabel(QStringLiteral("Elenchi..."), this);
    titolo->setObjectName(QStringLiteral("TitoloElenchi"));
    QFont f = titolo->font();
    f.setBold(true);
    titolo->setFont(f);
    v->addWidget(titolo);
    auto* g = new QGridLayout;
    v->addLayout(g, 1);

    int i = 0;
    for (const Definizione& d : kElenchi) {
        const QString caption = QString::fromUtf8(d.caption);
        auto* modello = new ModelloElenco(archivio, this);
        Azienda::apriElenco(*modello, d.elenco);
        // window() is asked when the message is needed, not now: during construction this widget
        // may not yet sit in its final window. The same holds for the rejected values below.
        modello->erroreDati = [this](const Errore& e) { SegnalaErrore(e, window()); };
        connect(modello, &ModelloElenco::valoreRifiutato, this, [this](const QString& testo) {
            ui().message(window(), MsgIcon::Exclamation, titoloApplicazione(), testo,
                         MsgButtons::Ok);
        });

        auto* didascalia = new QLabel(caption, this);
        auto* griglia = new QTableView(this);
        griglia->setObjectName(QString::fromLatin1(d.nome));
        griglia->setAccessibleName(caption);
        griglia->setModel(modello);
        griglia->setSelectionMode(QAbstractItemView::SingleSelection);
        // Typing on the current cell starts an edit too, so a new entry needs no double-click
        // first.
        griglia->setEditTriggers(QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
        griglia->horizontalHeader()->setStretchLastSection(false);
        griglia->verticalHeader()->setDefaultSectionSize(griglia->fontMetrics().height() + 6);
        griglia->installEventFilter(this);
        didascalia->setBuddy(griglia);

        auto* cella = new QVBoxLayout;
        cella->addWidget(didascalia);
        cella->addWidget(griglia, 1);
        // The index gives the place: entry 3, the colours, goes to row 3 / 2 = 1 and column 3 % 2
        // = 1, to the right of the brands.
        g->addLayout(cella, i / 2, i % 2);
        griglie_ << griglia;
        modelli_ << modello;
        ++i;
    }
    applicaLarghezze();
}

ElenchiAzienda::~ElenchiAzienda() {
    // The grids let go of their rows before the connection closes.
    for (QTableView* g : griglie_) g->setModel(nullptr);
}

void ElenchiAzienda::applicaLarghezze() {
    for (int i = 0; i < griglie_.size(); ++i) {
        QTableView* g = griglie_.at(i);
        if (kElenchi[i].elenco == Azienda::Elenco::Scadenze) {
            // The date whole, in whatever font and scale; the description takes the rest of
            // the grid. Wider than the grid, it would scroll the dates half out of view as
            // soon as a description is clicked.
            const int margine = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g);
            const int perData =
                g->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 2 * margine + 6;
            // The 1200 twips are a floor: with a small font they win, with a large one the
            // measured date does.
            g->setColumnWidth(0, qMax(twip(1200), perData));
            g->horizontalHeader()->setStretchLastSection(true);
        } else {
            g->setColumnWidth(0, twip(6800));
        }
    }
}

// Looks for the grid that holds the focused widget and emits its delegate's commitData, the signal
// the view answers by writing the editor's content to the model. The editor itself is not closed.
// With the focus outside the grids nothing is emitted.
void ElenchiAzienda::consegnaModifiche() {
    QWidget* editor = QApplication::focusWidget();
    for (QTableView* g : std::as_const(griglie_))
        if (editor && g->isAncestorOf(editor)) emit g->itemDelegate()->commitData(editor);
}

void ElenchiAzienda::abilita(bool abilitate) {
    for (QTableView* g : griglie_) g->setEnabled(abilitate);
}

bool ElenchiAzienda::eventFilter(QObject* oggetto, QEvent* evento) {
    auto* griglia = qobject_cast<QTableView*>(oggetto);
    if (griglia && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Delete) {
        // A cell being edited has the keys itself; this is Delete on a row.
        eliminaRiga(griglia);
        // The key stops here even when eliminaRiga removes nothing, so the view never handles
        // Delete on its own.
        return true;
    }
    return QWidget::eventFilter(oggetto, evento);
}

void ElenchiAzienda::eliminaRiga(QTableView* griglia) {
    // The cast holds because the constructor gives these grids no other kind of model.
    auto* modello = static_cast<ModelloElenco*>(griglia->model());
    const int riga = griglia->currentIndex().row();
    // The row is -1 when there is no current cell. Rows from righeArchivio() on, such as the blank
    // one for new entries, are not stored yet, so there is nothing to delete.
    if (riga < 0 || riga >= modello->righeArchivio()) return;
    // The question is asked only when the setting "Elimina" reads "1"; with another value the row
    // goes at once.
    if (LeggiTesto(QStringLiteral("Elimina")) == QStringLiteral("1") &&
        ui().message(window(), MsgIcon::Question, titoloApplicazione(),
                     QStringLiteral("Si desidera realmente cancellare la riga corrente ?"),
                     MsgButtons::YesNo) != MsgResult::Yes)
        return;
    modello->removeRows(riga, 1);
}
