/*
 * Creates the input widgets of a product, places them in a grid with their captions and fixes the
 * Tab order, all in the constructor. After that the fields are public and driven from outside:
 * caricaListe() supplies the choices of the drop-down lists, lega() pairs each field with a column
 * name, and testo() and imposta() read and write a field without the caller knowing its widget
 * type. A new field has to be added by hand in several places that must agree: the grid, the Tab
 * order, lega(), tutti() and, if it is to be copied, campiMemoria().
 */
#include "catalogue/CampiProdotto.h"

#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/Applicazione.h"
#include "data/Prodotti.h"
#include "widgets/Legame.h"

namespace {

// The buddy is the input itself, also where the grid holds a wrapper around it, so that the
// caption stays tied to the widget that takes the text.
QLabel* didascalia(const QString& testo, QWidget* campo, QWidget* parent) {
    auto* l = new QLabel(testo, parent);
    l->setBuddy(campo);
    return l;
}

// For the fifteen bound fields the object name repeats the column name used in lega(); the size
// list, for example, is "numerodimarticolo" in both.
void nomina(QWidget* w, const QString& oggetto, const QString& accessibile) {
    w->setObjectName(oggetto);
    w->setAccessibleName(accessibile);
}

// The length limit also cuts a text set from code, not just typing: with a limit of 5, "123456"
// becomes "12345".
QLineEdit* casella(const QString& oggetto, const QString& caption, QWidget* parent,
                   int lunghezza = 100) {
    auto* e = new QLineEdit(parent);
    nomina(e, oggetto, caption);
    e->setMaxLength(lunghezza);
    return e;
}

// The lists show any stored value, also one no longer among the lookup values, and take a
// pasted text as it is; the lookup values are offered for choosing.
QComboBox* lista(const QString& oggetto, const QString& caption, QWidget* parent) {
    auto* cb = new QComboBox(parent);
    nomina(cb, oggetto, caption);
    // Must come before the completer() calls below: the combo box gets its line edit and default
    // completer when it becomes editable, and until then completer() returns null.
    cb->setEditable(true);
    // Enter on a text that is not in the list keeps it in the box without adding it to the
    // choices.
    cb->setInsertPolicy(QComboBox::NoInsert);
    cb->setMaxVisibleItems(20);
    cb->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    // Matches appear in a popup instead of being completed inline, so the typed text stays as it
    // is until one is chosen.
    cb->completer()->setCompletionMode(QCompleter::PopupCompletion);
    return cb;
}

// The pattern must match the whole text, so a letter or a minus sign cannot be typed, while an
// empty box is accepted. It restricts the characters, not their arrangement. The validator is a
// child of the box and is deleted with it.
QLineEdit* importo(const QString& oggetto, const QString& caption, QWidget* parent) {
    QLineEdit* e = casella(oggetto, caption, parent, 20);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Digits and the separators of an amount as the box shows it ("1.234,50").
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), e));
    return e;
}

// "€" before an amount box.
QWidget* conEuro(QLineEdit* box, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(twip(60));
    h->addWidget(new QLabel(QStringLiteral("€"), w));
    // The layout makes the box a child of the wrapper, so the wrapper is what goes into the grid.
    h->addWidget(box, 1);
    return w;
}

// The shown text does not survive a refill: the first item added to an empty combo box becomes
// current. A box showing "ROSSO" and refilled with "BLU" and "ROSSO" shows "BLU", so a record's
// value has to be written after this call.
void riempi(QComboBox* cb, const QStringList& valori) {
    cb->clear();
    cb->addItems(valori);
}

}  // namespace

