/*
 * Lets the user find a product by category, brand and destination and pick it from a grid. apri
 * shows the panel and loads the products unless some were loaded before; a change of filter or
 * order runs aggiorna, which packs the controls into a FiltriEtichette and has DatiEtichette
 * refill modello_. Grigliata follows each load to set the columns again. A picked row goes through
 * scegli, which hides the panel and emits scelto with the product's code. The filter values are
 * read once, in the constructor.
 */
#include "labels/RicercaEtichette.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "data/Etichette.h"
#include "data/ModelloFinestra.h"
#include "data/Prodotti.h"
#include "widgets/Allineamento.h"

namespace {

QComboBox* filtro(QWidget* parent, const QString& nome, const QString& caption,
                  const QStringList& valori) {
    auto* c = new QComboBox(parent);
    c->setObjectName(nome);
    c->setAccessibleName(caption);
    // Narrower than the longest value if need be: the panel fits a small window too.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(10);
    c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    c->addItem(QString());  // no value: no condition
    // Empty values are left out, so the blank entry above stays the only one.
    for (const QString& v : valori)
        if (!v.isEmpty()) c->addItem(v);
    return c;
}

}  // namespace

// archivio_ is a reference, so the connection must outlive the panel.
RicercaEtichette::RicercaEtichette(const Connessione& archivio, QWidget* parent)
    : QWidget(parent), archivio_(archivio) {
    setObjectName(QStringLiteral("RicercaEtichette"));
    setAutoFillBackground(true);

    const ListeProdotto liste = listeProdotto(archivio);
    categoria_ = filtro(this, QStringLiteral("FiltroCategoria"), QStringLiteral("CATEGORIA"),
                        liste.categorie);
    marca_ = filtro(this, QStringLiteral("FiltroMarca"), QStringLiteral("MARCA"), liste.marche);
    destinazione_ = filtro(this, QStringLiteral("FiltroDestinazione"),
                           QStringLiteral("DESTINAZIONE"), liste.destinazioni);
    perArticolo_ = new QRadioButton(QStringLiteral("Ordina per Articolo"), this);
    perArticolo_->setObjectName(QStringLiteral("OrdinaPerArticolo"));
    perArticolo_->setChecked(true);
    perCodice_ = new QRadioButton(QStringLiteral("Ordina per Codice"), this);
    perCodice_->setObjectName(QStringLiteral("OrdinaPerCodice"));
    inverso_ = new QCheckBox(QStringLiteral("Ordine inverso"), this);
    inverso_->setObjectName(QStringLiteral("OrdineInverso"));
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{perArticolo_, perCodice_, inverso_}) {
        b->setAccessibleName(b->text());
        // clicked and activated answer the user; setChecked or setCurrentIndex called from code
        // starts no search.
        connect(b, &QAbstractButton::clicked, this, &RicercaEtichette::aggiornaOSegnala);
    }
    for (QComboBox* c : {categoria_, marca_, destinazione_})
        connect(c, &QComboBox::activated, this, &RicercaEtichette::aggiornaOSegnala);

    chiudi_ = new QToolButton(this);
    chiudi_->setObjectName(QStringLiteral("ChiudiRicerca"));
    chiudi_->setText(QStringLiteral("x"));
    chiudi_->setToolTip(QStringLiteral("chiusura pagina di ricerca..."));
    chiudi_->setAccessibleName(chiudi_->toolTip());
    connect(chiudi_, &QToolButton::clicked, this, &QWidget::hide);

    modello_ = std::make_unique<ModelloFinestra>(archivio);
    griglia_ = new QTableView(this);
    griglia_->setObjectName(QStringLiteral("GrigliaProdotti"));
    griglia_->setAccessibleName(QStringLiteral("Prodotti trovati"));
    griglia_->setSelectionBehavior(QAbstractItemView::SelectRows);
    griglia_->setSelectionMode(QAbstractItemView::SingleSelection);
    griglia_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    griglia_->verticalHeader()->setDefaultSectionSize(griglia_->fontMetrics().height() + 6);
    griglia_->setModel(modello_.get());
    // Double-click or Enter on a row picks it.
    connect(griglia_, &QTableView::activated, this,
            [this](const QModelIndex& i) { scegli(i.row()); });

    auto* filtri = new QHBoxLayout;
    for (QComboBox* c : {categoria_, marca_, destinazione_}) {
        auto* colonna = new QVBoxLayout;
        auto* titolo = new QLabel(c->accessibleName(), this);
        titolo->setBuddy(c);
        colonna->addWidget(titolo);
        colonna->addWidget(c);
        colonna->addStretch(1);
        filtri->addLayout(colonna);
    }
    auto* ordine = new QVBoxLayout;
    ordine->setSpacing(0);
    for (QWidget* w : std::initializer_list<QWidget*>{perArticolo_, perCodice_, inverso_}) {
        w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        ordine->addWidget(w);
    }
    filtri->addLayout(ordine);
    filtri->addWidget(chiudi_, 0, Qt::AlignTop);

    auto* tutto = new QVBoxLayout(this);
    tutto->setContentsMargins(4, 4, 4, 4);
    tutto->addLayout(filtri);
    tutto->addWidget(griglia_, 1);
}

