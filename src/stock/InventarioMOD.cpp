/*
 * Shows what is left and what has been sold of one supplier's collection for a given year,
 * optionally narrowed to a season, with totals and the share sold. Both grids read through models
 * on one connection, which must outlive their results. The year box and the supplier code box are
 * read-only but double as state: the query reads its values back from their text. Choosing a
 * supplier or pressing the button leads to the same routine, which clears everything, fills the
 * stock side first and then the sales side, because the pieces bought and the percentage need both
 * counts.
 */
#include "stock/InventarioMOD.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Formato.h"
#include "core/Interaction.h"
#include "data/Campionario.h"
#include "data/Istantanea.h"
#include "widgets/Allineamento.h"

namespace {

// The label is a child of parent at first; the layout it is added to decides its place.
QLabel* titolo(const QString& testo, QWidget* parent) {
    auto* l = new QLabel(testo, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The view does not own its model, so the caller keeps the model alive. Rows cannot be edited and
// are selected whole. The vertical header is hidden but still sets the row height, here the font
// height plus 6 pixels.
QTableView* griglia(const QString& nome, const QString& caption, ModelloGriglia* modello,
                    QWidget* parent) {
    auto* g = new QTableView(parent);
    g->setObjectName(nome);
    g->setAccessibleName(caption);
    g->setModel(modello);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setAlternatingRowColors(true);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->verticalHeader()->hide();
    return g;
}

// Both grids have five columns of 1800, 5800, 1800, 1800 and 1800 twips.
void larghezze(QTableView* g) {
    // The widths are kept in twips and converted by twip() when applied. Both queries must go on
    // returning five columns in this order for the wide second one to fall on the product.
    const int twips[] = {1800, 5800, 1800, 1800, 1800};
    for (int i = 0; i < 5; ++i) g->setColumnWidth(i, twip(twips[i]));
}

// Names go to columns by position, so the list must follow the column order of the query.
void intestazioni(ModelloGriglia* m, const QStringList& nomi) {
    for (int i = 0; i < nomi.size(); ++i) m->setHeaderData(i, Qt::Horizontal, nomi.at(i));
}

}  // namespace

// The order matters: the models need the open connection, the controls need the models, and the
// lists need both the combo boxes and the connection.
InventarioMOD::InventarioMOD(QWidget* parent)
    : FinestraDati(QStringLiteral("InventarioMOD"),
                   QStringLiteral("Visualizza Acquista Campionario"), parent) {
    archivio_ = std::make_unique<Connessione>(Archivio());
    prodotti_ = new ModelloGriglia(*archivio_, this);
    vendite_ = new ModelloGriglia(*archivio_, this);
    creaControlli();
    caricaListe();
    anno_->setText(QString::number(Orologio::oggi().year()));
}

// The models are children of the window, and Qt deletes children only after the members of this
// class, the connection among them, are gone. Clearing here is what lets go of the results in
// time.
InventarioMOD::~InventarioMOD() {
    // The grids' results go before their connection.
    prodotti_->clear();
    vendite_->clear();
}

// Makes a read-only box for a total. The caption is stored as the accessible name, and
// creaControlli reads it back for the visible label, so changing it here changes both.
QLineEdit* InventarioMOD::risultato(const QString& nome, const QString& caption,
                                    const QString& tip) {
    auto* e = new QLineEdit(this);
    e->setObjectName(nome);
    e->setAccessibleName(caption);
    if (!tip.isEmpty()) e->setToolTip(tip);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMinimumWidth(130);
    return e;
}

void InventarioMOD::creaControlli() {
    fornitore_ = new QComboBox(this);
    fornitore_->setObjectName(QStringLiteral("Fornitore"));
    fornitore_->setAccessibleName(QStringLiteral("FORNITORE"));
    fornitore_->setMinimumWidth(280);
    codiceFornitore_ = new QLineEdit(this);
    codiceFornitore_->setObjectName(QStringLiteral("CodiceFornitore"));
    codiceFornitore_->setToolTip(QStringLiteral("Codice del fornitore"));
    codiceFornitore_->setAccessibleName(codiceFornitore_->toolTip());
    codiceFornitore_->setReadOnly(true);
    codiceFornitore_->setFixedWidth(70);
    codiceFornitore_->setAlignment(Qt::AlignCenter);

    stagione_ = new QComboBox(this);
    stagione_->setObjectName(QStringLiteral("Stagione"));
    stagione_->setAccessibleName(QStringLiteral("STAGIONE (facoltativa)"));
    stagione_->setMinimumWidth(200);

    anno_ = new QLineEdit(this);
    anno_->setObjectName(QStringLiteral("AnnoCampionario"));
    anno_->setAccessibleName(QStringLiteral("Anno Campionario"));
    anno_->setReadOnly(true);  // changed only with the spin button
    anno_->setAlignment(Qt::AlignCenter);
    QFont grande = anno_->font();
    grande.setPointSize(grande.pointSize() + 10);
    grande.setBold(true);
    anno_->setFont(grande);
    // Measured with the enlarged font, so it has to follow setFont: room for five digits plus 16
    // pixels.
    anno_->setFixedWidth(anno_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    // Each arrow is half the height of the year box, so that the two stacked match it; the box
    // must already have its final font when this runs.
    const auto freccia = [this](const QString& nome, Qt::ArrowType verso, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(nome);
        b->setArrowType(verso);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        // Holding the button down keeps stepping through the years.
        b->setAutoRepeat(true);
        b->setFixedHeight(anno_->sizeHint().height() / 2);
        return b;
    };
    annoSu_ =
        freccia(QStringLiteral("AnnoSuccessivo"), Qt::UpArrow, QStringLiteral("Anno successivo"));
    annoGiu_ =
        freccia(QStringLiteral("AnnoPrecedente"), Qt::DownArrow, QStringLiteral("Anno precedente"));
    connect(annoSu_, &QToolButton::clicked, this, [this] { cambiaAnno(1); });
    connect(annoGiu_, &QToolButton::clicked, this, [this] { cambiaAnno(-1); });

    visualizza_ = new QPushButton(QStringLiteral("Visualizza..."), this);
    visualizza_->setObjectName(QStringLiteral("Visualizza"));
    visualizza_->setAccessibleName(visualizza_->text());
    connect(visualizza_, &QPushButton::clicked, this, &InventarioMOD::Visualizza);

    totPA_ = risultato(QStringLiteral("TotPA"), QStringLiteral("Tot. P.A."),
                       QStringLiteral("totale prezzo acquisto"));
    acquistati_ =
        risultato(QStringLiteral("PezziAcquistati"), QStringLiteral("N. pezzi acquistati"), {});
    rimanenti_ =
        risultato(QStringLiteral("PezziRimanenti"), QStringLiteral("N. pezzi rimanenti"), {});
    totPV_ = risultato(QStringLiteral("TotPV"), QStringLiteral("Tot. P.V."),
                       QStringLiteral("totale prezzo vendita"));
    venduti_ = risultato(QStringLiteral("PezziVenduti"), QStringLiteral("N. pezzi venduti"), {});

    percentuale_ = new QLabel(this);
    percentuale_->setObjectName(QStringLiteral("Percentuale"));
    percentuale_->setAccessibleName(QStringLiteral("Percentuale venduta"));
    percentuale_->setFrameStyle(QFrame::Box | QFrame::Plain);
    percentuale_->setLineWidth(2);
    percentuale_->setAlignment(Qt::AlignCenter);
    percentuale_->setMinimumSize(260, 70);
    QFont enorme = percentuale_->font();
    enorme.setPointSize(enorme.pointSize() + 14);
    enorme.setBold(true);
    percentuale_->setFont(enorme);

    grigliaProdotti_ =
        griglia(QStringLiteral("GrigliaProdotti"),
                QStringLiteral("PRODOTTI CARICATI GIACENTI IN MAGAZZINO"), prodotti_, this);
    grigliaVendite_ = griglia(QStringLiteral("GrigliaVendite"),
                              QStringLiteral("PRODOTTI SCARICATI/VENDUTI"), vendite_, this);
    // Amounts and counts line up on the right, as in a ledger.
    auto* destra = new Allineamento(Qt::AlignRight | Qt::AlignVCenter, this);
    // In the stock grid these are the purchase price and the pieces. In the sales grid column 3 is
    // a date, so only column 4 gets the delegate. The views do not own a delegate; the window
    // does.
    for (int colonna : {3, 4}) grigliaProdotti_->setItemDelegateForColumn(colonna, destra);
    grigliaVendite_->setItemDelegateForColumn(4, destra);

    // A new supplier is queried at once, while a new season or year waits for the button. The
    // focus returns to the list so that the keyboard can go on to the next supplier.
    connect(fornitore_, &QComboBox::currentIndexChanged, this, [this] {
        selezionaFornitore();
        Visualizza();
        fornitore_->setFocus();
    });

    // Selection.
    auto* scelta = new QGroupBox(this);
    auto* sceltaLayout = new QGridLayout(scelta);
    sceltaLayout->addWidget(titolo(QStringLiteral("FORNITORE"), this), 0, 0);
    auto* rigaFornitore = new QHBoxLayout;
    rigaFornitore->addWidget(fornitore_, 1);
    rigaFornitore->addWidget(codiceFornitore_);
    sceltaLayout->addLayout(rigaFornitore, 1, 0);
    sceltaLayout->addWidget(titolo(QStringLiteral("STAGIONE (facoltativa)"), this), 0, 1);
    sceltaLayout->addWidget(stagione_, 1, 1);
    sceltaLayout->addWidget(titolo(QStringLiteral("Anno Campionario"), this), 0, 2);
    auto* rigaAnno = new QHBoxLayout;
    rigaAnno->setSpacing(0);
    rigaAnno->addWidget(anno_);
    auto* frecce = new QVBoxLayout;
    frecce->setSpacing(0);
    frecce->addWidget(annoSu_);
    frecce->addWidget(annoGiu_);
    rigaAnno->addLayout(frecce);
    sceltaLayout->addLayout(rigaAnno, 1, 2);
    sceltaLayout->addWidget(visualizza_, 1, 3, Qt::AlignBottom);
    sceltaLayout->setColumnStretch(4, 1);

    // Results.
    auto* totali = new QGridLayout;
    // Each logical column takes two grid columns, label then box: colonna 1 lands in grid columns
    // 2 and 3. The percentage therefore starts at column 4 and spans the three rows.
    const auto voce = [this, totali](int riga, int colonna, QLineEdit* e) {
        auto* l = new QLabel(e->accessibleName(), this);
        l->setBuddy(e);
        if (!e->toolTip().isEmpty()) l->setToolTip(e->toolTip());
        totali->addWidget(l, riga, colonna * 2);
        totali->addWidget(e, riga, colonna * 2 + 1);
    };
    voce(0, 0, totPA_);
    voce(1, 0, acquistati_);
    voce(2, 0, rimanenti_);
    voce(0, 1, totPV_);
    voce(1, 1, venduti_);
    totali->addWidget(percentuale_, 0, 4, 3, 1);
    totali->setColumnStretch(5, 1);

    corpo()->addWidget(scelta);
    corpo()->addLayout(totali);
    corpo()->addWidget(titolo(QStringLiteral("PRODOTTI CARICATI GIACENTI IN MAGAZZINO"), this));
    corpo()->addWidget(grigliaProdotti_, 1);
    corpo()->addWidget(titolo(QStringLiteral("PRODOTTI SCARICATI/VENDUTI"), this));
    corpo()->addWidget(grigliaVendite_, 1);
}

void InventarioMOD::caricaListe() {
    {
        // Filling an empty combo box selects its first entry and would emit currentIndexChanged,
        // running a query while the window is still being built. Going back to -1 leaves no
        // supplier chosen, so picking even the first one counts as a change.
        const QSignalBlocker zitto(fornitore_);
        fornitore_->addItems(cognomiFornitori(*archivio_));
        fornitore_->setCurrentIndex(-1);
    }
    stagione_->addItem(QString());  // no season: the whole collection
    stagione_->addItems(stagioniCampionario(*archivio_));
}

// On each activation the year goes back to the current one, whatever the arrows had set, and the
// supplier code is read again. The results on screen are not queried again.
void InventarioMOD::attivata() {
    anno_->setText(QString::number(Orologio::oggi().year()));
    try {
        selezionaFornitore();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
}

// Brings the code box in line with the supplier chosen. Visualizza takes its key from that box, so
// this must run before the queries. When no code is found the box is emptied.
void InventarioMOD::selezionaFornitore() {
    // Suppliers that share a surname: the first one.
    const std::optional<qint64> codice = codiceFornitore(*archivio_, fornitore_->currentText());
    codiceFornitore_->setText(codice ? QString::number(*codice) : QString());
}

// The box itself holds the year: 2024 with passo -1 becomes 2023. Nothing is queried here.
void InventarioMOD::cambiaAnno(int passo) {
    anno_->setText(QString::number(anno_->text().toInt() + passo));
}

// Needed before each query, because Visualizza writes the totals only when rows come back; without
// it the figures of the previous supplier would remain.
void InventarioMOD::svuotaRisultati() {
    for (QLineEdit* e : {totPA_, acquistati_, rimanenti_, totPV_, venduti_}) e->clear();
    percentuale_->clear();
    prodotti_->clear();
    vendite_->clear();
}

void InventarioMOD::Visualizza() {
    // The grids stay hidden until both are filled. With no supplier, or after an Errore, the show
    // calls at the end are not reached and they remain hidden.
    grigliaProdotti_->hide();
    grigliaVendite_->hide();
    if (fornitore_->currentText().isEmpty()) {
        messaggio(QStringLiteral("Il campo FORNITORE è obbligatorio. Impossibile continuare."),
                  MsgIcon::Exclamation, MsgButtons::Ok, this);
        return;
    }
    try {
        svuotaRisultati();
        // Lets the emptied window repaint before the queries block it. User input is held back, so
        // a click cannot start this routine again halfway through.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

        selezionaFornitore();
        const QString anno = anno_->text();
        // An empty code box converts to 0.
        const qint64 fornitore = codiceFornitore_->text().toLongLong();
        const QString stagione = stagione_->currentText();
        prodottiDelCampionario(*prodotti_, anno, fornitore, stagione);
        prodotti_->formatoColonna(0, FormatoCampo::Codice);
        prodotti_->formatoColonna(3, FormatoCampo::Euro);
        intestazioni(prodotti_,
                     {QStringLiteral("Codice"), QStringLiteral("Prodotto"), QStringLiteral("Marca"),
                      QStringLiteral("Prezzo acquisto"), QStringLiteral("Pezzi")});
        // Declared outside the block because the sales part adds it to the pieces sold; it stays 0
        // when nothing is in stock.
        qint64 rimanenti = 0;
        if (prodotti_->rowCount() > 0) {
            Denaro totaleAcquisto;
            for (int i = 0; i < prodotti_->rowCount(); ++i) {
                const qint64 pezzi = prodotti_->valore(i, 4).toLongLong();
                // Column 3 is the price of one piece in raw units, so it is multiplied by the
                // pieces: 3 at 10 euros and 2 at 5 euros give 40 euros and 5 pieces left.
                totaleAcquisto += Denaro::daGrezzo(prodotti_->valore(i, 3).toLongLong()) * pezzi;
                rimanenti += pezzi;
            }
            totPA_->setText(QStringLiteral("€ ") + Formato::euro(totaleAcquisto));
            rimanenti_->setText(QString::number(rimanenti));
            larghezze(grigliaProdotti_);
        }

        venditeDelCampionario(*vendite_, anno, fornitore, stagione);
        vendite_->formatoColonna(0, FormatoCampo::Codice);
        vendite_->formatoColonna(3, FormatoCampo::Data);
        vendite_->formatoColonna(4, FormatoCampo::Euro);
        intestazioni(vendite_,
                     {QStringLiteral("Codice"), QStringLiteral("Prodotto"), QStringLiteral("Marca"),
                      QStringLiteral("Data"), QStringLiteral("Importo")});
        // Each sales row counts as one piece, so the row count is the number sold and the amounts
        // are summed without a multiplier.
        const qint64 venduti = vendite_->rowCount();
        if (venduti > 0) {
            Denaro totaleVendita;
            for (int i = 0; i < venduti; ++i)
                totaleVendita += Denaro::daGrezzo(vendite_->valore(i, 4).toLongLong());
            totPV_->setText(QStringLiteral("€ ") + Formato::euro(totaleVendita));
            venduti_->setText(QString::number(venduti));
            // Pieces bought are derived, not read: 2 sold and 1 left make 3. The percentage below
            // multiplies by 100 before dividing, since 2 / 3 in whole numbers would already be 0.
            const qint64 acquistati = venduti + rimanenti;
            acquistati_->setText(QString::number(acquistati));
            larghezze(grigliaVendite_);
            // The whole part: 2 sold of 3 is 66, not 67.
            if (acquistati != 0)
                percentuale_->setText(QString::number(venduti * 100 / acquistati) +
                                      QStringLiteral(" % venduti"));
        }
        grigliaProdotti_->show();
        grigliaVendite_->show();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
}
