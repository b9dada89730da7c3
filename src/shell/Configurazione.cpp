/*
 * Shows the stored preferences on two tabs and writes them back together when OK is chosen. The
 * constructor builds the widgets but leaves the values empty; the first showing or activation
 * loads them once through Riempi. The folder buttons change the boxes only, so nothing reaches the
 * settings store before OK_Click, which first checks the serial port. Until OK_Click has set
 * confermato_, requests to close the dialog are refused. Riempi and OK_Click must use the same
 * setting names, because these strings are the only link between loading and saving.
 */
#include "shell/Configurazione.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSerialPortInfo>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/Applicazione.h"
#include "core/Impostazioni.h"
#include "core/Interaction.h"
#include "core/PortaSeriale.h"
#include "shell/CambiaPassword.h"

namespace {

// A check box mirrors a stored text whose numeric value is 1; missing or empty is 0.
bool valeUno(const QString& testo) {
    // Only the number at the start of the text counts, with a point as decimal mark: "1", " +1"
    // and "1 abc" give true, while "1.5", "-1" and "abc" give false.
    static const QRegularExpression numero(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch m = numero.match(testo);
    return m.hasMatch() && m.captured(0).trimmed().toDouble() == 1.0;
}

// Writes the form that valeUno reads back, so a box saved as checked is loaded as checked.
QString unoZero(const QCheckBox* c) {
    return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

QLabel* etichetta(QWidget* padre, const char* nome, const QString& testo) {
    auto* l = new QLabel(testo, padre);
    l->setObjectName(QString::fromLatin1(nome));
    l->setAccessibleName(testo);
    return l;
}

}  // namespace

// The window flags ask for a title bar without a close button, in keeping with reject() and
// closeEvent(), which hold the dialog open until OK.
Configurazione::Configurazione(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Configurazione"));
    setWindowTitle(QStringLiteral("Configurazione programma..."));
    setModal(true);
    // Cleared for each new dialog, so that its first showing or activation loads the settings
    // again.
    GiaAttivato = false;

    auto* menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MenuConfigurazione"));
    QAction* ok = menu->addAction(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("mnuOK"));
    connect(ok, &QAction::triggered, this, &Configurazione::OK_Click);

    schede_ = new QTabWidget(this);
    schede_->setObjectName(QStringLiteral("SSTab1"));
    // GENERALE must stay the first tab: OK_Click goes to index 0 to show the port box when it
    // refuses a port.
    schede_->addTab(creaGenerale(), QStringLiteral("GENERALE"));
    schede_->addTab(creaAltro(), QStringLiteral("ALTRO..."));

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(schede_);
    // The size is fixed before the move because the centring below uses rect(), which must already
    // have its final dimensions. expandedTo takes the larger of the two measures in each
    // direction, so large fonts can widen the dialog but not shrink it below the given minimum.
    setFixedSize(sizeHint().expandedTo(QSize(twip(6600), twip(5400))));
    if (QScreen* schermo = QGuiApplication::primaryScreen())
        move(schermo->geometry().center() - rect().center());
}

QCheckBox* Configurazione::spunta(QWidget* padre, const char* nome, const QString& caption) {
    auto* c = new QCheckBox(caption, padre);
    c->setObjectName(QString::fromLatin1(nome));
    c->setAccessibleName(caption);
    return c;
}

// Builds a folder box that cannot be typed in; its text comes from Riempi or from the folder
// browser, since setText works on a read-only box too. The data path box is the one that
// eventFilter can later open for typing.
QLineEdit* Configurazione::cartella(QWidget* padre, const char* nome, const QString& accessibile) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(QString::fromLatin1(nome));
    c->setAccessibleName(accessibile);
    c->setReadOnly(true);
    QFont carattere = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    carattere.setPointSize(12);
    carattere.setBold(true);
    c->setFont(carattere);
    c->setStyleSheet(QStringLiteral(
        "QLineEdit[readOnly=\"true\"] { background-color: #c0c0c0; color: black; }"));
    return c;
}

QPushButton* Configurazione::pulsante(QWidget* padre, const char* nome, const QString& caption,
                                      const QString& accessibile) {
    auto* b = new QPushButton(caption, padre);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAccessibleName(accessibile);
    // In a QDialog push buttons are auto-default, so Enter pressed in a text box could click one
    // of them, opening a folder browser or the password window.
    b->setAutoDefault(false);
    return b;
}

// Builds the first tab. The page has no parent at this point; addTab in the constructor takes
// ownership of it, and the page owns the controls created here.
QWidget* Configurazione::creaGenerale() {
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("GENERALE"));
    Elimina_ =
        spunta(pagina, "Elimina", QStringLiteral("Avvisa prima di eliminare cartelle e documenti"));
    Aggiungi_ =
        spunta(pagina, "Aggiungi", QStringLiteral("Avvisa prima di inserire cartelle e documenti"));
    Stampa_ = spunta(pagina, "Stampa", QStringLiteral("Avvisa prima di stampare"));
    Uscita_ = spunta(pagina, "Uscita", QStringLiteral("Avvisa prima di uscire dal programma"));
    About_ = spunta(pagina, "About",
                    QStringLiteral("Chiudi finestra di about iniziale automaticamente"));
    OnPassword_ = spunta(pagina, "OnPassword", QStringLiteral("Attiva password"));
    Password_ =
        pulsante(pagina, "cmdPassword", QStringLiteral("&Password"), QStringLiteral("Password"));
    // Password_ follows OnPassword_. The clicked signal comes from the user only, not from
    // setChecked, so Riempi has to set the button's state itself after loading the box.
    Password_->setEnabled(false);
    connect(OnPassword_, &QCheckBox::clicked, this,
            [this] { Password_->setEnabled(OnPassword_->isChecked()); });
    connect(Password_, &QPushButton::clicked, this, [this] {
        CambiaPassword finestra(this);
        finestra.exec();
    });

