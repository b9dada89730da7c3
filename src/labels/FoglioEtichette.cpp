/*
 * Builds the label sheet as four lists side by side and turns their mouse and keyboard events into
 * signals carrying a column and a row. The cell texts live only in the list items, so reading or
 * writing a cell goes straight to them. A click runs in a fixed order: the event filter clears a
 * flag, the list moves its selection and sets the flag, and the press handler announces the cell
 * only if the flag is still clear.
 */
#include "labels/FoglioEtichette.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

FoglioEtichette::FoglioEtichette(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FoglioEtichette"));
    auto* griglia = new QGridLayout(this);
    griglia->setContentsMargins(0, 0, 0, 0);
    griglia->setHorizontalSpacing(4);
    griglia->setVerticalSpacing(0);

    QFont carattere(QStringLiteral("Courier New"));
    carattere.setStyleHint(QFont::Monospace);
    const int altezzaRiga = QFontMetrics(carattere).height() + 6;

    for (int c = 0; c < kColonne; ++c) {
        const QString numero = QString::number(c + 1);
        auto* titolo = new QLabel(numero, this);
        titolo->setAlignment(Qt::AlignCenter);
        auto* l = new QListWidget(this);
        colonne_[c] = l;
        l->setObjectName(QStringLiteral("Colonna") + numero);
        l->setAccessibleName(numero);
        titolo->setBuddy(l);
        l->setFont(carattere);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setEditTriggers(QAbstractItemView::NoEditTriggers);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->setUniformItemSizes(true);
        for (int r = 0; r < kRighe; ++r) {
            auto* voce = new QListWidgetItem(vuota(), l);
            voce->setTextAlignment(Qt::AlignCenter);
            voce->setSizeHint(QSize(0, altezzaRiga));
        }
        // Room for all eleven rows and the frame, since the scroll bars are off: a font 15 pixels
        // high gives rows of 21 and a list of 231 plus its frame.
        l->setFixedHeight(kRighe * altezzaRiga + 2 * l->frameWidth());
        l->setMinimumWidth(QFontMetrics(carattere).horizontalAdvance(QStringLiteral("0012345,00")) +
                           16);
        // Key presses reach the list itself but mouse presses reach its viewport, so the filter is
        // needed on both.
        l->installEventFilter(this);
        l->viewport()->installEventFilter(this);
        griglia->addWidget(titolo, 0, c);
        griglia->addWidget(l, 1, c);

        connect(l, &QListWidget::currentRowChanged, this, [this, c](int riga) {
            selezioneCambiata_ = true;
            if (!silenzio_ && riga >= 0) emit cellaSelezionata(c, riga);
        });
        // Clicking the cell already selected changes no row, so currentRowChanged stays quiet and
        // this announces it; after a real change the flag prevents a second signal.
        connect(l, &QListWidget::itemPressed, this, [this, c, l](QListWidgetItem* voce) {
            if (!selezioneCambiata_) emit cellaSelezionata(c, l->row(voce));
        });
        connect(l, &QListWidget::itemDoubleClicked, this,
                [this, c, l](QListWidgetItem* voce) { emit doppioClick(c, l->row(voce)); });
    }

    // The row marks beside the fourth column, one per cell.
    auto* segni = new QWidget(this);
    // The top margin matches the list's frame and each mark is as tall as a row, which keeps the
    // marks level with the cells.
    auto* colonnaSegni = new QVBoxLayout(segni);
    colonnaSegni->setContentsMargins(0, colonne_[0]->frameWidth(), 0, 0);
    colonnaSegni->setSpacing(0);
    for (int r = 0; r < kRighe; ++r) {
        auto* segno = new QLabel(QStringLiteral("<--") + QString::number(r + 1), segni);
        segno->setFixedHeight(altezzaRiga);
        colonnaSegni->addWidget(segno);
    }
    colonnaSegni->addStretch(1);
    griglia->addWidget(segni, 1, kColonne, Qt::AlignTop);
}

// Indexes count from zero, colonna 0 to 3 and riga 0 to 10, and the caller must stay within them.
QString FoglioEtichette::cella(int colonna, int riga) const {
    return colonne_[colonna]->item(riga)->text();
}

void FoglioEtichette::impostaCella(int colonna, int riga, const QString& testo) {
    colonne_[colonna]->item(riga)->setText(testo);
}

void FoglioEtichette::svuota() {
    for (int c = 0; c < kColonne; ++c)
        for (int r = 0; r < kRighe; ++r) impostaCella(c, r, vuota());
}

// The list signals the change inside setCurrentRow, so silenzio_ has to be up only during that
// call.
void FoglioEtichette::seleziona(int colonna, int riga) {
    silenzio_ = true;
    colonne_[colonna]->setCurrentRow(riga);
    silenzio_ = false;
}

int FoglioEtichette::selezionata(int colonna) const {
    return colonne_[colonna]->currentRow();
}

// Swallows only Enter on a list with a selected row; other events go on to the list.
bool FoglioEtichette::eventFilter(QObject* oggetto, QEvent* evento) {
    if (evento->type() == QEvent::MouseButtonPress) {
        selezioneCambiata_ = false;  // the view moves the selection after this
        return false;
    }
    if (evento->type() != QEvent::KeyPress) return false;
    const int tasto = static_cast<QKeyEvent*>(evento)->key();
    if (tasto != Qt::Key_Return && tasto != Qt::Key_Enter) return false;
    for (int c = 0; c < kColonne; ++c) {
        if (oggetto == colonne_[c] && colonne_[c]->currentRow() >= 0) {
            emit invio(c, colonne_[c]->currentRow());
            return true;
        }
    }
    return false;
}
