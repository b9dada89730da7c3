/*
 * Shows the company's record for editing, beside the lists of ElenchiAzienda, and lets the user
 * choose the company logo. The constructor chains archivio_, societa_ and legame_, builds one box
 * for each row of kCampi and binds it to its field, then opens the record and locks the boxes.
 * Protezione switches between locked and editable. What is typed is stored when the window closes:
 * closeEvent has the lists and the boxes deliver, saves the record and refuses to close if that
 * throws. The logo goes another way, straight to a file in the program folder as soon as it is
 * confirmed.
 */
#include "registry/AAAzienda.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Interaction.h"
#include "data/Azienda.h"
#include "data/Connessione.h"
#include "data/RecordSet.h"
#include "registry/ElenchiAzienda.h"
#include "widgets/Legame.h"
#include "widgets/Ospite.h"

namespace {

const QColor kGrigio(0xE0, 0xE0, 0xE0);
// A logo is a picture for the screen; anything larger is no logo.
constexpr qint64 kMassimoLogo = 32 * 1024 * 1024;

// nome does three jobs: the box's object name, its key in campi_ and the field name given to
// legame_.
struct CampoSocieta {
    const char* caption;
    const char* nome;
    bool visibile;
};

// The visible rows appear in this order. nome, not the caption, picks the field, so "Posta
// elettronica: " is bound to Stampante; changing a nome changes where the text is stored.
constexpr CampoSocieta kCampi[] = {
    {"Ragione sociale: ", "Nome", true},
    {"Indirizzo: ", "Indirizzo", true},
    {"Città: ", "Citta", true},
    {"C.A.P.: ", "CAP", true},
    {"Provincia: ", "Prov", true},
    {"Telefono: ", "Telefono", true},
    {"Fax, telex: ", "Fax", true},
    {"Cellulare: ", "Cellulare", true},
    {"Partita I.V.A.: ", "PIVA", true},
    // Kept with the record but not shown; locked and unlocked with the others.
    {"N° di c/c postale: ", "CCP", false},
    {"Aliquota I.V.A. (in %): ", "Aliquota", false},
    {"Progressivo: ", "UltimaFattura", false},
    {"Ricarico per agenti (in %)... ", "Agente", false},
    {"Ricarico per clienti (in %)... ", "Cliente", false},
    {"Posta elettronica: ", "Stampante", false},
    {"Web site: ", "Internet", false},
};

}  // namespace

AAAzienda::AAAzienda(QWidget* parent)
    : FinestraDati(QStringLiteral("AAAzienda"), QStringLiteral("Gestione Dati Società..."),
                   parent) {
    archivio_ = std::make_unique<Connessione>(Archivio());
    societa_ = std::make_unique<RecordSet>(*archivio_);
    societa_->erroreDati = [this](const Errore& e) { SegnalaErrore(e, this); };
    legame_ = std::make_unique<Legame>(societa_.get());

    creaBarra();
    elenchi_ = new ElenchiAzienda(*archivio_, this);
    auto* h = new QHBoxLayout;
    h->addWidget(creaAnagrafica(), 1);
    h->addWidget(elenchi_, 2);
    corpo()->addLayout(h, 1);

    Azienda::apriSocieta(*societa_);
    // A file without the shop's record gets one, stored once something is typed in it.
    if (societa_->conteggio() == 0) societa_->aggiungiNuovo();

    // Opened with the fields locked; the lists stay open until a protection button is used.
    bloccaCampi(true);
}

// QWidget would delete elenchi_ only after the members, archivio_ among them, were gone. Deleting
// it here also takes it out of the window's children, so it is not deleted twice.
AAAzienda::~AAAzienda() {
    // The lists go before the connection they store into.
    delete elenchi_;
}

