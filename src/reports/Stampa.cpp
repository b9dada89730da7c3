/*
 * Lets the user choose a product list and prints it from a temporary copy of a report template.
 * The constructor deletes old copies, opens the archive and fills the supplier, size and season
 * lists; aggiornaCodiceFornitore then keeps a hidden box with the code of the supplier chosen.
 * StampaElencoProdotti reads the option and the boxes, copies the template, sets the title formula
 * and the record selection on the shared list engine, and runs it. Two file-level variables let
 * caricaSenzaMostrare do the start-up cleaning once when no dialog exists.
 */
#include "reports/Stampa.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Interaction.h"
#include "data/Connessione.h"
#include "data/ReportElenchi.h"
#include "data/ReportFormula.h"
#include "reports/MotoreReport.h"
#include "reports/StampanteRicordata.h"

namespace {

// gIstanze counts the dialogs alive. gCaricataNascosta records that the cleaning was done without
// a dialog, and the destructor of a dialog clears it.
int gIstanze = 0;
bool gCaricataNascosta = false;

// One row for each option. The rows of kVoci must follow the numeric order of Stampa::Opzione:
// scegli and StampaElencoProdotti use the option's value as an index, while opzione() goes from a
// button's position back to the row. testo is read as UTF-8 because it holds accented letters.
struct Voce {
    Stampa::Opzione opzione;
    const char* nome;
    const char* testo;
    const char* modello;
};

// The options in the window's order, with their templates.
const Voce kVoci[] = {
    {Stampa::NessunaGiacenza, "NessunaGiacenza", "Nessuna giacenza", "04.rpt"},
    {Stampa::InEsaurimento, "InEsaurimento", "In esaurimento (quantità = 1)", "04.rpt"},
    {Stampa::ElencoCompleto, "ElencoCompleto", "Elenco completo", "04.rpt"},
    {Stampa::PresentiInMagazzino, "PresentiInMagazzino", "Presenti in magazzino", "04.rpt"},
    {Stampa::ElencoPerNumeroTaglia, "ElencoPerNumeroTaglia", "Elenco per Numero/Taglia", "04.rpt"},
    {Stampa::TotalePezzi, "TotalePezzi", "Totale pezzi per fornitore...", "02.rpt"},
    {Stampa::ElencoNumeriTaglie, "ElencoNumeriTaglie", "ELENCO NUMERI - TAGLIE", "03.rpt"},
};

// Deletes the program folder's "*.tmp" files; one that cannot go stays.
void eliminaTemporanei() {
    QDir cartella(cartellaProgramma());
    // Hidden and system files are asked for explicitly, because entryList would otherwise leave
    // them out.
    const QStringList file =
        cartella.entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& f : file) QFile::remove(cartella.filePath(f));
}

QString gContatore;  // empty at first: the first copy is "~temp0.tmp"

// Names a widget and returns it with its own type, so that it can be created, named and stored in
// a single expression.
template <typename W>
W* conNome(W* w, const QString& nome, const QString& accessibile) {
    w->setObjectName(nome);
    w->setAccessibleName(accessibile);
    return w;
}

}  // namespace

