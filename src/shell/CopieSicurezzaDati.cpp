/*
 * Makes, lists and restores backup copies of the program's files, both from a dialog and at
 * program exit. The copying itself is done by CopieSicurezza; this code chooses the folder, shows
 * progress and reports the outcome. The folder and the two options are read from the settings
 * store, and the dialog writes the options as soon as they change, so it has no confirm step. Both
 * ways of making a copy get the folder from cartellaPronta inside a try block, because it throws
 * when a chosen folder is absent.
 */
#include "shell/CopieSicurezzaDati.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Formato.h"
#include "core/Impostazioni.h"
#include "core/Interaction.h"
#include "data/CopieSicurezza.h"
#include "data/Ripristino.h"

namespace {

const QString kUscita = QStringLiteral("CopiaAllUscita");
const QString kConservare = QStringLiteral("CopieDaConservare");

// Reads the chosen folder without trailing separators: "/mnt/copie//" becomes "/mnt/copie". The
// length test keeps a lone "/" from being cut to an empty text, which would mean that no folder is
// set.
QString percorsoImpostato() {
    QString c = LeggiTesto(QStringLiteral("Path Interno")).trimmed();
    while (c.size() > 1 && (c.endsWith(QLatin1Char('/')) || c.endsWith(QLatin1Char('\\'))))
        c.chop(1);
    return c;
}

// The copies' folder, ready to be written. The program's own "Copie" is made when missing; a
// folder the shop chose is never made: missing, it is most likely a disk not connected, and
// copies made in its place would not be where the shop believes they are.
QString cartellaPronta() {
    const QString cartella = CopieSicurezzaDati::cartellaCopie();
    if (percorsoImpostato().isEmpty()) {
        QDir().mkpath(cartella);
    } else if (!QFileInfo(cartella).isDir()) {
        throw Errore(NumeroErrore::PercorsoNonTrovato,
                     QStringLiteral("La cartella delle copie '%1' non esiste: la copia non è "
                                    "stata fatta. Controllare che il disco sia collegato e il "
                                    "\"Percorso di copia interna\" in \"Configurazione "
                                    "programma...\"")
                         .arg(QDir::toNativeSeparators(cartella)));
    }
    return cartella;
}

}  // namespace

// Only names the folder, without checking or creating it, so it can be used for display and
// listing; cartellaPronta is for writing.
QString CopieSicurezzaDati::cartellaCopie() {
    const QString c = percorsoImpostato();
    return c.isEmpty() ? fileProgramma(QStringLiteral("Copie")) : c;
}

// Accepts 1 to 999, the same range as the spin box. Text that is not a number, and values such as
// 0 or 1000, give the default instead.
int CopieSicurezzaDati::copieDaConservare() {
    const auto n = Formato::leggiIntero(LeggiTesto(kConservare));
    return n && *n > 0 && *n < 1000 ? static_cast<int>(*n) : CopieSicurezza::kCopiePredefinite;
}

void CopieSicurezzaDati::copiaAllUscita(QWidget* parent) {
    if (LeggiTesto(kUscita) != QStringLiteral("1")) return;
    // The empty second text leaves out the cancel button, so the user is given no way to stop the
    // copy from here.
    QProgressDialog avanzamento(QStringLiteral("Copia di sicurezza degli archivi in corso..."),
                                QString(), 0, 100, parent);
    avanzamento.setObjectName(QStringLiteral("avanzamentoCopia"));
    avanzamento.setWindowTitle(titoloApplicazione());
    // A copy expected to take less than half a second ends without the progress window appearing.
    avanzamento.setMinimumDuration(500);
    avanzamento.setWindowModality(Qt::WindowModal);
    try {
        CopieSicurezza::crea(cartellaPronta(), copieDaConservare(), [&avanzamento](int p) {
            avanzamento.setValue(p);
            // The copy runs on this thread, so pending events are handled at each progress step to
            // keep the window drawn. The dialog is window-modal, which holds back input to its
            // parent meanwhile.
            QCoreApplication::processEvents();
        });
    } catch (const Errore& e) {
        // The error stops here and does not reach the caller, so a failed copy does not interrupt
        // the exit.
        SegnalaErrore(e, parent);
    }
}