void AAAzienda::creaBarra() {
    QToolBar* barra = barraStrumenti();
    barra->clear();
    // Shown as in the other registry window, with nothing to do here.
    QAction* const inattive[] = {
        nuovaAzione(QStringLiteral("ID_Aggiungi"), QStringLiteral("Aggiungi"),
                    QStringLiteral("Aggiungi cartella...")),
        nuovaAzione(QStringLiteral("ID_Conferma"), QStringLiteral("Conferma"),
                    QStringLiteral("Conferma aggiunta cartella...")),
        nuovaAzione(QStringLiteral("ID_Elimina"), QStringLiteral("Elimina"),
                    QStringLiteral("Eliminazione cartella corrente...")),
        nuovaAzione(QStringLiteral("ID_Ricerca"), QStringLiteral("Ricerca"),
                    QStringLiteral("Ricerca...")),
    };
    for (QAction* a : inattive) a->setEnabled(false);
    barra->addAction(azioneStampa());
    azioneStampa()->setToolTip(QStringLiteral("Stampa..."));
    azioneStampa()->setEnabled(false);
    barra->addSeparator();
    barra->addAction(azioneUscita());
    azioneUscita()->setToolTip(QStringLiteral("Uscita..."));
    barra->addSeparator();
    proteggi_ = nuovaAzione(QStringLiteral("ID_Protezione"), QStringLiteral("Protetto"),
                            QStringLiteral("Attiva la protezione dalla scrittura..."));
    sproteggi_ = nuovaAzione(QStringLiteral("ID_Sprotezione"), QStringLiteral("Modificabile"),
                             QStringLiteral("Disattiva la protezione dalla scrittura..."));
    // Checking one action unchecks the other, so protetto() need only look at proteggi_.
    auto* coppia = new QActionGroup(this);
    coppia->setExclusive(true);
    for (QAction* a : {proteggi_, sproteggi_}) {
        a->setCheckable(true);
        coppia->addAction(a);
        connect(a, &QAction::triggered, this, &AAAzienda::Protezione);
    }
    // setChecked does not emit triggered, so Protezione does not run here, where elenchi_ and
    // ragioneSociale_ are not yet set.
    proteggi_->setChecked(true);
}

QWidget* AAAzienda::creaAnagrafica() {
    auto* parte = new QWidget(this);
    parte->setObjectName(QStringLiteral("Anagrafica"));
    auto* v = new QVBoxLayout(parte);
    v->setContentsMargins(0, 0, 0, 0);
    auto* titolo = new QLabel(QStringLiteral("Anagrafica azienda..."), parte);
    titolo->setObjectName(QStringLiteral("TitoloAnagrafica"));
    QFont f = titolo->font();
    f.setBold(true);
    titolo->setFont(f);
    v->addWidget(titolo);

    auto* g = new QGridLayout;
    int riga = 0;
    for (const CampoSocieta& c : kCampi) {
        const QString caption = QString::fromUtf8(c.caption);
        const QString nome = QString::fromLatin1(c.nome);
        auto* didascalia = new QLabel(caption, parte);
        didascalia->setFrameShape(QFrame::Panel);
        didascalia->setFrameShadow(QFrame::Raised);
        auto* box = new QLineEdit(parte);
        box->setObjectName(nome);
        box->setAccessibleName(caption);
        didascalia->setBuddy(box);
        legame_->lega(box, nome);
        campi_.insert(nome, box);
        // Hidden fields take no grid row but are bound and kept in campi_ like the others; hide()
        // keeps them from appearing in the corner of parte when the window is shown.
        if (c.visibile) {
            g->addWidget(didascalia, riga, 0);
            g->addWidget(box, riga, 1);
            ++riga;
        } else {
            didascalia->hide();
            box->hide();
        }
    }
    // Where Protezione puts the focus; the key must match a nome in kCampi, or value() gives null.
    ragioneSociale_ = campi_.value(QStringLiteral("Nome"));
    g->setColumnStretch(1, 1);
    v->addLayout(g);

    logo_ = new QPushButton(QStringLiteral("Logo aziendale..."), parte);
    logo_->setObjectName(QStringLiteral("SceltaLogo"));
    logo_->setAccessibleName(logo_->text());
    logo_->setToolTip(QStringLiteral("Scelta logo aziendale..."));
    connect(logo_, &QPushButton::clicked, this, &AAAzienda::SceltaLogo);
    v->addWidget(logo_, 0, Qt::AlignLeft);
    v->addStretch(1);
    return parte;
}

bool AAAzienda::protetto() const {
    return proteggi_->isChecked();
}

// Goes over the hidden boxes too. Read-only text can still be selected and copied, which disabling
// the boxes would prevent.
void AAAzienda::bloccaCampi(bool bloccati) {
    for (QLineEdit* box : std::as_const(campi_)) {
        box->setReadOnly(bloccati);
        QPalette p = box->palette();
        p.setColor(QPalette::Base,
                   bloccati ? kGrigio : QApplication::palette().color(QPalette::Base));
        // Dark text on the light grey, whatever the desktop's colours.
        p.setColor(QPalette::Text,
                   bloccati ? QColor(Qt::black) : QApplication::palette().color(QPalette::Text));
        box->setPalette(p);
    }
}