// With only the title hint given, the title bar has no close button; the user leaves with Uscita
// or Esc.
Stampa::Stampa(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    ++gIstanze;
    setObjectName(QStringLiteral("Stampa"));
    setWindowTitle(QStringLiteral("Stampa Elenco prodotti per..."));
    setModal(true);

    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("BarraStrumenti"));
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* uscita = barra->addAction(QStringLiteral("Uscita"));
    uscita->setObjectName(QStringLiteral("ID_Uscita"));
    connect(uscita, &QAction::triggered, this, &QDialog::accept);
    QAction* stampa = barra->addAction(QStringLiteral("Stampa"));
    stampa->setObjectName(QStringLiteral("ID_Stampa"));
    connect(stampa, &QAction::triggered, this, &Stampa::StampaElencoProdotti);

    auto* scelte = new QGroupBox(QStringLiteral("Elenco prodotti"), this);
    scelte->setObjectName(QStringLiteral("Scelte"));
    auto* colonnaScelte = new QVBoxLayout(scelte);
    // The buttons are appended in the order of kVoci, so the position in opzioni_ is also the row
    // number. Each click passes on its option by value.
    for (const Voce& v : kVoci) {
        const QString testo = QString::fromUtf8(v.testo);
        auto* b = conNome(new QRadioButton(testo, scelte), QString::fromLatin1(v.nome), testo);
        colonnaScelte->addWidget(b);
        opzioni_ << b;
        const Opzione o = v.opzione;
        connect(b, &QRadioButton::clicked, this, [this, o] { opzioneCliccata(o); });
    }

    auto* dati = new QGridLayout;
    auto etichetta = [this](const QString& testo, QWidget* per) {
        auto* l = new QLabel(testo, this);
        l->setBuddy(per);
        return l;
    };
    fornitore_ = conNome(new QComboBox(this), QStringLiteral("Fornitore"),
                         QStringLiteral("Fornitore/Marca"));
    taglia_ = conNome(new QComboBox(this), QStringLiteral("Taglia"),
                      QStringLiteral("Numero/Taglia (facoltativa)"));
    stagione_ =
        conNome(new QComboBox(this), QStringLiteral("Stagione"), QStringLiteral("Stagione"));
    anno_ = conNome(new QLineEdit(this), QStringLiteral("Anno"), QStringLiteral("Anno"));
    anno_->setReadOnly(true);
    annoSu_ =
        conNome(new QToolButton(this), QStringLiteral("AnnoSu"), QStringLiteral("Anno successivo"));
    annoSu_->setArrowType(Qt::UpArrow);
    annoSu_->setToolTip(QStringLiteral("Anno successivo"));
    annoGiu_ = conNome(new QToolButton(this), QStringLiteral("AnnoGiu"),
                       QStringLiteral("Anno precedente"));
    annoGiu_->setArrowType(Qt::DownArrow);
    annoGiu_->setToolTip(QStringLiteral("Anno precedente"));
    connect(annoSu_, &QToolButton::clicked, this, [this] { cambiaAnno(1); });
    connect(annoGiu_, &QToolButton::clicked, this, [this] { cambiaAnno(-1); });
    // Never shown: it carries the supplier's code from aggiornaCodiceFornitore to
    // StampaElencoProdotti, and an empty text means that no supplier is known.
    codiceFornitore_ = conNome(new QLineEdit(this), QStringLiteral("CodiceFornitore"),
                               QStringLiteral("Codice fornitore"));
    codiceFornitore_->hide();
    anteprima_ =
        conNome(new QCheckBox(QStringLiteral("Visualizza Anteprima di Stampa..."), this),
                QStringLiteral("Anteprima"), QStringLiteral("Visualizza Anteprima di Stampa..."));
    // Hidden but checked, so printing goes to the preview unless code unchecks it.
    anteprima_->setChecked(true);
    anteprima_->hide();

    dati->addWidget(etichetta(QStringLiteral("Fornitore/Marca"), fornitore_), 0, 0);
    dati->addWidget(fornitore_, 0, 1, 1, 3);
    dati->addWidget(etichetta(QStringLiteral("Numero/Taglia (facoltativa)"), taglia_), 1, 0);
    dati->addWidget(taglia_, 1, 1, 1, 3);
    dati->addWidget(etichetta(QStringLiteral("Stagione"), stagione_), 2, 0);
    dati->addWidget(stagione_, 2, 1, 1, 3);
    dati->addWidget(etichetta(QStringLiteral("Anno"), anno_), 3, 0);
    dati->addWidget(anno_, 3, 1);
    auto* frecce = new QVBoxLayout;
    frecce->setSpacing(0);
    frecce->addWidget(annoSu_);
    frecce->addWidget(annoGiu_);
    dati->addLayout(frecce, 3, 2);

    auto* corpo = new QVBoxLayout(this);
    // In the menu bar's place the toolbar runs along the top edge, outside the layout's margins.
    corpo->setMenuBar(barra);
    corpo->addWidget(scelte);
    corpo->addLayout(dati);

    // Start-up: the temporary template copies of earlier prints go.
    eliminaTemporanei();
    anno_->setText(Orologio::oggi().toString(QStringLiteral("yyyy")));

    archivio_ = std::make_unique<Connessione>(Archivio());
    fornitore_->addItems(Report::cognomiFornitori(*archivio_));
    // Adding items selects the first one; -1 leaves the supplier unchosen, which the printing code
    // tests for.
    fornitore_->setCurrentIndex(-1);
    // The blank first entry stands for "no size", since the size is optional. The season list
    // starts with one too, but there printing by season refuses it.
    taglia_->addItem(QString());
    taglia_->addItems(Report::taglie(*archivio_));
    stagione_->addItem(QString());
    stagione_->addItems(Report::stagioni(*archivio_));
    // Connected only after the list is filled, so that filling it does not start lookups in the
    // archive.
    connect(fornitore_, &QComboBox::currentTextChanged, this, &Stampa::aggiornaCodiceFornitore);

    // scegli does not emit clicked, so opzioneCliccata does not run; the two boxes that do not
    // apply to this option are disabled by hand.
    scegli(InEsaurimento);
    fornitore_->setEnabled(false);
    taglia_->setEnabled(false);
    adjustSize();
}