    PortaCOM_ = new QComboBox(pagina);
    PortaCOM_->setObjectName(QStringLiteral("PortaCOM"));
    PortaCOM_->setAccessibleName(QStringLiteral("COM"));
    // A reader's device can be any path: the Debian way to name a USB reader is its link
    // under /dev/serial/by-id, which stays the same whatever socket it is plugged into.
    PortaCOM_->setEditable(true);
    // Typed text stays in the edit field and is not added to the list of offered ports.
    PortaCOM_->setInsertPolicy(QComboBox::NoInsert);
    PortaCOM_->addItems(porteDisponibili());
    // Adding items to an empty combo box selects the first one. Without this reset a missing
    // setting would show as port "1", and the next OK would store it.
    PortaCOM_->setCurrentIndex(-1);
    // The width is based on twelve characters instead of the longest entry, so a long device path
    // does not stretch the dialog.
    PortaCOM_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    PortaCOM_->setMinimumContentsLength(12);
    PortaCOM_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    PortaCOM_->setToolTip(
        QStringLiteral("Un numero da 1 a 6 (le porte seriali del computer) oppure il percorso "
                       "del dispositivo, ad esempio /dev/ttyUSB0 o /dev/serial/by-id/..."));

    auto* separatore = new QFrame(pagina);
    separatore->setObjectName(QStringLiteral("Separatore"));
    separatore->setFrameShape(QFrame::HLine);
    separatore->setFrameShadow(QFrame::Sunken);

    auto* password = new QHBoxLayout;
    password->addWidget(OnPassword_);
    password->addWidget(Password_);
    password->addStretch();
    auto* porta = new QHBoxLayout;
    porta->addWidget(etichetta(pagina, "lblCOM", QStringLiteral("COM")));
    porta->addWidget(PortaCOM_, 1);

    auto* layout = new QVBoxLayout(pagina);
    for (QCheckBox* c : {Elimina_, Aggiungi_, Stampa_, Uscita_, About_}) layout->addWidget(c);
    layout->addLayout(password);
    layout->addWidget(separatore);
    layout->addWidget(
        etichetta(pagina, "lblPorta",
                  QStringLiteral("Porta COM  utilizzata dal lettore codici a barre seriale...")));
    layout->addLayout(porta);
    layout->addStretch();
    return pagina;
}

