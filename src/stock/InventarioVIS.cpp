/*
 * Shows the movement log in a grid where a cell can be corrected in place and a row deleted after
 * a question. The constructor opens the connection, builds the model on it and hands the model to
 * the grid. The model is given convalida() to judge an edited value; a refused one comes back as
 * text through valoreRifiutato and is shown in a message box. The Delete key takes another path,
 * from the event filter on the grid to eliminaRiga(), which asks first and then removes the row
 * through the same model.
 */
#include "stock/InventarioVIS.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Formato.h"
#include "core/Interaction.h"
#include "data/ModelloFinestra.h"
#include "data/Movimenti.h"
#include "widgets/Allineamento.h"
#include "widgets/DelegatoTesto.h"

namespace {
// Columns by the fields' stored order.
enum Colonna { kChiave = 0, kData, kTipo, kImporto, kCodice, kModello };
}  // namespace

InventarioVIS::InventarioVIS(QWidget* parent)
    : FinestraDati(QStringLiteral("InventarioVIS"), QStringLiteral("Operazioni di Carico/Scarico"),
                   parent) {
    archivio_ = std::make_unique<Connessione>(Archivio());
    // The connection is dereferenced here, so archivio_ has to be filled first.
    modello_ = new ModelloFinestra(*archivio_, this);
    apriRegistroMovimenti(*modello_);
    modello_->formatoColonna(kCodice, FormatoCampo::Codice);  // product codes read "00042"
    modello_->impostaModificabile(true);
    modello_->convalida = [this](int, int colonna, const QVariant& valore) {
        return convalida(colonna, valore);
    };
    connect(modello_, &ModelloFinestra::valoreRifiutato, this, [this](const QString& testo) {
        messaggio(testo, MsgIcon::Exclamation, MsgButtons::Ok, this);
    });

    griglia_ = new QTableView(this);
    griglia_->setObjectName(QStringLiteral("Griglia"));
    griglia_->setAccessibleName(QStringLiteral("Operazioni di Carico/Scarico"));
    // Every row the same height, set before the model arrives: the header then never sizes
    // millions of rows one by one.
    griglia_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    griglia_->verticalHeader()->setDefaultSectionSize(griglia_->fontMetrics().height() + 6);
    griglia_->verticalHeader()->hide();
    griglia_->setModel(modello_);
    griglia_->setItemDelegate(new DelegatoTesto(griglia_));
    griglia_->setSelectionBehavior(QAbstractItemView::SelectRows);
    griglia_->setSelectionMode(QAbstractItemView::SingleSelection);
    griglia_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    griglia_->setAlternatingRowColors(true);
    griglia_->horizontalHeader()->setStretchLastSection(false);
    griglia_->installEventFilter(this);

    auto* centro = new Allineamento(Qt::AlignCenter, this);
    // A column's delegate wins over the view's, so these four columns are drawn by centro, while
    // kTipo and kModello stay with DelegatoTesto.
    for (int c : {kChiave, kData, kImporto, kCodice}) griglia_->setItemDelegateForColumn(c, centro);

    // Grid: the window less 360 twips across (12 pixels each side).
    corpo()->setContentsMargins(twip(180), twip(90), twip(180), twip(90));
    corpo()->addWidget(griglia_, 1);
    // Called last because it needs griglia_, and the columns exist only once the model is set.
    // Inside a constructor the call reaches this class's own version, even if a class derived from
    // it overrides attivata().
    attivata();
}

// archivio_ is destroyed right after this body, but the grid and the model are child objects,
// deleted later by the base class. Without the detachment the grid would still hold a model whose
// connection is gone.
InventarioVIS::~InventarioVIS() {
    // The grid lets go of its rows before the connection closes.
    griglia_->setModel(nullptr);
}

// kChiave, kTipo and kCodice are not touched and keep the width they have; the other three lose
// any width the user dragged.
void InventarioVIS::attivata() {
    griglia_->setColumnWidth(kData, twip(2500));
    griglia_->setColumnWidth(kImporto, twip(2500));
    griglia_->setColumnWidth(kModello, twip(6500));
}

// Returns the reason to refuse the value, or an empty string when there is none. kChiave and
// kModello fall to the default and raise no objection here.
QString InventarioVIS::convalida(int colonna, const QVariant& valore) const {
    switch (colonna) {
        case kData:
            if (valore.isNull())
                return QStringLiteral(
                    "La data del movimento è obbligatoria: scrivere giorno, "
                    "mese e anno, ad esempio 15/12/2026.");
            break;
        case kTipo: {
            // The match is exact: "carico" or "Carico " is refused, and so is null, which reads as
            // an empty string.
            const QString tipo = valore.toString();
            if (tipo != QStringLiteral("Carico") && tipo != QStringLiteral("Scarico"))
                return QStringLiteral(
                    "Il tipo del movimento può essere soltanto \"Carico\" oppure "
                    "\"Scarico\".");
            break;
        }
        case kImporto:
            if (valore.isNull())
                return QStringLiteral(
                    "L'importo del movimento è obbligatorio: scrivere 0 se non "
                    "c'è un importo.");
            break;
        case kCodice:
            if (valore.isNull()) return QStringLiteral("Il codice del prodotto è obbligatorio.");
            break;
        default:
            break;
    }
    return {};
}

// Only key() is compared, so Delete counts with or without Shift or Ctrl. Returning true keeps the
// key from the grid, whatever the user answers.
bool InventarioVIS::eventFilter(QObject* oggetto, QEvent* evento) {
    if (oggetto == griglia_ && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Delete) {
        // A cell being edited has the keys itself; this is Delete on a row.
        eliminaRiga();
        return true;
    }
    return FinestraDati::eventFilter(oggetto, evento);
}

void InventarioVIS::eliminaRiga() {
    const int riga = griglia_->currentIndex().row();
    // With no current cell, as in an empty log, the index is invalid and its row is -1.
    if (riga < 0) return;
    const QString tipo = modello_->valore(riga, kTipo).toString();
    // The value is read as ISO text, such as 2026-12-15, and goes through a QDate so that Formato
    // can write it for the question.
    const QString giorno =
        Formato::data(QDate::fromString(modello_->valore(riga, kData).toString(), Qt::ISODate));
    const QString codice = Formato::codice(modello_->valore(riga, kCodice).toLongLong());
    if (messaggio(QStringLiteral("Eliminare il movimento \"%1\" del %2, prodotto %3?\r\n"
                                 "L'operazione non potrà essere annullata; la giacenza del "
                                 "prodotto non cambia.")
                      .arg(tipo, giorno, codice),
                  MsgIcon::Question, MsgButtons::YesNo, this) != MsgResult::Yes)
        return;
    modello_->removeRows(riga, 1);
}
