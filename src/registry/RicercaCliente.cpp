/*
 * Searches suppliers while the user types in two filter boxes and returns the code of the one
 * chosen. The first showing lays out an empty grid; after that each key released in a box goes
 * through the event filter, which puts the text in search capitals and runs the query. The last
 * filters are kept, so that emptied boxes repeat that search instead of clearing the grid. A
 * double-click, once confirmed, stores the code and accepts the dialog, and the caller then reads
 * it.
 */
#include "registry/RicercaCliente.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Interaction.h"
#include "data/Connessione.h"
#include "data/Fornitori.h"
#include "data/Istantanea.h"

namespace {

// A twipFissi other than 0 decides the width alone: "COGNOME" takes 3000 twips, while "COD. INC."
// takes the width of its own heading plus 200.
struct Colonna {
    const char* intestazione;
    int twipFissi;  // a fixed width, or
    int twipInPiu;  // the header's own width plus this
};

// The order is that of the query's fields: QuerySQL puts field n in column n, and doppioClic
// counts on the code being in column 2.
constexpr Colonna kColonne[] = {
    {"COGNOME", 3000, 0},   {"NOME", 3000, 0},  {"COD. INC.", 0, 200},
    {"INDIRIZZO", 0, 1500}, {"CITTA'", 0, 800}, {"C.A.P.", 0, 200},
    {"PROV.", 0, 200},      {"TEL.", 0, 600},   {"COD.F. / P.IVA", 0, 600},
};
// Must equal the number of entries in kColonne, because Griglia and QuerySQL loop up to it.
constexpr int kNumeroColonne = 9;

}  // namespace

RicercaCliente::RicercaCliente(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("RicercaCliente"));
    archivio_ = std::make_unique<Connessione>(Archivio());

    griglia_ = new QTableWidget(this);
    griglia_->setObjectName(QStringLiteral("GrigliaFornitori"));
    griglia_->setAccessibleName(QStringLiteral("Fornitori"));
    griglia_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    griglia_->setSelectionBehavior(QAbstractItemView::SelectRows);
    griglia_->setSelectionMode(QAbstractItemView::SingleSelection);
    griglia_->verticalHeader()->hide();
    griglia_->setWordWrap(false);
    griglia_->horizontalHeader()->setStretchLastSection(false);

    chiudi_ = new QToolButton(this);
    chiudi_->setObjectName(QStringLiteral("ChiudiScelta"));
    chiudi_->setToolTip(QStringLiteral("Chiusura sezione scelta cliente..."));
    chiudi_->setAccessibleName(chiudi_->toolTip());
    chiudi_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    cognome_ = new QLineEdit(this);
    cognome_->setObjectName(QStringLiteral("FiltroCognome"));
    cognome_->setAccessibleName(QStringLiteral("COGNOME"));
    cognome_->setPlaceholderText(QStringLiteral("COGNOME"));
    nome_ = new QLineEdit(this);
    nome_->setObjectName(QStringLiteral("FiltroNome"));
    nome_->setAccessibleName(QStringLiteral("NOME"));
    nome_->setPlaceholderText(QStringLiteral("NOME"));
    for (QLineEdit* e : {cognome_, nome_}) e->installEventFilter(this);

    auto* v = new QVBoxLayout(this);
    v->addWidget(griglia_, 1);
    auto* h = new QHBoxLayout;
    h->addWidget(chiudi_);
    h->addWidget(cognome_, 1);
    h->addWidget(nome_, 1);
    v->addLayout(h);

    connect(chiudi_, &QToolButton::clicked, this, &QDialog::reject);
    connect(griglia_, &QTableWidget::cellDoubleClicked, this,
            [this](int riga, int) { doppioClic(riga); });

    // Wide enough for the nine columns.
    int larghezza = 0;
    // The rule for widths is the one Griglia applies, here with the dialog's font. The sum gets 40
    // pixels more and stops at 1200: columns of 1100 give 1140, columns of 1300 give 1200.
    for (const Colonna& c : kColonne)
        larghezza += c.twipFissi
                         ? twip(c.twipFissi)
                         : fontMetrics().horizontalAdvance(QString::fromUtf8(c.intestazione)) +
                               twip(c.twipInPiu);
    // A fixed dialog: the grid's columns have their own widths, so nothing to gain by resizing.
    // No larger than the screen, where the grid scrolls instead.
    QSize misura(std::min(larghezza + 40, 1200), twip(6000));
    if (const QScreen* schermo = QGuiApplication::primaryScreen())
        misura = misura.boundedTo(schermo->availableGeometry().size());
    setFixedSize(misura);
}

RicercaCliente::~RicercaCliente() {
    griglia_->clear();
}

