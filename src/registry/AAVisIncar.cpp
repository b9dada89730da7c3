#include "registry/AAVisIncar.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "data/Connessione.h"
#include "data/Fornitori.h"
#include "data/Istantanea.h"

AAVisIncar::AAVisIncar(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("AAVisIncar"));
    setWindowTitle(QStringLiteral("Visualizzazione dati fornitore..."));

    auto* strumenti = new QToolBar(this);
    strumenti->setObjectName(QStringLiteral("BarraFornitore"));
    strumenti->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* uscita = strumenti->addAction(QStringLiteral("Uscita"));
    uscita->setObjectName(QStringLiteral("ID_Uscita"));
    connect(uscita, &QAction::triggered, this, &QDialog::accept);

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(twip(120));
    const auto campo = [&](const QString& caption, const QString& nome, int riga, int colonna,
                           int estensione = 1) {
        auto* didascalia = new QLabel(caption, this);
        didascalia->setFrameShape(QFrame::Panel);
        didascalia->setFrameShadow(QFrame::Raised);
        auto* box = new QLineEdit(this);
        box->setObjectName(nome);
        box->setAccessibleName(caption);
        // Locked fields are painted light grey.
        box->setReadOnly(true);
        QPalette p = box->palette();
        p.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
        p.setColor(QPalette::Text, Qt::black);  // on the light grey whatever the desktop's colours
        box->setPalette(p);
        didascalia->setBuddy(box);
        g->addWidget(didascalia, riga, colonna);
        g->addWidget(box, riga, colonna + 1, 1, estensione);
        campi_.insert(nome, box);
        return box;
    };
    campo(QStringLiteral("FORNITORE "), QStringLiteral("Cognome"), 0, 0, 3);
    campo(QStringLiteral("CODICE "), QStringLiteral("CodiceIncaricato"), 1, 0);
    campo(QStringLiteral("NUM. TELEFONICO "), QStringLiteral("Telefono"), 1, 2);
    campo(QStringLiteral("CITTA' "), QStringLiteral("Citta"), 2, 0);
    campo(QStringLiteral("NUM. FAX "), QStringLiteral("Nome"), 2, 2);
    campo(QStringLiteral("C.A.P. "), QStringLiteral("CAP"), 3, 0);
    campo(QStringLiteral("P.IVA o C.F. "), QStringLiteral("IVAFiscale"), 3, 2);
    campo(QStringLiteral("PROVINCIA "), QStringLiteral("Provincia"), 4, 0);
    campo(QStringLiteral("INDIRIZZO "), QStringLiteral("Indirizzo"), 5, 0, 3);
    // Stands beside the fiscal code as in the supplier registry; here it has nothing to do.
    auto* generazione = new QPushButton(QStringLiteral("...."), this);
    generazione->setObjectName(QStringLiteral("GenerazioneCodiceFiscale"));
    generazione->setAccessibleName(QStringLiteral("...."));
    generazione->setToolTip(QStringLiteral("Generazione codice fiscale..."));
    generazione->setAutoDefault(false);
    generazione->setFixedWidth(twip(500));
    g->addWidget(generazione, 3, 4);
    g->setColumnMinimumWidth(1, twip(2400));
    g->setColumnMinimumWidth(3, twip(2400));

    auto* v = new QVBoxLayout(this);
    v->setMenuBar(strumenti);
    v->addLayout(g);
    setFixedSize(sizeHint());
}

void AAVisIncar::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Centres the dialog at every show, not just the first. With a screen centre of (960, 520) and
    // a dialog of 600 by 300, whose own centre is (299, 149), it moves to (661, 371).
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    if (attivato_) return;
    // Set before reading, so a failed read is not tried again at the next show.
    attivato_ = true;
    carica();
}

void AAVisIncar::carica() {
    try {
        // A connection of its own, for this read alone; declared before the snapshot, it is also
        // destroyed after it.
        const Connessione archivio(Archivio());
        const Istantanea fornitore = Fornitori::perCodice(archivio, codice_);
        for (auto it = campi_.cbegin(); it != campi_.cend(); ++it) {
            // With no row found, row 0 is not read; the invalid value counts as null and empties
            // the box, just as a null field does.
            const QVariant v =
                fornitore.conteggio() > 0 ? fornitore.valore(0, it.key()) : QVariant();
            it.value()->setText(v.isNull() ? QString() : v.toString());
        }
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
}