CopieSicurezzaDati::CopieSicurezzaDati(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CopieSicurezzaDati"));
    setWindowTitle(QStringLiteral("Copie di Sicurezza"));
    setModal(true);

    auto* cartella = new QLabel(
        QStringLiteral("Cartella delle copie: ") + QDir::toNativeSeparators(cartellaCopie()), this);
    cartella->setObjectName(QStringLiteral("lblCartella"));
    cartella->setAccessibleName(cartella->text());
    lstCopie_ = new QListWidget(this);
    lstCopie_->setObjectName(QStringLiteral("lstCopie"));
    lstCopie_->setAccessibleName(QStringLiteral("Copie disponibili"));
    const auto pulsante = [this](const char* nome, const QString& testo) {
        auto* b = new QPushButton(testo, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAccessibleName(testo);
        return b;
    };
    cmdCrea_ = pulsante("cmdCrea", QStringLiteral("Crea copia ora"));
    cmdRipristina_ = pulsante("cmdRipristina", QStringLiteral("Ripristina copia"));
    cmdChiudi_ = pulsante("cmdChiudi", QStringLiteral("Chiudi"));
    chkUscita_ = new QCheckBox(QStringLiteral("Copia automatica all'uscita"), this);
    chkUscita_->setObjectName(QStringLiteral("chkUscita"));
    chkUscita_->setAccessibleName(chkUscita_->text());
    // This box and the spin box get their stored values before their signals are connected below;
    // otherwise opening the dialog would already write settings, including a default nobody chose.
    chkUscita_->setChecked(LeggiTesto(kUscita) == QStringLiteral("1"));
    auto* etichetta = new QLabel(QStringLiteral("Copie da conservare"), this);
    etichetta->setObjectName(QStringLiteral("lblCopie"));
    spnCopie_ = new QSpinBox(this);
    spnCopie_->setObjectName(QStringLiteral("spnCopie"));
    spnCopie_->setAccessibleName(etichetta->text());
    spnCopie_->setRange(1, 999);
    spnCopie_->setValue(copieDaConservare());
    etichetta->setBuddy(spnCopie_);
    barAvanzamento_ = new QProgressBar(this);
    barAvanzamento_->setObjectName(QStringLiteral("barAvanzamento"));
    barAvanzamento_->setAccessibleName(QStringLiteral("Avanzamento"));
    barAvanzamento_->setRange(0, 100);
    barAvanzamento_->setValue(0);

    auto* impostazioni = new QHBoxLayout;
    impostazioni->addWidget(chkUscita_);
    impostazioni->addStretch();
    impostazioni->addWidget(etichetta);
    impostazioni->addWidget(spnCopie_);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdCrea_);
    pulsanti->addWidget(cmdRipristina_);
    pulsanti->addStretch();
    pulsanti->addWidget(cmdChiudi_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cartella);
    layout->addWidget(lstCopie_);
    layout->addLayout(impostazioni);
    layout->addWidget(barAvanzamento_);
    layout->addLayout(pulsanti);
    resize(520, 360);

    connect(cmdCrea_, &QPushButton::clicked, this, &CopieSicurezzaDati::CreaCopia);
    connect(cmdRipristina_, &QPushButton::clicked, this, &CopieSicurezzaDati::RipristinaCopia);
    connect(cmdChiudi_, &QPushButton::clicked, this, &QDialog::accept);
    connect(chkUscita_, &QCheckBox::toggled, this,
            [](bool si) { ScriviTesto(kUscita, si ? QStringLiteral("1") : QStringLiteral("0")); });
    // valueChanged also fires while a number is being typed: entering 25 stores 2 and then 25.
    connect(spnCopie_, &QSpinBox::valueChanged, this,
            [](int n) { ScriviTesto(kConservare, QString::number(n)); });
    aggiorna();
}