void RicercaCliente::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    // Centring is repeated at each showing, but the grid is prepared once, so a dialog shown again
    // keeps its rows.
    if (attivato_) return;
    attivato_ = true;
    Griglia();
}

void RicercaCliente::Griglia() {
    try {
        griglia_->clearContents();
        // The columns must exist before the labels are set, as setHorizontalHeaderLabels fills
        // only existing ones.
        griglia_->setColumnCount(kNumeroColonne);
        griglia_->setRowCount(0);
        QStringList intestazioni;
        for (const Colonna& c : kColonne) intestazioni << QString::fromUtf8(c.intestazione);
        griglia_->setHorizontalHeaderLabels(intestazioni);
        const QFontMetrics fm = griglia_->horizontalHeader()->fontMetrics();
        for (int i = 0; i < kNumeroColonne; ++i) {
            const Colonna& c = kColonne[i];
            griglia_->setColumnWidth(
                i, c.twipFissi ? twip(c.twipFissi)
                               : fm.horizontalAdvance(intestazioni.at(i)) + twip(c.twipInPiu));
        }
        // No supplier row is current: the header's.
        griglia_->setCurrentCell(-1, -1);
        // The focus returns to the surname even when the search started from the other box.
        cognome_->setFocus();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
}

bool RicercaCliente::eventFilter(QObject* oggetto, QEvent* evento) {
    auto* box = qobject_cast<QLineEdit*>(oggetto);
    if (box && (box == cognome_ || box == nome_)) {
        if (evento->type() == QEvent::KeyPress) {
            // Enter belongs to the filters, never to the dialog's buttons.
            const int k = static_cast<QKeyEvent*>(evento)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) return true;
        } else if (evento->type() == QEvent::KeyRelease) {
            const int k = static_cast<QKeyEvent*>(evento)->key();
            // Enter moves to the other box and then still runs the search below.
            if (k == Qt::Key_Return || k == Qt::Key_Enter)
                (box == cognome_ ? nome_ : cognome_)->setFocus();
            // Done on release, when the box has already taken the character. The search is called
            // from here and not from a text signal, so setText does not start a second one.
            const QString maiuscolo = Fornitori::maiuscoleDiRicerca(box->text());
            if (maiuscolo != box->text()) box->setText(maiuscolo);
            box->setCursorPosition(static_cast<int>(box->text().size()));
            QuerySQL();
        }
    }
    return QDialog::eventFilter(oggetto, evento);
}

void RicercaCliente::QuerySQL() {
    try {
        const QString cognome = cognome_->text();
        // Deleting a lone "R" leaves both boxes empty while ultima_ still holds {"R", ""}, so the
        // rows for "R" are read again.
        const QString nome = nome_->text();
        // Both boxes empty: the previous search again; none yet, the header only.
        if (!cognome.isEmpty() || !nome.isEmpty()) ultima_ = {cognome, nome};
        if (!ultima_) return Griglia();

        const Istantanea risultato =
            Fornitori::perInizio(*archivio_, ultima_->first, ultima_->second);
        // Without a match both boxes are emptied, so that the user starts from a new text.
        if (risultato.conteggio() == 0) {
            Griglia();
            cognome_->clear();
            nome_->clear();
            return;
        }
        griglia_->clearContents();
        griglia_->setRowCount(risultato.conteggio());
        for (int colonna = 0; colonna < kNumeroColonne; ++colonna) {
            for (int r = 0; r < risultato.conteggio(); ++r) {
                const QVariant v = risultato.riga(r).value(colonna);
                // The table owns the items. A null field becomes an empty cell, and the text is
                // put in capitals, so the code handed to the caller is in capitals too.
                griglia_->setItem(
                    r, colonna,
                    new QTableWidgetItem(v.isNull() ? QString() : v.toString().toUpper()));
            }
        }
        griglia_->setCurrentCell(-1, -1);
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
}

void RicercaCliente::doppioClic(int riga) {
    // Only a supplier's row carries a code.
    if (riga < 0 || riga >= griglia_->rowCount()) return;
    // Column 2 is "COD. INC.", the code the question speaks of.
    griglia_->setCurrentCell(riga, 2);
    const QTableWidgetItem* cella = griglia_->item(riga, 2);
    if (ui().message(this, MsgIcon::Question, titoloApplicazione(),
                     QStringLiteral("Si vuole uscire ed inserire il codice fornitore corrente ?"),
                     MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // Reached only after a Yes; with another answer the dialog stays open and scelto_ keeps its
    // value. A missing cell gives an empty code.
    scelto_ = cella ? cella->text() : QString();
    accept();
}