CampiProdotto::CampiProdotto(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CampiProdotto"));

    categoria = lista(QStringLiteral("categoria"), QStringLiteral("CATEGORIA ARTICOLO"), this);
    codice = casella(QStringLiteral("codice"), QStringLiteral("CODICE ARTICOLO"), this, 20);
    // The counter gives the code; nobody types it.
    codice->setReadOnly(true);
    codice->setAlignment(Qt::AlignCenter);
    fornitore = casella(QStringLiteral("fornitore"), QStringLiteral("CODICE FORNITORE"), this, 20);
    QFont grassetto = fornitore->font();
    grassetto.setBold(true);
    fornitore->setFont(grassetto);
    sceltaFornitore = new QPushButton(QStringLiteral(":::::"), this);
    nomina(sceltaFornitore, QStringLiteral("SceltaFornitore"), QStringLiteral(":::::"));
    sceltaFornitore->setToolTip(QStringLiteral("Scelta fornitore..."));
    // The visible caption is only a symbol, so the tooltip is repeated as the description for
    // screen readers.
    sceltaFornitore->setAccessibleDescription(sceltaFornitore->toolTip());
    schedaFornitore = new QPushButton(QStringLiteral("i"), this);
    nomina(schedaFornitore, QStringLiteral("SchedaFornitore"), QStringLiteral("i"));
    schedaFornitore->setToolTip(QStringLiteral("Visualizza scheda fornitore..."));
    schedaFornitore->setAccessibleDescription(schedaFornitore->toolTip());
    for (QPushButton* b : {sceltaFornitore, schedaFornitore}) {
        b->setAutoDefault(false);
        b->setFixedWidth(twip(500));
    }
    // A read-only box rather than a label: a new text never asks the card for a new layout,
    // and the name can still be selected and copied.
    nomeFornitore = new QLineEdit(this);
    nomina(nomeFornitore, QStringLiteral("NomeFornitore"), QStringLiteral("Nome fornitore"));
    nomeFornitore->setReadOnly(true);
    nomeFornitore->setFrame(false);
    // Tab skips the name, yet a click can still put the cursor in it to select the text.
    nomeFornitore->setFocusPolicy(Qt::ClickFocus);
    {
        QPalette p = nomeFornitore->palette();
        // Painted with the window's background, the frameless box looks like plain text on the
        // card. The palette is a copy, so it has to be set back to take effect.
        p.setBrush(QPalette::Base, p.brush(QPalette::Window));
        nomeFornitore->setPalette(p);
    }
    prezzoAcquisto =
        importo(QStringLiteral("prezzoacquisto"), QStringLiteral("PREZZO ACQUISTO"), this);
    codiceProdFornitore =
        casella(QStringLiteral("codiceprodfornitore"), QStringLiteral("Cod.  Art. For."), this);
    prezzo = importo(QStringLiteral("prezzo"), QStringLiteral("PREZZO VENDITA"), this);
    prodotto = casella(QStringLiteral("prodotto"), QStringLiteral("DESCR. ARTICOLO"), this);
    destinazione = lista(QStringLiteral("destinazione"), QStringLiteral("DESTINAZIONE"), this);
    marca = lista(QStringLiteral("marca"), QStringLiteral("MARCA"), this);
    stagione = lista(QStringLiteral("stagione"), QStringLiteral("STAGIONE"), this);
    annoMagazzino = casella(QStringLiteral("annomagazzino"), QStringLiteral("ANNO DEPOSITO"), this);
    annoMagazzino->setAlignment(Qt::AlignCenter);
    // Double-clicks on this box are handled in eventFilter() below.
    annoMagazzino->installEventFilter(this);
    colore = lista(QStringLiteral("colore"), QStringLiteral("COLORE"), this);
    // Five digits at most, like the counter's box: a barcode scanned here by mistake must not
    // become a million loadings.
    pezzi = casella(QStringLiteral("pezzi"), QStringLiteral("NUMERO PEZZI"), this, 5);
    pezzi->setAlignment(Qt::AlignCenter);
    QFont grande = pezzi->font();
    grande.setBold(true);
    // Scaled from the box's own font rather than fixed: 10 points become 16.
    grande.setPointSizeF(grande.pointSizeF() * 1.6);
    pezzi->setFont(grande);
    pezzi->setToolTip(QStringLiteral(
        "Quando ci si trova in una nuoiva scheda, è abilitato l'auto-carico dei pezzi dopo la "
        "conferma inserimento."));
    taglia = lista(QStringLiteral("numerodimarticolo"), QStringLiteral("NUMERO/TAGLIA"), this);
    note = new QPlainTextEdit(this);
    nomina(note, QStringLiteral("note"), QStringLiteral("NOTE "));
    note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // Two columns of caption and field, read top to bottom and left to right in the order
    // the shop owner fills a card.
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(twip(120));
    g->setVerticalSpacing(twip(90));
    int riga = 0;
    // For each half of a row, f is the field the caption belongs to and v the wrapper to place
    // instead of it; a null v places the field itself. A null f2 leaves the right half empty. The
    // row counter is captured by reference, so each call moves on to the next row.
    const auto coppia = [&](const QString& c1, QWidget* f1, QWidget* v1, const QString& c2,
                            QWidget* f2, QWidget* v2) {
        g->addWidget(didascalia(c1, f1, this), riga, 0);
        g->addWidget(v1 ? v1 : f1, riga, 1);
        if (f2) {
            g->addWidget(didascalia(c2, f2, this), riga, 2);
            g->addWidget(v2 ? v2 : f2, riga, 3);
        }
        ++riga;
    };

    // The supplier's name under its code, with the whole width of the column.
    auto* fornitoreRiga = new QWidget(this);
    auto* fv = new QVBoxLayout(fornitoreRiga);
    fv->setContentsMargins(0, 0, 0, 0);
    fv->setSpacing(0);
    auto* fh = new QHBoxLayout;
    fh->setSpacing(twip(60));
    fh->addWidget(fornitore, 1);
    fh->addWidget(sceltaFornitore);
    fh->addWidget(schedaFornitore);
    // fh was made without a parent; adding it here gives it to fv and makes its three widgets
    // children of fornitoreRiga.
    fv->addLayout(fh);
    fv->addWidget(nomeFornitore);

    coppia(QStringLiteral("CATEGORIA ARTICOLO"), categoria, nullptr,
           QStringLiteral("CODICE ARTICOLO"), codice, nullptr);
    coppia(QStringLiteral("CODICE FORNITORE"), fornitore, fornitoreRiga,
           QStringLiteral("PREZZO ACQUISTO"), prezzoAcquisto, conEuro(prezzoAcquisto, this));
    coppia(QStringLiteral("Cod.  Art. For."), codiceProdFornitore, nullptr,
           QStringLiteral("PREZZO VENDITA"), prezzo, conEuro(prezzo, this));
    g->addWidget(didascalia(QStringLiteral("DESCR. ARTICOLO"), prodotto, this), riga, 0);
    // Spans columns 1 to 3. The increment sits in this second call because the caption above must
    // use the same row.
    g->addWidget(prodotto, riga++, 1, 1, 3);
    coppia(QStringLiteral("DESTINAZIONE"), destinazione, nullptr, QStringLiteral("MARCA"), marca,
           nullptr);
    coppia(QStringLiteral("STAGIONE"), stagione, nullptr, QStringLiteral("ANNO DEPOSITO"),
           annoMagazzino, nullptr);
    coppia(QStringLiteral("COLORE"), colore, nullptr, QStringLiteral("NUMERO PEZZI"), pezzi,
           nullptr);
    coppia(QStringLiteral("NUMERO/TAGLIA"), taglia, nullptr, QString(), nullptr, nullptr);
    g->addWidget(didascalia(QStringLiteral("NOTE "), note, this), riga, 0, Qt::AlignTop);
    g->addWidget(note, riga, 1, 1, 3);
    // The notes, in row 8, take all the spare height; the other rows keep their natural one.
    g->setRowStretch(riga, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    // Follows the grid row by row, with the two supplier buttons right after the supplier code.
    // nomeFornitore is left out.
    QWidget* ordine[] = {categoria,
                         codice,
                         fornitore,
                         sceltaFornitore,
                         schedaFornitore,
                         prezzoAcquisto,
                         codiceProdFornitore,
                         prezzo,
                         prodotto,
                         destinazione,
                         marca,
                         stagione,
                         annoMagazzino,
                         colore,
                         pezzi,
                         taglia,
                         note};
    // Each call places a widget right after the one before it, so the pairs must be linked in
    // sequence: 17 entries give 16 links.
    for (size_t i = 1; i < std::size(ordine); ++i) setTabOrder(ordine[i - 1], ordine[i]);
}

// All the lookup values come from one call and are then shared out among the six lists. Each list
// is refilled through riempi(), which replaces the text it shows.
void CampiProdotto::caricaListe(const Connessione& a) {
    const ListeProdotto liste = listeProdotto(a);
    riempi(categoria, liste.categorie);
    riempi(destinazione, liste.destinazioni);
    riempi(marca, liste.marche);
    riempi(colore, liste.colori);
    riempi(taglia, liste.taglie);
    riempi(stagione, liste.stagioni);
}

// The code and the two amounts name a format of their own; the other fields use the default. The
// supplier's name and the two buttons are not bound.
void CampiProdotto::lega(Legame& l) {
    l.lega(categoria, QStringLiteral("categoria"));
    l.lega(codice, QStringLiteral("codice"), FormatoCampo::Codice);
    l.lega(fornitore, QStringLiteral("fornitore"));
    l.lega(prezzoAcquisto, QStringLiteral("prezzoacquisto"), FormatoCampo::Euro);
    l.lega(codiceProdFornitore, QStringLiteral("codiceprodfornitore"));
    l.lega(prezzo, QStringLiteral("prezzo"), FormatoCampo::Euro);
    l.lega(prodotto, QStringLiteral("prodotto"));
    l.lega(destinazione, QStringLiteral("destinazione"));
    l.lega(marca, QStringLiteral("marca"));
    l.lega(stagione, QStringLiteral("stagione"));
    l.lega(annoMagazzino, QStringLiteral("annomagazzino"));
    l.lega(colore, QStringLiteral("colore"));
    l.lega(pezzi, QStringLiteral("pezzi"));
    l.lega(taglia, QStringLiteral("numerodimarticolo"));
    l.lega(note, QStringLiteral("note"));
}

// The order is part of the result, since a field's position is its line in the memory: an entry
// put in the middle shifts all that follow. Left out are codice, codiceProdFornitore, pezzi and
// taglia.
QList<QWidget*> CampiProdotto::campiMemoria() const {
    return {note,         categoria, annoMagazzino, prezzoAcquisto, prezzo, prodotto,
            destinazione, marca,     fornitore,     stagione,       colore};
}

// Includes the read-only codice, so a caller that writes to every entry overwrites the code as
// well.
QList<QWidget*> CampiProdotto::tutti() const {
    return {categoria,     codice,   fornitore,    prezzoAcquisto, codiceProdFornitore,
            prezzo,        prodotto, destinazione, marca,          stagione,
            annoMagazzino, colore,   pezzi,        taglia,         note};
}

// For a list this is the text in its edit box, so a value that is not among the choices is
// returned too. A null pointer or another widget type gives an empty string, the same as an empty
// field.
QString CampiProdotto::testo(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* cb = qobject_cast<const QComboBox*>(w)) return cb->currentText();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) return p->toPlainText();
    return QString();
}

// Read-only boxes are written too, since that setting stops just the user. QLineEdit reports a
// change made this way through textChanged, not textEdited. A null pointer or another widget type
// is ignored.
void CampiProdotto::imposta(QWidget* w, const QString& testo) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(testo);
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        // The six lists here are editable and take any text. A fixed list can show just its own
        // items: without an exact match findText() gives -1, which leaves nothing selected.
        if (cb->isEditable())
            cb->setEditText(testo);
        else
            cb->setCurrentIndex(cb->findText(testo));
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        p->setPlainText(testo);
    }
}

bool CampiProdotto::eventFilter(QObject* oggetto, QEvent* evento) {
    // A double-click on "ANNO DEPOSITO" writes this year.
    if (oggetto == annoMagazzino && evento->type() == QEvent::MouseButtonDblClick) {
        annoMagazzino->setText(QString::number(Orologio::oggi().year()));
        // Stops the event here, so that the box does not also select the word under the mouse.
        return true;
    }
    return QWidget::eventFilter(oggetto, evento);
}