// Rebuilds the list from the folder. Each row shows date, time and size, and carries the copy's
// path as user data, which is what RipristinaCopia hands over. The " - " before the size is also
// used there to cut the text, so the two must change together.
void CopieSicurezzaDati::aggiorna() {
    lstCopie_->clear();
    for (const CopieSicurezza::Copia& c : CopieSicurezza::elenco(cartellaCopie())) {
        auto* voce =
            new QListWidgetItem(QStringLiteral("%1 %2 - %3")
                                    .arg(Formato::data(c.quando.date()),
                                         c.quando.time().toString(QStringLiteral("HH:mm:ss")),
                                         Formato::dimensione(c.byte)),
                                lstCopie_);
        voce->setData(Qt::UserRole, c.percorso);
    }
    // Selects the first row so that a restore has a copy to work on; with no copies the restore
    // button is disabled.
    if (lstCopie_->count() > 0) lstCopie_->setCurrentRow(0);
    cmdRipristina_->setEnabled(lstCopie_->count() > 0);
}

void CopieSicurezzaDati::CreaCopia() {
    // The progress callback below handles events during the copy. With the dialog enabled, a click
    // could start a second copy or a restore inside the first.
    setEnabled(false);
    try {
        const QString copia =
            CopieSicurezza::crea(cartellaPronta(), spnCopie_->value(), [this](int p) {
                barAvanzamento_->setValue(p);
                QCoreApplication::processEvents();
            });
        // A good copy of the files as they are now: what an earlier restore kept aside goes.
        // Not at exit: right after a restore that copy could take away the only old files.
        Ripristino::rimuoviConservati();
        // Enabled again before the message, which has this dialog as its parent.
        setEnabled(true);
        aggiorna();
        qint64 byte = 0;
        // crea returns only the path, so the size is looked up in the listing by that path; it
        // stays 0 if the listing does not contain it.
        for (const CopieSicurezza::Copia& c : CopieSicurezza::elenco(cartellaCopie()))
            if (c.percorso == copia) byte = c.byte;
        ui().message(this, MsgIcon::Information, titoloApplicazione(),
                     QStringLiteral("Copia di sicurezza completata e verificata.\n"
                                    "Scritta nella cartella %1 (%2).")
                         .arg(QDir::toNativeSeparators(copia), Formato::dimensione(byte)),
                     MsgButtons::Ok);
    } catch (const Errore& e) {
        setEnabled(true);
        // The list is read again after a failure too, since the folder may have changed before the
        // error. The kept files of an earlier restore are still there if crea threw, because their
        // removal comes after it.
        aggiorna();
        SegnalaErrore(e, this);
    }
    // Reached after success and after a reported error alike, so the next copy starts from an
    // empty bar.
    barAvanzamento_->setValue(0);
}

void CopieSicurezzaDati::RipristinaCopia() {
    QListWidgetItem* voce = lstCopie_->currentItem();
    // With no current row there is no path to restore from.
    if (!voce) return;
    // Anything but Yes leaves before a file is touched. The question names the copy by the row
    // text up to the first " - ", which is its date and time without the size.
    if (ui().message(this, MsgIcon::Question, titoloApplicazione(),
                     QStringLiteral("Attenzione!!! Questa procedura effettua il ripristino della "
                                    "copia del %1. Gli archivi correnti verranno sovrascritti ed "
                                    "il loro contenuto, incluse le modifiche effettuate dopo la "
                                    "copia, andrà perso. Si è sicuri di voler continuare ?")
                         .arg(voce->text().section(QStringLiteral(" - "), 0, 0)),
                     MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        const Ripristino::Esito esito =
            CopieSicurezza::ripristina(voce->data(Qt::UserRole).toString());
        QString testo = QStringLiteral("Ripristino completato.");
        // The folder is mentioned only when the restore reports one. Those files last until
        // CreaCopia next succeeds and calls rimuoviConservati; the copy at exit leaves them in
        // place.
        if (!esito.conservati.isEmpty())
            testo += QStringLiteral(
                         "\nGli archivi sostituiti sono conservati nella cartella %1 "
                         "fino alla prossima copia di sicurezza.")
                         .arg(QDir::toNativeSeparators(esito.conservati));
        ui().message(this, MsgIcon::Information, titoloApplicazione(), testo, MsgButtons::Ok);
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
}
