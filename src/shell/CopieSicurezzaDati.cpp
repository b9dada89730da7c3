/*
 * Lists, creates and restores backup copies, and runs the optional copy at exit. The static
 * methods read the folder and the number of copies from the settings, so the exit copy needs no
 * dialog. Inside the dialog the two settings are saved as soon as they change, and aggiorna
 * rebuilds the list from the folder at opening and after each attempt to create a copy. Failures
 * arrive as Errore exceptions and are reported where the operation was started.
 */
#include "shell/CopieSicurezzaDati.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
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

namespace {

const QString kUscita = QStringLiteral("CopiaAllUscita");
const QString kConservare = QStringLiteral("CopieDaConservare");

// One MB is 1048576 bytes here: 1572864 bytes give 1.5, shown with the decimal sign of the user's
// locale.
QString dimensione(qint64 byte) {
    return QStringLiteral("%1 MB").arg(QLocale().toString(byte / 1048576.0, 'f', 1));
}

}  // namespace

QString CopieSicurezzaDati::cartellaCopie() {
    QString c = LeggiTesto(QStringLiteral("Path Interno")).trimmed();
    // Removes trailing separators of either kind, so "/dati/copie//" becomes "/dati/copie".
    // Stopping at one character keeps "/" from turning into an empty text and so into the default
    // folder.
    while (c.size() > 1 && (c.endsWith(QLatin1Char('/')) || c.endsWith(QLatin1Char('\\'))))
        c.chop(1);
    return c.isEmpty() ? fileProgramma(QStringLiteral("Copie")) : c;
}

int CopieSicurezzaDati::copieDaConservare() {
    const auto n = Formato::leggiIntero(LeggiTesto(kConservare));
    // Accepts 1 to 999, the same range as the spin box. A number outside it is replaced by the
    // default and not by the nearest limit, so "1000" gives the default and not 999.
    return n && *n > 0 && *n < 1000 ? static_cast<int>(*n) : CopieSicurezza::kCopiePredefinite;
}

void CopieSicurezzaDati::copiaAllUscita(QWidget* parent) {
    // Compares the exact text, so only the "1" written by the check box turns the exit copy on.
    if (LeggiTesto(kUscita) != QStringLiteral("1")) return;
    // The null button text leaves out the cancel button: the copy can't be stopped from this
    // window.
    QProgressDialog avanzamento(QStringLiteral("Copia di sicurezza degli archivi in corso..."),
                                QString(), 0, 100, parent);
    avanzamento.setObjectName(QStringLiteral("avanzamentoCopia"));
    avanzamento.setWindowTitle(titoloApplicazione());
    // The window appears only if the copy is expected to last longer than half a second, which
    // avoids a flash on short ones.
    avanzamento.setMinimumDuration(500);
    avanzamento.setWindowModality(Qt::WindowModal);
    try {
        CopieSicurezza::crea(cartellaCopie(), copieDaConservare(), [&avanzamento](int p) {
            avanzamento.setValue(p);
            // Lets the progress window repaint while the copy is running.
            QCoreApplication::processEvents();
        });
    } catch (const Errore& e) {
        SegnalaErrore(e, parent);
    }
}

// Widgets get their stored values before their signals are connected, so opening the dialog writes
// nothing to the settings.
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
    chkUscita_->setChecked(LeggiTesto(kUscita) == QStringLiteral("1"));
    auto* etichetta = new QLabel(QStringLiteral("Copie da conservare"), this);
    etichetta->setObjectName(QStringLiteral("lblCopie"));
    spnCopie_ = new QSpinBox(this);
    spnCopie_->setObjectName(QStringLiteral("spnCopie"));
    spnCopie_->setAccessibleName(etichetta->text());
    // The range must come before the value: a spin box starts with a maximum of 99, and a stored
    // 250 would be cut down to it.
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
    connect(spnCopie_, &QSpinBox::valueChanged, this,
            [](int n) { ScriviTesto(kConservare, QString::number(n)); });
    // Comes last because it needs both the list and the restore button.
    aggiorna();
}

void CopieSicurezzaDati::aggiorna() {
    lstCopie_->clear();
    for (const CopieSicurezza::Copia& c : CopieSicurezza::elenco(cartellaCopie())) {
        // Passing the list as parent inserts the item and gives the list ownership, so clear()
        // deletes it.
        auto* voce = new QListWidgetItem(
            QStringLiteral("%1 %2 - %3")
                .arg(Formato::data(c.quando.date()),
                     c.quando.time().toString(QStringLiteral("HH:mm:ss")), dimensione(c.byte)),
            lstCopie_);
        // Keeps the copy's path with its row; the visible text holds only date, time and size, and
        // RipristinaCopia needs the path.
        voce->setData(Qt::UserRole, c.percorso);
    }
    if (lstCopie_->count() > 0) lstCopie_->setCurrentRow(0);
    cmdRipristina_->setEnabled(lstCopie_->count() > 0);
}

void CopieSicurezzaDati::CreaCopia() {
    // The progress callback processes events during the copy, so without this a second click could
    // start another copy inside the first. Both outcomes enable the dialog again before showing
    // their message, which would otherwise sit over a disabled window.
    setEnabled(false);
    try {
        CopieSicurezza::crea(cartellaCopie(), spnCopie_->value(), [this](int p) {
            barAvanzamento_->setValue(p);
            QCoreApplication::processEvents();
        });
        setEnabled(true);
        aggiorna();
        ui().message(this, MsgIcon::Information, titoloApplicazione(),
                     QStringLiteral("Copia di sicurezza completata e verificata."), MsgButtons::Ok);
    } catch (const Errore& e) {
        setEnabled(true);
        // Refreshed after a failure too, so the list shows what the folder holds now.
        aggiorna();
        SegnalaErrore(e, this);
    }
    barAvanzamento_->setValue(0);
}

void CopieSicurezzaDati::RipristinaCopia() {
    QListWidgetItem* voce = lstCopie_->currentItem();
    // With an empty list there is no current row and nothing to restore.
    if (!voce) return;
    // The question quotes the part of the row before " - ", which is the date and time without the
    // size. It relies on the row format built in aggiorna, so the two must change together.
    if (ui().message(this, MsgIcon::Question, titoloApplicazione(),
                     QStringLiteral("Attenzione!!! Questa procedura effettua il ripristino della "
                                    "copia del %1. Gli archivi correnti verranno sovrascritti ed "
                                    "il loro contenuto, incluse le modifiche effettuate dopo la "
                                    "copia, andrà perso. Si è sicuri di voler continuare ?")
                         .arg(voce->text().section(QStringLiteral(" - "), 0, 0)),
                     MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        CopieSicurezza::ripristina(voce->data(Qt::UserRole).toString());
        ui().message(this, MsgIcon::Information, titoloApplicazione(),
                     QStringLiteral("Ripristino completato."), MsgButtons::Ok);
    } catch (const Errore& e) {
        SegnalaErrore(e, this);
    }
}
