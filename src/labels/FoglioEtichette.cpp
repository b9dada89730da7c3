/*
 * Keeps the label texts as a list of sheets, each a flat list of cells in printing order, and
 * shows one sheet at a time in list widgets, one per column. A change goes into fogli_ first and
 * is then copied to the items, and the cell getters answer from fogli_. The bar is refreshed
 * whenever the sheet shown or the number of sheets may have changed. While silenzio_ is set, moves
 * made by code redraw as usual but are not announced as the user's.
 */
#include "labels/FoglioEtichette.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
QStringList foglioVuoto() {
    return QStringList(FoglioEtichette::kCelle, FoglioEtichette::vuota());
}

// Cells count row by row: column 2 of row 3 is 3 * 4 + 2 = 14. The way back, used wherever an item
// is looked up, is 14 % 4 = 2 for the column and 14 / 4 = 3 for the row.
int numeroCella(int colonna, int riga) {
    return riga * FoglioEtichette::kColonne + colonna;
}
}  // namespace

FoglioEtichette::FoglioEtichette(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FoglioEtichette"));
    // There is at least one sheet from here on: corrente_ indexes the list unchecked, and the
    // clamp in mostraFoglio needs an upper bound of 0 or more.
    fogli_ << foglioVuoto();

    auto* esterno = new QVBoxLayout(this);
    esterno->setContentsMargins(0, 0, 0, 0);
    esterno->setSpacing(4);

    // Which sheet is shown, and the first free cell of the paper in the printer.
    auto* barra = new QHBoxLayout;
    barra->setContentsMargins(0, 0, 0, 0);
    const auto freccia = [this](const char* nome, Qt::ArrowType verso, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setArrowType(verso);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        return b;
    };
    precedente_ = freccia("FoglioPrecedente", Qt::LeftArrow, QStringLiteral("Foglio precedente"));
    successivo_ = freccia("FoglioSuccessivo", Qt::RightArrow, QStringLiteral("Foglio successivo"));
    // corrente_ is read at the time of the click, and mostraFoglio clamps the result.
    connect(precedente_, &QToolButton::clicked, this, [this] { mostraFoglio(corrente_ - 1); });
    connect(successivo_, &QToolButton::clicked, this, [this] { mostraFoglio(corrente_ + 1); });
    numero_ = new QLabel(this);
    numero_->setObjectName(QStringLiteral("NumeroFoglio"));
    numero_->setAccessibleName(QStringLiteral("Foglio"));
    auto* testoLibera = new QLabel(QStringLiteral("Prima etichetta libera:"), this);
    primaLibera_ = new QSpinBox(this);
    primaLibera_->setObjectName(QStringLiteral("PrimaEtichettaLibera"));
    primaLibera_->setAccessibleName(testoLibera->text());
    // Set before valueChanged is connected: it moves the spin box from its initial 0 to 1, and the
    // handler would reach for columns that do not exist yet.
    primaLibera_->setRange(1, kCelle);
    primaLibera_->setToolTip(
        QStringLiteral("La prima etichetta ancora libera del foglio nella stampante, contando per "
                       "righe da sinistra: le etichette dei pezzi caricati cominciano da lì. "
                       "Dopo ogni stampa diventa quella che segue l'ultima stampata."));
    testoLibera->setBuddy(primaLibera_);
    // The cells are marked again even when silenzio_ is set, because impostaPrimaLibera relies on
    // this handler for the redraw; only the signal is held back.
    connect(primaLibera_, &QSpinBox::valueChanged, this, [this](int cella) {
        for (int n = 0; n < kCelle; ++n) segnaUsata(n);
        if (!silenzio_) emit primaLiberaCambiata(cella);
    });
    barra->addWidget(precedente_);
    barra->addWidget(numero_);
    barra->addWidget(successivo_);
    barra->addStretch(1);
    barra->addWidget(testoLibera);
    barra->addWidget(primaLibera_);
    esterno->addLayout(barra);

    auto* griglia = new QGridLayout;
    griglia->setContentsMargins(0, 0, 0, 0);
    griglia->setHorizontalSpacing(4);
    griglia->setVerticalSpacing(0);
    esterno->addLayout(griglia);

    QFont carattere(QStringLiteral("Courier New"));
    carattere.setStyleHint(QFont::Monospace);
    // One height serves the items, the fixed height of the lists and the row marks, so that they
    // stay level with each other.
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
        // Room for exactly all the rows plus the frame above and below: the scroll bars are off,
        // so a row that did not fit would be out of sight.
        l->setFixedHeight(kRighe * altezzaRiga + 2 * l->frameWidth());
        l->setMinimumWidth(QFontMetrics(carattere).horizontalAdvance(QStringLiteral("0012345,00")) +
                           16);
        // Keys reach the list itself but mouse presses reach its viewport, so eventFilter has to
        // watch both.
        l->installEventFilter(this);
        l->viewport()->installEventFilter(this);
        griglia->addWidget(titolo, 0, c);
        griglia->addWidget(l, 1, c);

        // The row is -1 when the column has no current cell, which is not announced. The flag is
        // set even in silence; the next mouse press clears it.
        connect(l, &QListWidget::currentRowChanged, this, [this, c](int riga) {
            selezioneCambiata_ = true;
            if (!silenzio_ && riga >= 0) emit cellaSelezionata(c, riga);
        });
        // A press on the cell already current does not fire currentRowChanged, so it is announced
        // here. When the press did move the selection, the handler above has already spoken and
        // the flag prevents a second signal.
        connect(l, &QListWidget::itemPressed, this, [this, c, l](QListWidgetItem* voce) {
            if (!selezioneCambiata_) emit cellaSelezionata(c, l->row(voce));
        });
        connect(l, &QListWidget::itemDoubleClicked, this,
                [this, c, l](QListWidgetItem* voce) { emit doppioClick(c, l->row(voce)); });
    }

    // The row marks beside the fourth column, one per cell.
    auto* segni = new QWidget(this);
    auto* colonnaSegni = new QVBoxLayout(segni);
    // The top margin equals the frame of the lists, which puts the first mark level with the first
    // row.
    colonnaSegni->setContentsMargins(0, colonne_[0]->frameWidth(), 0, 0);
    colonnaSegni->setSpacing(0);
    for (int r = 0; r < kRighe; ++r) {
        auto* segno = new QLabel(QStringLiteral("<--") + QString::number(r + 1), segni);
        segno->setFixedHeight(altezzaRiga);
        colonnaSegni->addWidget(segno);
    }
    colonnaSegni->addStretch(1);
    griglia->addWidget(segni, 1, kColonne, Qt::AlignTop);
    aggiornaBarra();
}