// Builds the second tab on a three-column grid, with riga as the next free row. Each folder group
// takes two rows and each check box one: the external copies use rows 0 and 1, the internal copies
// 2 and 3, the check boxes 4 to 6, the data path 7 and 8, and the stretch goes to row 9.
QWidget* Configurazione::creaAltro() {
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("ALTRO"));
    auto* layout = new QGridLayout(pagina);
    int riga = 0;
    // Adds a title row, then a row with the box, the browse button and the help button. It
    // advances riga by two through the reference capture, so the order of the calls is the order
    // on the page. The help button is connected here because it does the same in each group; the
    // browse button is returned, as its action differs.
    const auto gruppo = [&](const char* nomeEtichetta, const QString& titolo, const char* nome,
                            const char* sfoglia, const char* aiuto) {
        layout->addWidget(etichetta(pagina, nomeEtichetta, titolo), riga++, 0, 1, 3);
        QLineEdit* c = cartella(pagina, nome, titolo);
        layout->addWidget(c, riga, 0);
        QPushButton* s = pulsante(pagina, sfoglia, QStringLiteral(":::"), QStringLiteral(":::"));
        QPushButton* a = pulsante(pagina, aiuto, QStringLiteral("?"), QStringLiteral("?"));
        s->setFixedWidth(twip(480));
        a->setFixedWidth(twip(480));
        layout->addWidget(s, riga, 1);
        layout->addWidget(a, riga++, 2);
        connect(a, &QPushButton::clicked, this, &Configurazione::Aiuto);
        return std::pair{c, s};
    };
    auto [esterno, sfogliaEsterno] = gruppo("lblEsterno", QStringLiteral("COPIE ESTERNE"),
                                            "PathEsterno", "SfogliaEsterno", "AiutoEsterno");
    auto [interno, sfogliaInterno] = gruppo("lblInterno", QStringLiteral("COPIE INTERNE"),
                                            "PathInterno", "SfogliaInterno", "AiutoInterno");
    PathEsterno_ = esterno;
    PathInterno_ = interno;
    Anteprima_ = spunta(pagina, "Anteprima", QStringLiteral("Anteprima stampa (predefinita)"));
    Copie_ = spunta(pagina, "Copie", QStringLiteral("Numero copie gestito dal driver stampante"));
    Orientamento_ =
        spunta(pagina, "Orientamento", QStringLiteral("Orientamento gestito dal driver stampante"));
    for (QCheckBox* c : {Anteprima_, Copie_, Orientamento_}) layout->addWidget(c, riga++, 0, 1, 3);
    auto [database, sfogliaDatabase] =
        gruppo("lblDatabase", QStringLiteral("PERCORSO DATI DEL SERVER"), "PathDatabase",
               "SfogliaDatabase", "AiutoDatabase");
    PathDatabase_ = database;
    layout->setRowStretch(riga, 1);

    // The two copy folders share the plain folder choice; the data path has its own handler, which
    // also checks the length of the result.
    connect(sfogliaEsterno, &QPushButton::clicked, this, [this] { ScegliCartella(PathEsterno_); });
    connect(sfogliaInterno, &QPushButton::clicked, this, [this] { ScegliCartella(PathInterno_); });
    connect(sfogliaDatabase, &QPushButton::clicked, this, &Configurazione::ScegliPercorsoDati);
    // A network path is typed: a double click opens the server folder box for writing.
    PathDatabase_->installEventFilter(this);
    return pagina;
}

// Builds the list in three parts: the numbers, the links in perNome sorted by name, then the
// remaining ports sorted by path. A folder that does not exist simply adds no links.
QStringList Configurazione::porteDisponibili(const QString& perNome) {
    QStringList porte;
    QStringList numerate;
    for (int n = 1; n <= 6; ++n) {
        porte << QString::number(n);
        // Keeps the device paths behind the six numbers, so that the last part does not offer the
        // same ports a second time by path.
        numerate << percorsoPortaSeriale(QString::number(n));
    }
    // QDir::System is needed because a link to a device is neither a regular file nor a folder,
    // and the other filters would leave it out.
    const QFileInfoList collegamenti = QDir(perNome).entryInfoList(
        QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // absoluteFilePath does not resolve the link, so the stable name is offered instead of the
    // device it points to at the moment. The same device may therefore also appear below under its
    // own path.
    for (const QFileInfo& f : collegamenti) porte << f.absoluteFilePath();
    QStringList altre;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString percorso = info.systemLocation();
        // Only locations written as absolute Unix paths are taken, and each is added once.
        if (percorso.startsWith(QLatin1Char('/')) && !numerate.contains(percorso) &&
            !altre.contains(percorso))
            altre << percorso;
    }
    altre.sort();
    return porte + altre;
}