// Runs after either button has been checked, so protetto() already gives the new state. Pressing
// Protetto just after opening leaves the boxes as they are but passes false to the lists, which
// the constructor does not lock.
void AAAzienda::Protezione() {
    bloccaCampi(protetto());
    elenchi_->abilita(!protetto());
    ragioneSociale_->setFocus();
}

void AAAzienda::attivata() {
    elenchi_->applicaLarghezze();
}

// ---------------------------------------------------------------- logo

void AAAzienda::SceltaLogo() {
    const QStringList filtri = {QStringLiteral("Immagine BMP (*.BMP)"),
                                QStringLiteral("Immagine GIF (*.GIF)"),
                                QStringLiteral("Immagine JPG (*.JPG)")};
    const QString file = ui().openFile(this, QStringLiteral("Scelta logo aziendale..."),
                                       cartellaProgramma(), filtri, 0);
    // File dialogs may leave another folder current; bare file names resolve in the program's.
    QDir::setCurrent(cartellaProgramma());
    // Tested after the folder is put back, so a cancelled dialog restores it too.
    if (file.isEmpty()) return;
    if (ui().message(this, MsgIcon::Question, titoloApplicazione(),
                     QStringLiteral("Si vuole impostare il file ") +
                         QDir::toNativeSeparators(file) +
                         QStringLiteral(" come logo dell'azienda?"),
                     MsgButtons::YesNo) != MsgResult::Yes)
        return;
    if (!copiaLogo(file)) return;
    // Reached only with the new logo in place; ospite() may give null, and then there is no
    // background to compose.
    if (Ospite* o = ospite()) o->componiSfondo();
}

// Stores the file's bytes unchanged under the fixed name logo; decoding them is only a test. Each
// refusal returns through rifiuta, which shows the message and gives false, and leaves the old
// logo in place.
bool AAAzienda::copiaLogo(const QString& origine) {
    const auto rifiuta = [this](const QString& testo) {
        ui().message(this, MsgIcon::Exclamation, titoloApplicazione(), testo, MsgButtons::Ok);
        return false;
    };
    const QString nome = QFileInfo(origine).fileName();
    QFile sorgente(origine);
    if (!sorgente.open(QIODevice::ReadOnly))
        return rifiuta(QStringLiteral("Impossibile leggere il file %1.").arg(nome));
    // One byte past the limit is enough to tell: a file of 33,554,432 bytes passes, a longer one
    // yields 33,554,433 and is refused without being read whole.
    const QByteArray dati = sorgente.read(kMassimoLogo + 1);
    if (dati.size() > kMassimoLogo)
        return rifiuta(
            QStringLiteral("Il file %1 è troppo grande per essere usato come logo.").arg(nome));
    // The main window must be able to show what it is given.
    if (QImage::fromData(dati).isNull())
        return rifiuta(
            QStringLiteral("Il file %1 non contiene un'immagine leggibile: il logo non è stato "
                           "cambiato.")
                .arg(nome));
    // Written beside the old logo and renamed over it: a failure keeps the old one whole.
    QSaveFile logo(fileProgramma(QStringLiteral("logo")));
    // commit() is reached only when every byte was written; otherwise the QSaveFile is destroyed
    // uncommitted and its temporary file is dropped.
    if (!logo.open(QIODevice::WriteOnly) || logo.write(dati) != dati.size() || !logo.commit())
        return rifiuta(
            QStringLiteral("Impossibile scrivere il logo nella cartella del programma (%1): il "
                           "logo non è stato cambiato.")
                .arg(logo.errorString()));
    return true;
}

// ---------------------------------------------------------------- closing

void AAAzienda::closeEvent(QCloseEvent* evento) {
    // The company record is stored as the window goes; when it cannot be, the window stays
    // open with what was typed.
    elenchi_->consegnaModifiche();
    try {
        if (societa_->nuovoRecord()) {
            // Spaces count as nothing typed, and the hidden boxes are looked at as well. A new
            // record with nothing in it is cancelled, so no blank company is stored.
            bool scritto = false;
            for (const QLineEdit* box : std::as_const(campi_))
                scritto = scritto || !box->text().trimmed().isEmpty();
            if (!scritto) societa_->annullaModifica();
        }
        // The boxes deliver first; inModifica() is asked afterwards so that what they hand over
        // counts too.
        legame_->consegna();
        if (societa_->inModifica()) societa_->aggiorna();
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
        // Leaving here skips chiudi(), so societa_ is still open for another attempt.
        evento->ignore();
        return;
    }
    societa_->chiudi();
    FinestraDati::closeEvent(evento);
}