QString FoglioEtichette::cella(int colonna, int riga) const {
    return fogli_[corrente_][numeroCella(colonna, riga)];
}

QString FoglioEtichette::cellaDi(int foglio, int numero) const {
    return fogli_[foglio][numero];
}

// The item's text must be set before segnaUsata, which reads it: a label written on a used place
// loses the grey at once, and "------" put back there regains it.
void FoglioEtichette::impostaCella(int colonna, int riga, const QString& testo) {
    const int n = numeroCella(colonna, riga);
    fogli_[corrente_][n] = testo;
    colonne_[colonna]->item(riga)->setText(testo);
    segnaUsata(n);
    emit cambiato();
}

// The first free cell and the selection of each column stay as they were.
void FoglioEtichette::svuota() {
    fogli_ = {foglioVuoto()};
    corrente_ = 0;
    aggiornaFoglio();
    emit cambiato();
}

// setCurrentRow emits its signal before it returns, so raising the flag around the call is enough.
void FoglioEtichette::seleziona(int colonna, int riga) {
    silenzio_ = true;
    colonne_[colonna]->setCurrentRow(riga);
    silenzio_ = false;
}

int FoglioEtichette::selezionata(int colonna) const {
    return colonne_[colonna]->currentRow();
}

void FoglioEtichette::mostraFoglio(int foglio) {
    foglio = std::clamp(foglio, 0, fogli() - 1);
    if (foglio == corrente_) return;
    corrente_ = foglio;
    aggiornaFoglio();
}

// Anything other than "------" counts as a label, an empty text included.
bool FoglioEtichette::conEtichette(int foglio) const {
    return std::any_of(fogli_[foglio].cbegin(), fogli_[foglio].cend(),
                       [](const QString& c) { return c != vuota(); });
}