QString Configurazione::testoSceltaCartella() {
    return QStringLiteral("Hello World. Click on a directory and ") +
           QStringLiteral("it's path will be displayed in a message box");
}

QString Configurazione::testoAiutoPercorsi() {
    return QStringLiteral(
               "Si consiglia di utilizzare percorsi di piccola lunghezza. Ad esempio è "
               "sconsigliato utilizzare ") +
           QStringLiteral(
               "un percorso del tipo C:\\PROGRAMMI\\COPIE DI SICUREZZA\\BACKUP, mentre "
               "andrebbe bene un percorso del tipo C:\\BACKUP. Evitate inoltre di "
               "impostare percorsi radice tipo C:\\.") +
           QStringLiteral("\r\n\r\n") +
           QStringLiteral(
               "Attenzione si consiglia di utilizzare la rete con indirizzi IP fissi e non "
               "dinamici.");
}

void Configurazione::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Some platforms show a modal dialog without activating it; it fills all the same.
    if (!isActiveWindow()) primaAttivazione();
}

void Configurazione::changeEvent(QEvent* evento) {
    QDialog::changeEvent(evento);
    // ActivationChange arrives both when the window gains and when it loses activation; only the
    // gain counts.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow()) primaAttivazione();
}

// Loads the settings once, whichever of showEvent and changeEvent gets here first. The dialog is
// activated again each time a message or a folder browser closes, and a second load would then
// overwrite choices not yet saved. The flag is set before Riempi, so an activation that arrives
// during the load does not start another.
void Configurazione::primaAttivazione() {
    if (GiaAttivato) return;
    GiaAttivato = true;
    Riempi();
}

// Copies the stored values into the controls. A missing or empty setting leaves its check box
// clear, and OK then stores it as "0".
void Configurazione::Riempi() {
    const auto leggi = [](const char* nome) { return LeggiTesto(QString::fromLatin1(nome)); };
    Elimina_->setChecked(valeUno(leggi("Elimina")));
    About_->setChecked(valeUno(leggi("About")));
    Uscita_->setChecked(valeUno(leggi("Uscita")));
    Aggiungi_->setChecked(valeUno(leggi("Aggiungi")));
    Stampa_->setChecked(valeUno(leggi("Stampa")));
    OnPassword_->setChecked(valeUno(leggi("OnPassword")));
    // Needed here because setChecked does not emit the clicked signal that otherwise keeps the
    // button in step.
    Password_->setEnabled(OnPassword_->isChecked());
    Copie_->setChecked(valeUno(leggi("Copie")));
    Orientamento_->setChecked(valeUno(leggi("Orientamento")));
    Anteprima_->setChecked(valeUno(leggi("Anteprima")));
    PathDatabase_->setText(leggi("Path Database"));
    PathInterno_->setText(leggi("Path Interno"));
    PathEsterno_->setText(leggi("Path Esterno"));
    // Any port the reader can be opened on stays as it was written, a device unplugged just
    // now too, rather than being lost at the next "OK"; another value is skipped.
    const QString porta = leggi("Porta COM").trimmed();
    // The box is editable, so setCurrentText shows the value even if it is not among the offered
    // entries. The test is the one OK_Click applies, so a value loaded here is also accepted
    // there.
    if (!percorsoPortaSeriale(porta).isEmpty()) PortaCOM_->setCurrentText(porta);
}