Stampa::~Stampa() {
    --gIstanze;
    // Released: summary printing loads it again, with its start-up, when it next needs it.
    gCaricataNascosta = false;
}

// Does nothing while a dialog exists, because its constructor has already cleaned up and another
// pass would delete the copies made since. Once done, it is not repeated until a dialog has been
// destroyed.
void Stampa::caricaSenzaMostrare() {
    if (gIstanze > 0 || gCaricataNascosta) return;
    eliminaTemporanei();
    gCaricataNascosta = true;
}

// The counter is text, and empty text converts to 0. The names therefore run "~temp0.tmp",
// "~temp01.tmp", "~temp02.tmp" and so on. It belongs to the program's run and not to a dialog, so
// a second dialog does not reuse the names of the first.
QString Stampa::prossimoTemporaneo() {
    const QString nome = QStringLiteral("~temp0") + gContatore + QStringLiteral(".tmp");
    gContatore = QString::number(gContatore.toInt() + 1);
    return nome;
}

// Finds the checked button and takes the option from the same row of kVoci; with none checked it
// gives the option the dialog starts with.
Stampa::Opzione Stampa::opzione() const {
    for (int i = 0; i < opzioni_.size(); ++i)
        if (opzioni_.at(i)->isChecked()) return kVoci[i].opzione;
    return InEsaurimento;
}

// Only checks the button: the supplier and size boxes keep their state, because setChecked does
// not emit clicked.
void Stampa::scegli(Opzione o) {
    opzioni_.at(o)->setChecked(true);
}

// The code is looked up again whenever the window becomes active, so a change to the suppliers
// made meanwhile is picked up. The event still goes on to QDialog.
bool Stampa::event(QEvent* evento) {
    if (evento->type() == QEvent::WindowActivate) aggiornaCodiceFornitore();
    return QDialog::event(evento);
}

// The first three options do not use supplier and size, the fourth needs them. The remaining
// options leave both boxes as they are.
void Stampa::opzioneCliccata(Opzione o) {
    switch (o) {
        case NessunaGiacenza:
        case InEsaurimento:
        case ElencoCompleto:
            fornitore_->setEnabled(false);
            taglia_->setEnabled(false);
            break;
        case ElencoPerNumeroTaglia:
            fornitore_->setEnabled(true);
            taglia_->setEnabled(true);
            break;
        default:
            break;
    }
}