int FoglioEtichette::primaLibera() const {
    return primaLibera_->value();
}

// The spin box brings the value into its range, so 0 becomes 1 and 50 becomes 44.
void FoglioEtichette::impostaPrimaLibera(int cella) {
    silenzio_ = true;
    primaLibera_->setValue(cella);
    silenzio_ = false;
}

int FoglioEtichette::colloca(const QStringList& testi) {
    if (testi.isEmpty()) return corrente_;
    // Counted over all the sheets in a row: never before a label already placed, so the
    // labels keep the order they came in and none is written over.
    qsizetype dopo = primaLibera() - 1;
    // dopo becomes the index just after the last label. With first free cell 10 it starts at 9; a
    // label in cell index 3 of the second sheet raises it to 44 + 3 + 1 = 48. Gaps before that
    // label are not filled.
    for (qsizetype f = 0; f < fogli_.size(); ++f)
        for (int n = 0; n < kCelle; ++n)
            if (fogli_[f][n] != vuota()) dopo = std::max(dopo, f * kCelle + n + 1);
    // Taken before the loop moves dopo. It may name a sheet not there yet, as 44 / 44 = 1 after
    // one full sheet; the loop runs at least once and adds it before corrente_ points to it.
    const int primoFoglio = static_cast<int>(dopo / kCelle);
    for (const QString& testo : testi) {
        while (dopo / kCelle >= fogli_.size()) fogli_ << foglioVuoto();
        fogli_[dopo / kCelle][dopo % kCelle] = testo;
        ++dopo;
    }
    corrente_ = primoFoglio;
    aggiornaFoglio();
    emit cambiato();
    // dopo is one past the last text: if that went to index 87, dopo is 88 and would give sheet 2
    // instead of 1.
    return static_cast<int>((dopo - 1) / kCelle);
}

void FoglioEtichette::aggiornaFoglio() {
    for (int n = 0; n < kCelle; ++n) {
        colonne_[n % kColonne]->item(n / kColonne)->setText(fogli_[corrente_][n]);
        segnaUsata(n);
    }
    aggiornaBarra();
}

void FoglioEtichette::aggiornaBarra() {
    numero_->setText(QStringLiteral("Foglio %1 di %2").arg(corrente_ + 1).arg(fogli()));
    // More than one sheet must be seen at a glance: none of their labels may be forgotten.
    QFont f = numero_->font();
    f.setBold(fogli() > 1);
    numero_->setFont(f);
    precedente_->setEnabled(corrente_ > 0);
    successivo_->setEnabled(corrente_ + 1 < fogli());
}

void FoglioEtichette::segnaUsata(int numero) {
    QListWidgetItem* voce = colonne_[numero % kColonne]->item(numero / kColonne);
    // Only the first sheet goes onto the partly used paper. With first free cell 10, indexes 0 to
    // 8 are marked, unless a label was written there.
    const bool usata = corrente_ == 0 && numero < primaLibera() - 1 && voce->text() == vuota();
    if (usata) {
        voce->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
        voce->setBackground(palette().brush(QPalette::Window));
        voce->setToolTip(QStringLiteral("Etichetta già usata sul foglio"));
    } else {
        // Empty values remove the item's own colours, so that it follows the view's palette again.
        voce->setData(Qt::ForegroundRole, {});
        voce->setData(Qt::BackgroundRole, {});
        voce->setToolTip({});
    }
}

bool FoglioEtichette::eventFilter(QObject* oggetto, QEvent* evento) {
    if (evento->type() == QEvent::MouseButtonPress) {
        selezioneCambiata_ = false;  // the view moves the selection after this
        return false;
    }
    if (evento->type() != QEvent::KeyPress) return false;
    const int tasto = static_cast<QKeyEvent*>(evento)->key();
    if (tasto != Qt::Key_Return && tasto != Qt::Key_Enter) return false;
    for (int c = 0; c < kColonne; ++c) {
        // The viewport matches no column, and without a current cell the key goes on to the list
        // as usual. A handled Enter stops here.
        if (oggetto == colonne_[c] && colonne_[c]->currentRow() >= 0) {
            emit invio(c, colonne_[c]->currentRow());
            return true;
        }
    }
    return false;
}