// Starts the browser from the folder now in the box. An empty answer leaves the box unchanged.
void Configurazione::ScegliCartella(QLineEdit* casella) {
    const QString scelta = ui().chooseFolder(this, testoSceltaCartella(), casella->text());
    if (!scelta.isEmpty()) casella->setText(QDir::toNativeSeparators(scelta));
}

void Configurazione::ScegliPercorsoDati() {
    ScegliCartella(PathDatabase_);
    // Three characters or fewer can be no more than a root such as "C:\", which is refused; "C:\D"
    // has four and passes. The test reads the box after the browser has closed, so it also runs
    // when nothing was chosen, and an empty box then gives the message too.
    if (PathDatabase_->text().size() <= 3) {
        ui().message(this, MsgIcon::Exclamation, titoloApplicazione(),
                     QStringLiteral("Percorso dati non valido. Selezionare un percorso diverso."),
                     MsgButtons::Ok);
        PathDatabase_->clear();
        PathDatabase_->setFocus();
    }
}

void Configurazione::Aiuto() {
    ui().message(this, MsgIcon::Information, titoloApplicazione(), testoAiutoPercorsi(),
                 MsgButtons::Ok);
}

// The event is passed on after the box is opened, so the double click keeps its usual effect in
// the field. Nothing makes the box read-only again while this dialog lives.
bool Configurazione::eventFilter(QObject* oggetto, QEvent* evento) {
    if (oggetto == PathDatabase_ && evento->type() == QEvent::MouseButtonDblClick)
        PathDatabase_->setReadOnly(false);
    return QDialog::eventFilter(oggetto, evento);
}

// Saves all the values and closes. An empty port is accepted and stored as empty; a port that
// percorsoPortaSeriale cannot turn into a path stops the save and keeps the dialog open.
void Configurazione::OK_Click() {
    // Checked before anything is written, so that a refusal leaves every value as it was.
    const QString porta = PortaCOM_->currentText().trimmed();
    if (!porta.isEmpty() && percorsoPortaSeriale(porta).isEmpty()) {
        // The port box is on the first tab; with the other tab in front, the message would refer
        // to a hidden field and the focus could not be seen there.
        schede_->setCurrentIndex(0);
        ui().message(this, MsgIcon::Exclamation, titoloApplicazione(),
                     QStringLiteral("\"%1\" non è una porta per il lettore di codici a barre. "
                                    "Scegliere un numero da 1 a 6 oppure scrivere il percorso del "
                                    "dispositivo, ad esempio /dev/ttyUSB0 o "
                                    "/dev/serial/by-id/...")
                         .arg(porta),
                     MsgButtons::Ok);
        PortaCOM_->setFocus();
        return;
    }
    const auto scrivi = [](const char* nome, const QString& valore) {
        ScriviTesto(QString::fromLatin1(nome), valore);
    };
    // Written as "1" at each OK; no control in this dialog stands behind it.
    scrivi("Conferma", QStringLiteral("1"));
    scrivi("Elimina", unoZero(Elimina_));
    scrivi("About", unoZero(About_));
    scrivi("Uscita", unoZero(Uscita_));
    scrivi("Aggiungi", unoZero(Aggiungi_));
    scrivi("Stampa", unoZero(Stampa_));
    scrivi("OnPassword", unoZero(OnPassword_));
    scrivi("Copie", unoZero(Copie_));
    scrivi("Orientamento", unoZero(Orientamento_));
    scrivi("Anteprima", unoZero(Anteprima_));
    scrivi("Path Database", PathDatabase_->text());
    scrivi("Path Interno", PathInterno_->text());
    scrivi("Path Esterno", PathEsterno_->text());
    scrivi("Porta COM", porta);
    // Set before accept() so that closeEvent lets through a close that comes with the end of the
    // dialog.
    confermato_ = true;
    accept();
}

// "OK" is the only way out: Escape and the window manager's close do nothing.
void Configurazione::reject() {}

// confermato_ becomes true only once OK_Click has written the values, so a close request before
// that is ignored and the choices cannot be dropped halfway.
void Configurazione::closeEvent(QCloseEvent* evento) {
    if (confermato_)
        QDialog::closeEvent(evento);
    else
        evento->ignore();
}
