/*
 * A dialog that turns one stored product into a series, one new product for each size and colour
 * given at least one piece. Ticks in the two lists rebuild a grid of spin boxes, and each box
 * writes its count to pezzi_, so counts survive a rebuild. The summary and the final command both
 * read the grid through celle(), so what is announced is what gets created. Crea() checks the
 * request, writes through Serie and fills codici_ and etichette_ before accepting. The caller
 * reads those two lists after exec() returns Accepted.
 */
#include "catalogue/CreaSerie.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Formato.h"
#include "core/Impostazioni.h"
#include "core/Interaction.h"
#include "data/Connessione.h"
#include "data/Fornitori.h"
#include "data/Prodotti.h"

namespace {

// Key of one combination in pezzi_. The control character between the parts keeps pairs apart that
// would otherwise join into the same text: "X" with "Lilla" and "XL" with "illa".
QString chiave(const QString& taglia, const QString& colore) {
    return taglia + QChar(0x1f) + colore;
}

// The lookup values once each (a list may hold a value twice, in another case), without
// empty ones.
QStringList senzaDoppioni(const QStringList& valori) {
    QStringList uniche;
    QSet<QString> viste;
    for (const QString& v : valori) {
        const QString t = v.trimmed();
        // Compared trimmed and in lower case, but the first spelling met is the one kept: "Rosso",
        // "ROSSO " and "" give just "Rosso".
        if (t.isEmpty() || viste.contains(t.toLower())) continue;
        viste.insert(t.toLower());
        uniche << t;
    }
    return uniche;
}

// A list of tick boxes, all clear at first. The object and accessible names are the same text, and
// the items belong to the list.
QListWidget* lista(const QString& nome, const QStringList& valori, QWidget* parent) {
    auto* l = new QListWidget(parent);
    l->setObjectName(nome);
    l->setAccessibleName(nome);
    for (const QString& v : valori) {
        auto* voce = new QListWidgetItem(v, l);
        voce->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        voce->setCheckState(Qt::Unchecked);
    }
    return l;
}

// A bold heading tied to its widget as buddy, so assistive tools can relate the two.
QLabel* titolo(const QString& testo, QWidget* compagno, QWidget* parent) {
    auto* l = new QLabel(testo, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setBuddy(compagno);
    return l;
}

// Letter sizes from the smallest; numbers by value (a decimal comma or point).
std::optional<int> posizioneLettere(const QString& taglia) {
    static const QStringList ordine = {
        QStringLiteral("xxxs"), QStringLiteral("xxs"), QStringLiteral("xs"),
        QStringLiteral("s"),    QStringLiteral("m"),   QStringLiteral("l"),
        QStringLiteral("xl"),   QStringLiteral("xxl"), QStringLiteral("3xl"),
        QStringLiteral("xxxl"), QStringLiteral("4xl"), QStringLiteral("5xl")};
    // The position in the list is the rank: "S" gives 3 and "xl" gives 6. Case and outer spaces do
    // not count, and a text not listed has no rank.
    const qsizetype i = ordine.indexOf(taglia.trimmed().toLower());
    if (i < 0) return std::nullopt;
    // "3XL" and "XXXL" are the same size.
    return static_cast<int>(i == 9 ? 8 : i);
}

// The whole text must be a number: "38,5" gives 38.5, while "42 lungo" gives nothing and is left
// to the alphabetical group.
std::optional<double> numero(const QString& taglia) {
    QString t = taglia.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double n = t.toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

}  // namespace

// Three groups in a row: letter sizes, then numbers, then all other texts alphabetically. For
// example "42", "Unica", "L", "38,5", "s" become "s", "L", "38,5", "42", "Unica".
QStringList CreaSerie::ordinaTaglie(QStringList taglie) {
    const auto classe = [](const QString& t) {
        return posizioneLettere(t) ? 0 : numero(t) ? 1 : 2;
    };
    // The group is compared first, so the dereferences below are reached only when both sizes have
    // a value of that kind. Being stable, the sort leaves equal ranks such as "3XL" and "XXXL" in
    // the order they came.
    std::stable_sort(taglie.begin(), taglie.end(), [&](const QString& a, const QString& b) {
        const int ca = classe(a), cb = classe(b);
        if (ca != cb) return ca < cb;
        if (ca == 0) return *posizioneLettere(a) < *posizioneLettere(b);
        if (ca == 1) return *numero(a) < *numero(b);
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return taglie;
}

// Reads the model product and the lookup lists, then builds the window. Nothing is caught here: an
// Errore from these reads goes to whoever creates the dialog, which must be ready for it.
CreaSerie::CreaSerie(const Connessione& archivio, qint64 origine, QWidget* parent)
    : QDialog(parent), archivio_(archivio) {
    setObjectName(QStringLiteral("CreaSerie"));
    setWindowTitle(QStringLiteral("Crea serie di taglie e colori"));
    modello_ = Serie::modello(archivio_, origine);
    const ListeProdotto liste = listeProdotto(archivio_);

    QString fornitore = QStringLiteral("nessuno");
    // Supplier code 0 is shown as "nessuno". A code with no name found is shown alone, without the
    // brackets.
    if (modello_.fornitore != 0) {
        fornitore = QString::number(modello_.fornitore);
        if (const auto nome = Fornitori::cognomePerCodice(archivio_, modello_.fornitore))
            fornitore += QStringLiteral(" (") + *nome + QLatin1Char(')');
    }
    // The five values go in with a single arg() call, so a product description that happens to
    // contain "%3" is not taken for a place marker.
    auto* modello = new QLabel(
        QStringLiteral("Prodotto %1: %2\nFornitore: %3    Prezzo di acquisto: € %4    Prezzo di "
                       "vendita: € %5")
            .arg(Formato::codice(modello_.codice), modello_.prodotto, fornitore,
                 Formato::euro(modello_.prezzoAcquisto), Formato::euro(modello_.prezzo)),
        this);
    modello->setObjectName(QStringLiteral("Modello"));
    // The description is free text: as plain text, characters such as "<" are shown and not read
    // as formatting.
    modello->setTextFormat(Qt::PlainText);
    modello->setWordWrap(true);
    auto* spiegazione = new QLabel(
        QStringLiteral("Ogni prodotto della serie prende da questo le caratteristiche che COPIA "
                       "copia, con la taglia e il colore della griglia; i suoi pezzi sono caricati "
                       "al prezzo di acquisto. Le combinazioni a 0 pezzi non creano prodotti."),
        this);
    spiegazione->setObjectName(QStringLiteral("Spiegazione"));
    spiegazione->setWordWrap(true);

    // Sizes are put in wearing order, while colours keep the order of the lookup list. Removing
    // doubles first also matters for the grid, where two equal names would share one entry of
    // pezzi_.
    taglie_ = lista(QStringLiteral("TAGLIE"), ordinaTaglie(senzaDoppioni(liste.taglie)), this);
    colori_ = lista(QStringLiteral("COLORI"), senzaDoppioni(liste.colori), this);
    // The card's own colour is the usual start: more sizes of what came in.
    for (int i = 0; i < colori_->count(); ++i)
        if (colori_->item(i)->text().compare(modello_.colore.trimmed(), Qt::CaseInsensitive) == 0)
            colori_->item(i)->setCheckState(Qt::Checked);

    perTutte_ = new QSpinBox(this);
    perTutte_->setObjectName(QStringLiteral("PezziPerTutte"));
    perTutte_->setAccessibleName(QStringLiteral("Pezzi per ogni combinazione"));
    perTutte_->setRange(0, kMassimoCella);
    // Also the starting count of a combination that enters the grid for the first time, so a newly
    // ticked size begins with 1 piece per colour unless this is changed.
    perTutte_->setValue(1);
    auto* applica = new QPushButton(QStringLiteral("Applica a tutte"), this);
    applica->setObjectName(QStringLiteral("ApplicaATutte"));
    applica->setAccessibleName(applica->text());
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a spin box
    // would then press one of them.
    applica->setAutoDefault(false);

    griglia_ = new QTableWidget(this);
    griglia_->setObjectName(QStringLiteral("Griglia"));
    griglia_->setAccessibleName(QStringLiteral("PEZZI PER TAGLIA E COLORE"));
    griglia_->setSelectionMode(QAbstractItemView::NoSelection);
    griglia_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    griglia_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    griglia_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    griglia_->setTabKeyNavigation(false);  // Tab goes from box to box

    riepilogo_ = new QLabel(this);
    riepilogo_->setObjectName(QStringLiteral("Riepilogo"));

    auto* pulsanti = new QDialogButtonBox(this);
    // Not the dialog's default button: Enter in a pieces box must not make the products.
    crea_ = pulsanti->addButton(QStringLiteral("Crea prodotti"), QDialogButtonBox::ActionRole);
    crea_->setObjectName(QStringLiteral("CreaProdotti"));
    crea_->setAccessibleName(crea_->text());
    QPushButton* annulla =
        pulsanti->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    annulla->setObjectName(QStringLiteral("Annulla"));
    annulla->setAccessibleName(annulla->text());
    crea_->setAutoDefault(false);
    annulla->setAutoDefault(false);

    auto* sinistra = new QVBoxLayout;
    sinistra->addWidget(titolo(QStringLiteral("TAGLIE"), taglie_, this));
    sinistra->addWidget(taglie_, 1);
    sinistra->addWidget(titolo(QStringLiteral("COLORI"), colori_, this));
    sinistra->addWidget(colori_, 1);
    auto* destra = new QVBoxLayout;
    auto* tutte = new QHBoxLayout;
    auto* etichettaTutte = new QLabel(QStringLiteral("Pezzi per ogni combinazione:"), this);
    etichettaTutte->setBuddy(perTutte_);
    tutte->addWidget(etichettaTutte);
    tutte->addWidget(perTutte_);
    tutte->addWidget(applica);
    tutte->addStretch(1);
    destra->addLayout(tutte);
    destra->addWidget(titolo(QStringLiteral("PEZZI PER TAGLIA E COLORE"), griglia_, this));
    destra->addWidget(griglia_, 1);
    destra->addWidget(riepilogo_);
    auto* corpo = new QHBoxLayout;
    corpo->addLayout(sinistra, 1);
    corpo->addLayout(destra, 3);
    auto* v = new QVBoxLayout(this);
    v->addWidget(modello);
    v->addWidget(spiegazione);
    v->addLayout(corpo, 1);
    v->addWidget(pulsanti);

    // Connected after the model's colour has been ticked, so the grid is built once, by the
    // explicit call below, and not while the window is still being put together.
    connect(taglie_, &QListWidget::itemChanged, this, &CreaSerie::aggiornaGriglia);
    connect(colori_, &QListWidget::itemChanged, this, &CreaSerie::aggiornaGriglia);
    connect(applica, &QPushButton::clicked, this, &CreaSerie::applicaATutte);
    connect(crea_, &QPushButton::clicked, this, &CreaSerie::Crea);
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);

    aggiornaGriglia();
    // As large as it is useful, never larger than the screen.
    QSize misura(twip(14000), twip(9500));
    if (const QScreen* schermo = parent ? parent->screen() : QGuiApplication::primaryScreen())
        misura = misura.boundedTo(schermo->availableSize() * 0.95);
    resize(misura);
}

// The ticked texts in list order. The grid's rows and columns follow this same order, which is
// what lets celle() match them by index.
QStringList CreaSerie::scelte(const QListWidget* l) const {
    QStringList valori;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->checkState() == Qt::Checked) valori << l->item(i)->text();
    return valori;
}

// Null where the cell holds no spin box. The callers use the result unchecked, so they must stay
// within the current rows and columns of a grid already filled.
QSpinBox* CreaSerie::casella(int riga, int colonna) const {
    return qobject_cast<QSpinBox*>(griglia_->cellWidget(riga, colonna));
}

// Rebuilds the whole grid from the ticks. It deletes the boxes, so it must not be called from a
// signal of one of them; its callers are the constructor and the two lists.
void CreaSerie::aggiornaGriglia() {
    const QStringList taglie = scelte(taglie_);
    const QStringList colori = scelte(colori_);
    // The boxes go at once: the view would only let them go later, and a box of a size or
    // colour no longer chosen would still answer to its name.
    for (int r = 0; r < griglia_->rowCount(); ++r)
        for (int c = 0; c < griglia_->columnCount(); ++c) delete griglia_->cellWidget(r, c);
    griglia_->setRowCount(0);
    // One column more than the colours, for the box that sets a whole size. With no colour ticked
    // both counts are 0, so no size row appears with nothing to set.
    griglia_->setColumnCount(colori.isEmpty() ? 0 : colori.size() + 1);
    griglia_->setRowCount(colori.isEmpty() ? 0 : static_cast<int>(taglie.size()));
    QStringList intestazioni{QStringLiteral("Tutti i colori")};
    intestazioni << colori;
    griglia_->setHorizontalHeaderLabels(intestazioni);
    griglia_->setVerticalHeaderLabels(taglie);

    for (int r = 0; r < griglia_->rowCount(); ++r) {
        const QString taglia = taglie.at(r);
        auto* riga = new QSpinBox;
        riga->setObjectName(QStringLiteral("Riga|") + taglia);
        riga->setAccessibleName(QStringLiteral("Tutti i colori, taglia ") + taglia);
        // "—": the colours of the size hold different pieces.
        riga->setRange(-1, kMassimoCella);
        riga->setSpecialValueText(QStringLiteral("—"));
        griglia_->setCellWidget(r, 0, riga);
        for (int c = 0; c < colori.size(); ++c) {
            const QString k = chiave(taglia, colori.at(c));
            auto* s = new QSpinBox;
            s->setObjectName(QStringLiteral("Pezzi|%1|%2").arg(taglia, colori.at(c)));
            s->setAccessibleName(taglia + QLatin1Char(' ') + colori.at(c));
            s->setRange(0, kMassimoCella);
            // A combination seen before gets back its last count: set S in Rosso to 5, untick S,
            // tick it again and 5 returns. Entries of unticked combinations stay in pezzi_ but are
            // not counted, because the totals come from the grid.
            if (!pezzi_.contains(k)) pezzi_.insert(k, perTutte_->value());
            // The value is set before the signal is connected. Otherwise mostraComune() would run
            // on a row whose remaining boxes do not exist yet.
            s->setValue(pezzi_.value(k));
            griglia_->setCellWidget(r, c + 1, s);
            // The key and the row are captured by value. The row number stays right because a
            // change of sizes or colours replaces the boxes together with their connections.
            connect(s, &QSpinBox::valueChanged, this, [this, k, r](int valore) {
                pezzi_[k] = valore;
                mostraComune(r);
                aggiornaRiepilogo();
            });
        }
        connect(riga, &QSpinBox::valueChanged, this, [this, r](int valore) {
            // The dash stands for -1 and is not a count, so stepping down to it leaves the colours
            // as they are.
            if (valore < 0) return;
            // Each box set here fires its own signal, which stores the count and refreshes this
            // row's box. With colours at 2 and 3 and 5 typed, the row box passes through the dash
            // (5 and 3 differ) and ends at 5; valore is a copy, so the loop is not affected.
            for (int c = 1; c < griglia_->columnCount(); ++c) casella(r, c)->setValue(valore);
        });
    }
    for (int r = 0; r < griglia_->rowCount(); ++r) mostraComune(r);
    aggiornaRiepilogo();
}

void CreaSerie::mostraComune(int riga) {
    // The size's own box shows the pieces its colours share, "—" when they differ.
    int comune = -2;
    for (int c = 1; c < griglia_->columnCount(); ++c) {
        const int v = casella(riga, c)->value();
        // -2 means no colour read yet, -1 means they differ. Counts 3, 3 give 3; counts 3, 5, 5
        // give 3, then -1, and stay at -1 because no colour box can hold a negative value.
        comune = comune == -2 || comune == v ? v : -1;
    }
    // The row box is only reporting here. With its signal left on, showing a shared count would be
    // taken as an order to write it to the colours again.
    QSignalBlocker blocca(casella(riga, 0));
    casella(riga, 0)->setValue(comune);
}

// Overwrites the counts typed one by one in the visible grid. Going through the boxes lets their
// signals update pezzi_, the row boxes and the summary.
void CreaSerie::applicaATutte() {
    for (int r = 0; r < griglia_->rowCount(); ++r)
        for (int c = 1; c < griglia_->columnCount(); ++c)
            casella(r, c)->setValue(perTutte_->value());
}

// The combinations with pieces, colour by colour and by size within each colour: Rosso S, Rosso M,
// then Blu S, Blu M. Grid column 0 is the size's own box, hence c + 1. Crea() relies on this order
// when it pairs the new codes with their pieces.
QList<Serie::Cella> CreaSerie::celle() const {
    QList<Serie::Cella> risultato;
    const QStringList taglie = scelte(taglie_);
    const QStringList colori = scelte(colori_);
    for (int c = 0; c < colori.size(); ++c)
        for (int r = 0; r < taglie.size() && r < griglia_->rowCount(); ++r)
            if (const int pezzi = casella(r, c + 1)->value(); pezzi > 0)
                risultato << Serie::Cella{taglie.at(r), colori.at(c), pezzi};
    return risultato;
}

void CreaSerie::aggiornaRiepilogo() {
    const QList<Serie::Cella> c = celle();
    qint64 pezzi = 0;
    for (const Serie::Cella& cella : c) pezzi += cella.pezzi;
    riepilogo_->setText(
        QStringLiteral("Prodotti da creare: %1    Pezzi da caricare (ed etichette): %2")
            .arg(QLocale().toString(c.size()), QLocale().toString(pezzi)));
}

// The checks run from the ticks to the archive, and each one that fails returns with the dialog
// open and the grid untouched, so the user can correct and try again.
void CreaSerie::Crea() {
    const auto avvisa = [this](const QString& testo) {
        ui().message(this, MsgIcon::Exclamation, titoloApplicazione(), testo, MsgButtons::Ok);
    };
    if (scelte(taglie_).isEmpty())
        return avvisa(
            QStringLiteral("Scegliere almeno una taglia della serie nell'elenco TAGLIE."));
    if (scelte(colori_).isEmpty())
        return avvisa(QStringLiteral("Scegliere almeno un colore della serie nell'elenco COLORI."));
    // Taken once and used for the checks, the creation and the labels, so all of them work on the
    // same list.
    const QList<Serie::Cella> daCreare = celle();
    if (daCreare.isEmpty())
        return avvisa(
            QStringLiteral("Indicare i pezzi di almeno una taglia in un colore: le "
                           "combinazioni a 0 pezzi non creano prodotti."));
    // The limit is on the sum over the whole series, so boxes that are each within their own range
    // can still exceed it together.
    qint64 totale = 0;
    for (const Serie::Cella& c : daCreare) totale += c.pezzi;
    if (totale > Serie::kMassimoPezzi)
        return avvisa(
            QStringLiteral("Una serie può caricare al più %1 pezzi: ne sono indicati "
                           "%2. Dividerla in più serie.")
                .arg(QLocale().toString(Serie::kMassimoPezzi), QLocale().toString(totale)));
    try {
        // A single combination already in the archive stops the whole run, before the confirmation
        // is asked. The details list the products found.
        const QList<Serie::Esistente> esistenti =
            Serie::giaInArchivio(archivio_, modello_.codice, daCreare);
        if (!esistenti.isEmpty()) {
            ui().messageWithDetails(
                this, MsgIcon::Exclamation, titoloApplicazione(),
                QStringLiteral("Esistono già %1 prodotti di questo modello (stesso fornitore e "
                               "stessa descrizione) in taglie e colori della serie. Mettere a 0 "
                               "i loro pezzi nella griglia: nessun prodotto è stato creato.")
                    .arg(QLocale().toString(esistenti.size())),
                Serie::elenco(esistenti), MsgButtons::Ok);
            return;
        }
        // The question is asked only when the "Aggiungi" setting is "1", as for a single insertion
        // from the product card; with another value creation goes ahead at once.
        if (LeggiTesto(QStringLiteral("Aggiungi")) == QStringLiteral("1") &&
            ui().message(
                this, MsgIcon::Question, titoloApplicazione(),
                daCreare.size() == 1
                    ? QStringLiteral("Si desidera aggiungere una nuova cartella all'archivio ?")
                    : QStringLiteral("Si desidera aggiungere %1 nuove cartelle all'archivio ?")
                          .arg(QLocale().toString(daCreare.size())),
                MsgButtons::YesNo) != MsgResult::Yes)
            return;
        codici_ = Serie::crea(archivio_, modello_.codice, daCreare);
    } catch (const Errore& e) {
        // After a failure no codes are left for the caller, and the dialog stays open with the
        // counts as typed.
        codici_.clear();
        SegnalaErrore(e, this);
        return;
    }
    etichette_.clear();
    // One entry per piece, the code repeated: codes 120 and 121 with 2 and 1 pieces give 120, 120,
    // 121. This needs codici_ to have the same order and length as daCreare.
    for (int i = 0; i < codici_.size(); ++i)
        for (qint64 p = 0; p < daCreare.at(i).pezzi; ++p) etichette_ << codici_.at(i);
    // Comes last, since the caller reads both lists as soon as exec() returns and takes the first
    // code without checking for an empty list.
    accept();
}