void Stampa::aggiornaCodiceFornitore() {
    try {
        // With no supplier chosen the archive is not asked. That case and a name without a code
        // both leave the box empty.
        const std::optional<qint64> codice =
            fornitore_->currentIndex() < 0
                ? std::nullopt
                : Report::codiceFornitore(*archivio_, fornitore_->currentText());
        codiceFornitore_->setText(codice ? QString::number(*codice) : QString());
    } catch (const Errore& e) {
        // Emptied before the message, so that the code of a previously chosen supplier cannot end
        // up in a print.
        codiceFornitore_->clear();
        SegnalaErrore(e, this);
    }
}

void Stampa::cambiaAnno(int passo) {
    // No bounds: the year simply moves by one.
    anno_->setText(QString::number(anno_->text().toLongLong() + passo));
}

// Works in a fixed order: printer, template copy, engine settings, run. Each failure throws an
// Errore that is shown at the end, while a missing supplier or season gives a message and returns
// before the engine runs.
void Stampa::StampaElencoProdotti() {
    using Report::testoTraVirgolette;
    try {
        // The name is taken before the printer is chosen, so giving up there uses up a number,
        // which does no harm.
        const QString temporaneo = fileProgramma(prossimoTemporaneo());
        if (!scegliStampanteReport(this)) return;

        const Opzione o = opzione();
        const QString modello = fileProgramma(QString::fromLatin1(kVoci[o].modello));
        if (!QFile::exists(modello))
            throw Errore(NumeroErrore::FileNonTrovato,
                         QStringLiteral("Il modello di stampa \"%1\" non si trova nella cartella "
                                        "del programma")
                             .arg(QString::fromLatin1(kVoci[o].modello)));
        // QFile::copy refuses to overwrite. Names start again at each run of the program, so a
        // copy that could not be deleted earlier may still be in the way.
        QFile::remove(temporaneo);
        if (!QFile::copy(modello, temporaneo))
            throw Errore(NumeroErrore::AccessoPercorso,
                         QStringLiteral("Impossibile copiare il modello di stampa \"%1\"")
                             .arg(QString::fromLatin1(kVoci[o].modello)));

        MotoreReport& motore = motoreElenchi();
        // The engine is shared, so settings of an earlier print are reset before the new ones go
        // in. ElencoNumeriTaglie depends on this, as it sets neither a formula nor a selection.
        motore.reimposta();
        motore.impostaFileReport(temporaneo);
        // A formula is passed as its name, "=" and a quoted text; the branches below add only the
        // text.
        const QString titolo = QStringLiteral("descrizionestampa= ");
        // Going through a number guarantees that only digits enter the selection. An empty code
        // would become 0, but the one branch that uses it refuses an empty code first.
        const QString fornitore = QString::number(codiceFornitore_->text().toLongLong());
        switch (o) {
            case NessunaGiacenza:
                motore.impostaFormula(
                    1, titolo + testoTraVirgolette(QStringLiteral("Elenco prodotti: ESAURITI.")));
                // The selection filters on the pieces in stock: 0 here, 1 for the products running
                // out, more than 0 for those in store. A product with one piece is therefore in
                // both of the last two lists.
                motore.impostaSelezione(QStringLiteral("{prodotti.pezzi} = 0"));
                break;
            case InEsaurimento:
                motore.impostaFormula(1, titolo + testoTraVirgolette(QStringLiteral(
                                                      "Elenco prodotti: IN ESAURIMENTO.")));
                motore.impostaSelezione(QStringLiteral("{prodotti.pezzi} = 1"));
                break;
            case ElencoCompleto:
                motore.impostaFormula(1, titolo + testoTraVirgolette(QStringLiteral(
                                                      "Elenco prodotti: ELENCO COMPLETO ")));
                // An empty selection sets no condition, so every product is listed.
                motore.impostaSelezione(QString());
                break;
            case PresentiInMagazzino:
                motore.impostaFormula(
                    1,
                    titolo + testoTraVirgolette(QStringLiteral("Elenco prodotti: IN MAGAZZINO ")));
                motore.impostaSelezione(QStringLiteral("{prodotti.pezzi} > 0"));
                break;
            case ElencoPerNumeroTaglia: {
                // Without a supplier the list could only come out empty.
                if (fornitore_->currentIndex() < 0 || codiceFornitore_->text().isEmpty()) {
                    messaggio(QStringLiteral("Scegliere prima il fornitore dall'elenco "
                                             "\"Fornitore/Marca\". Grazie."),
                              MsgIcon::Exclamation, MsgButtons::Ok, this);
                    return;
                }
                // Upper case is for the title only; the selection goes by the supplier's code.
                const QString cognome = fornitore_->currentText().toUpper();
                const QString taglia = taglia_->currentText();
                // The size narrows the list only when given. Supplier 12 with size 42 selects
                // {Prodotti.fornitore}=12 AND {Prodotti.numerodimarticolo}= followed by 42 in
                // quotes: the code is compared as a number, the size as text.
                if (!taglia.isEmpty()) {
                    motore.impostaFormula(
                        1,
                        titolo + testoTraVirgolette(QStringLiteral("Elenco prodotti: ") + cognome +
                                                    QStringLiteral(". TAGLIA n.") + taglia));
                    motore.impostaSelezione(QStringLiteral("{Prodotti.fornitore}=") + fornitore +
                                            QStringLiteral(" AND {Prodotti.numerodimarticolo}=") +
                                            testoTraVirgolette(taglia));
                } else {
                    motore.impostaFormula(
                        1,
                        titolo + testoTraVirgolette(QStringLiteral("Elenco prodotti: ") + cognome));
                    motore.impostaSelezione(QStringLiteral("{Prodotti.fornitore}=") + fornitore +
                                            QStringLiteral("  "));
                }
                break;
            }
            // The season is required, since the selection always compares it. The year needs no
            // check: it is filled at start-up and the box is read-only.
            case TotalePezzi: {
                const QString stagione = stagione_->currentText();
                if (stagione.isEmpty()) {
                    messaggio(QStringLiteral("Inserire prima tutti i dati di ricerca. Grazie."),
                              MsgIcon::Exclamation, MsgButtons::Ok, this);
                    return;
                }
                const QString anno = anno_->text();
                // This branch uses slot 0 and a formula called Descrizione, where the others use
                // slot 1 and descrizionestampa; it is also the one that prints from "02.rpt".
                motore.impostaFormula(
                    0, QStringLiteral("Descrizione= ") +
                           testoTraVirgolette(QStringLiteral("Elenco totale pezzi stagione: ") +
                                              stagione + QStringLiteral(" - Anno; ") + anno +
                                              QStringLiteral(".")));
                // Season and year are both quoted, so the year is compared as text and must match
                // the stored digits exactly.
                motore.impostaSelezione(
                    QStringLiteral("{Prodotti.stagione}=") + testoTraVirgolette(stagione) +
                    QStringLiteral(" AND {Prodotti.annomagazzino}=") + testoTraVirgolette(anno));
                break;
            }
            case ElencoNumeriTaglie:
                break;
        }
        motore.impostaTitoloAnteprima(titoloApplicazione() +
                                      QStringLiteral(" - Anteprima di Stampa...(CTRL+PgDn o "
                                                     "CTRL+PgUp per scorrere le pagine)"));
        motore.impostaAnteprimaMassimizzata(true);
        // Comes after reimposta, so that the reset cannot undo the printer settings.
        applicaStampanteRicordata(motore);
        motore.impostaDestinazione(anteprima_->isChecked() ? MotoreReport::Anteprima
                                                           : MotoreReport::Stampante);
        motore.impostaAvanzamento(true);
        // Must come last: the file, formulas, selection, printer and destination set above all
        // apply to this run.
        motore.esegui(this);
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
}