// The members are destroyed before QWidget deletes its children, so without this modello_ would go
// while griglia_ still showed it.
RicercaEtichette::~RicercaEtichette() {
    // The view lets go of the model before it goes.
    griglia_->setModel(nullptr);
}

void RicercaEtichette::apri(int altezzaGriglia) {
    // At least three rows high: with rows of 22 pixels a request for 40 becomes 66.
    griglia_->setFixedHeight(
        std::max(altezzaGriglia, griglia_->verticalHeader()->defaultSectionSize() * 3));
    // aperta_ is set only after the load returns, so a load that throws is tried again at the next
    // apri. Later openings keep the last results and filters.
    if (!aperta_) {
        DatiEtichette::apriTutti(*modello_);
        aperta_ = true;
    }
    Grigliata();
    show();
    raise();
}

void RicercaEtichette::aggiorna() {
    FiltriEtichette f;
    f.categoria = categoria_->currentText();
    f.marca = marca_->currentText();
    f.destinazione = destinazione_->currentText();
    f.perCodice = perCodice_->isChecked();
    f.inverso = inverso_->isChecked();
    DatiEtichette::apriFiltrati(*modello_, f);
    // An aggiorna before the first apri counts as the first load, so apri does not replace the
    // filtered products with the full list.
    aperta_ = true;
    // Pending events run here, so other slots, even another aggiorna, may come in before the
    // columns are set.
    QCoreApplication::processEvents();
    Grigliata();
}

// The way in for the controls' signals: the Errore is caught here because an exception must not
// travel through Qt's signal delivery.
void RicercaEtichette::aggiornaOSegnala() {
    try {
        aggiorna();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
}

void RicercaEtichette::Grigliata() {
    // Positions in the stored order of the product fields, code first; widths in twips.
    struct Colonna {
        int posizione;
        int twip;  // 0: the grid's default width
        bool nascosta;
        bool centrata;
    };
    // Position 4 has no entry and keeps whatever the view gives it. {3, 2000, false, false} means
    // column index 2, shown, twip(2000) wide, not centred.
    static constexpr Colonna kColonne[] = {
        {1, 600, false, true},  {2, 0, true, false},     {3, 2000, false, false},
        {5, 1000, false, true}, {6, 1000, false, false}, {7, 0, true, false},
        {8, 0, true, false},    {9, 0, true, false},     {10, 700, false, true},
        {11, 0, false, true},   {12, 0, false, true},    {13, 0, false, true},
        {14, 0, false, true},   {15, 0, false, true},
    };
    // One delegate serves the centred columns. It is a child of the grid, found again on later
    // calls, since the view does not own its delegates and a new one each time would pile up.
    auto* centrato = griglia_->findChild<Allineamento*>();
    if (!centrato) centrato = new Allineamento(Qt::AlignCenter, griglia_);
    for (const Colonna& c : kColonne) {
        const int i = c.posizione - 1;
        if (i >= modello_->columnCount()) continue;
        griglia_->setColumnHidden(i, c.nascosta);
        if (c.twip > 0) griglia_->setColumnWidth(i, twip(c.twip));
        griglia_->setItemDelegateForColumn(i, c.centrata ? centrato : nullptr);
    }
}

void RicercaEtichette::scegli(int riga) {
    if (riga < 0) return;
    const qint64 codice = modello_->valore(riga, 0).toLongLong();  // column 1: the code
    // The code is read and the panel hidden before the signal, so receivers find the panel already
    // out of the way.
    hide();
    emit scelto(codice);
}
