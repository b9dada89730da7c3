/*
 * Shows the photo of one product and lets the user load, export or clear it, through a single
 * record set opened on the product last selected. seleziona has to run before a picture is loaded,
 * because loading writes the remembered code into the record. A chosen file goes through the
 * FotoDaFile checks, is reduced when it exceeds kMassimoByte, and ends in the foto field, to which
 * legame_ ties the picture label; exporting decodes that same field. Failures while loading,
 * saving or clearing are caught and reported here, whereas seleziona and scarta let them reach the
 * caller.
 */
#include "catalogue/FotoProdotto.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "catalogue/FotoDaFile.h"
#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Interaction.h"
#include "data/Foto.h"
#include "data/RecordSet.h"
#include "widgets/Legame.h"

namespace {

// The button shows only an icon, so the tip also serves as its accessible name. The parent owns
// it.
QToolButton* pulsante(const QString& oggetto, const QString& tip, QStyle::StandardPixmap icona,
                      QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(oggetto);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setIcon(parent->style()->standardIcon(icona));
    b->setAutoRaise(true);
    return b;
}

// A file dialog may leave another working folder behind; bare database names must resolve
// in the program folder again.
void tornaAllaCartella() {
    // The working folder belongs to the whole process, so the two commands that open a file dialog
    // pass through here on cancel, success and error alike.
    QDir::setCurrent(cartellaProgramma());
}

}  // namespace

// The connection is kept by reference and must outlive this widget.
FotoProdotto::FotoProdotto(const Connessione& foto, QWidget* parent)
    : QGroupBox(QStringLiteral("IMMAGINE..."), parent), c_(foto) {
    setObjectName(QStringLiteral("FotoProdotto"));
    // The record set comes first because the binding holds a plain pointer to it; the members are
    // declared in the same order, so the binding is also destroyed first.
    rs_ = std::make_unique<RecordSet>(c_);
    legame_ = std::make_unique<Legame>(rs_.get());

    vista_ = new QLabel(this);
    vista_->setObjectName(QStringLiteral("Foto"));
    vista_->setAccessibleName(QStringLiteral("IMMAGINE..."));
    vista_->setFrameShape(QFrame::StyledPanel);
    vista_->setCursor(Qt::PointingHandCursor);  // a click loads a new picture
    // With the size hint ignored, a large photo cannot stretch the card; the minimum size below
    // keeps the frame from collapsing.
    vista_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    vista_->setMinimumSize(twip(2400), twip(2400));
    // A QLabel has no clicked signal, so eventFilter watches its mouse events instead.
    vista_->installEventFilter(this);
    legame_->lega(vista_, QStringLiteral("foto"));

    apri_ = pulsante(QStringLiteral("ApriImmagine"), QStringLiteral("Apri nuova immagine..."),
                     QStyle::SP_DialogOpenButton, this);
    esporta_ = pulsante(QStringLiteral("EsportaImmagine"), QStringLiteral("Esporta immagine..."),
                        QStyle::SP_DialogSaveButton, this);
    cancella_ = pulsante(QStringLiteral("CancellaImmagine"), QStringLiteral("Cancella immagine..."),
                         QStyle::SP_TrashIcon, this);
    connect(apri_, &QToolButton::clicked, this, &FotoProdotto::ApriImmagine);
    connect(esporta_, &QToolButton::clicked, this, &FotoProdotto::EsportaImmagine);
    connect(cancella_, &QToolButton::clicked, this, &FotoProdotto::CancellaImmagine);

    auto* v = new QVBoxLayout(this);
    v->addWidget(vista_, 1);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(apri_);
    h->addWidget(esporta_);
    h->addWidget(cancella_);
    v->addLayout(h);
}

// Defined here because the header only forward-declares RecordSet and Legame, and unique_ptr needs
// the complete types to delete them.
FotoProdotto::~FotoProdotto() = default;

// The code is remembered apart from the record set, since a product without a photo has no record
// to read it from when ApriImmagine adds one.
void FotoProdotto::seleziona(qint64 codice) {
    codice_ = codice;
    apriFotoDelProdotto(*rs_, codice);
}

// The deletion goes through the connection, not through rs_, so the open record set must be
// reloaded when it is on that very product.
void FotoProdotto::scarta(qint64 codice) {
    eliminaFotoDelProdotto(c_, codice);
    if (codice == codice_) rs_->ricarica();
}

void FotoProdotto::chiudi() {
    rs_->chiudi();
}

void FotoProdotto::ApriImmagine() {
    const QStringList filtri = {
        QStringLiteral("File bitmap BMP (*.BMP)"),   QStringLiteral("File bitmap DIB (*.DIB)"),
        QStringLiteral("File immagine GIF (*.GIF)"), QStringLiteral("File immagine JPEG (*.JPG)"),
        QStringLiteral("File immagine PNG (*.PNG)"), QStringLiteral("File metafile WMF (*.WMF)"),
        QStringLiteral("File metafile EMF (*.EMF)")};
    try {
        const QString file = ui().openFile(window(), QStringLiteral("Apri nuova immagine..."),
                                           cartellaProgramma(), filtri, 3);
        if (file.isEmpty()) {
            tornaAllaCartella();
            return;
        }
        // Whatever the file holds is checked before anything is asked or stored.
        const FotoDaFile::Esame esame = FotoDaFile::esamina(file);
        QByteArray dati;
        // A file of exactly 50000 bytes is still stored untouched; from 50001 on, a reduced copy
        // is offered.
        if (esame.dati.size() > kMassimoByte) {
            // A phone's photo is megabytes: the shop gets a copy small enough to keep.
            const qint64 kbyte = (esame.dati.size() + 1023) / 1024;
            // The size shown is rounded up to whole Kbyte: 50001 bytes give (50001 + 1023) / 1024
            // = 49.
            if (ui().message(
                    window(), MsgIcon::Question, titoloApplicazione(),
                    QStringLiteral(
                        "Il file è di %1 Kbyte: per non rallentare l'accesso ai dati "
                        "l'archivio accetta immagini fino a %2 byte.\n\nSi desidera caricare "
                        "una copia ridotta dell'immagine (più piccola, raddrizzata e in formato "
                        "JPEG)? Il file scelto resta com'è.")
                        .arg(QLocale().toString(kbyte), QLocale().toString(kMassimoByte)),
                    MsgButtons::YesNo) != MsgResult::Yes) {
                tornaAllaCartella();
                return;
            }
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The guard restores the cursor also when riduci throws, and does so before the
            // handler below shows its message.
            const auto cursore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            dati = FotoDaFile::riduci(esame, file, kMassimoByte);
        } else {
            // The bytes are kept as they are; they must be a picture the program can show.
            FotoDaFile::verificaLeggibile(esame, file);
            dati = esame.dati;
        }

        // An existing record is overwritten, so loading again replaces the picture instead of
        // adding a second record for the product.
        if (rs_->haRecord())
            rs_->modifica();
        else
            rs_->aggiungiNuovo();
        rs_->imposta(QStringLiteral("foto"), dati);
        rs_->imposta(QStringLiteral("ID"), codice_);
        rs_->aggiorna();
        rs_->ultimo();
        rs_->primo();
        tornaAllaCartella();
        emit finito();
    } catch (const Errore& e) {
        // The error may come before any edit was begun, as with an unreadable file, or halfway
        // through one; only in the second case is there something to undo.
        if (rs_->inModifica()) rs_->annullaModifica();
        tornaAllaCartella();
        SegnalaErrore(e, window());
    }
}

void FotoProdotto::EsportaImmagine() {
    // A missing record, an empty field and bytes that cannot be decoded all end as a null image,
    // so the single test below covers the three.
    const QImage immagine =
        rs_->haRecord() ? QImage::fromData(rs_->binario(QStringLiteral("foto"))) : QImage();
    if (immagine.isNull()) {
        messaggio(QStringLiteral("Nessuna immagine da esportare."), MsgIcon::Information,
                  MsgButtons::Ok, window());
        return;
    }
    try {
        const QString file = ui().saveFile(
            window(), QStringLiteral("Esporta immagine..."), cartellaProgramma(),
            {QStringLiteral("File bitmap BMP (*.BMP)"), QStringLiteral("Tutti i files *.*")}, 0);
        if (file.isEmpty()) {
            tornaAllaCartella();
            return;
        }
        // A bitmap, unless the name's extension asks for another format the program writes.
        QByteArray formato = QFileInfo(file).suffix().toLower().toLatin1();
        // "foto.PNG" gives "png" and is written as such; "foto" or "foto.txt" gets bitmap data
        // under the name as typed.
        if (!QImageWriter::supportedImageFormats().contains(formato)) formato = "bmp";
        QImageWriter scrittore(file, formato);
        // The writer reports failure by its return value; throwing sends it through the same
        // handler as the other errors.
        if (!scrittore.write(immagine))
            throw Errore(NumeroErrore::AccessoPercorso,
                         QStringLiteral("Impossibile salvare l'immagine nel file '%1'").arg(file));
        tornaAllaCartella();
        emit finito();
    } catch (const Errore& e) {
        tornaAllaCartella();
        emit finito();  // the focus goes back to the card also when the picture was not saved
        SegnalaErrore(e, window());
    }
}

void FotoProdotto::CancellaImmagine() {
    if (ui().message(window(), MsgIcon::Question, titoloApplicazione(),
                     QStringLiteral("Cancellare l'immagine inserita ?"),
                     MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        // The record and its ID stay; only the picture goes.
        if (rs_->haRecord()) {
            // A null value empties the field; as the record remains, the next ApriImmagine edits
            // it rather than adding one.
            rs_->imposta(QStringLiteral("foto"), QVariant());
            rs_->aggiorna();
        }
        legame_->mostra();
        emit finito();
    } catch (const Errore& e) {
        if (rs_->inModifica()) rs_->annullaModifica();
        SegnalaErrore(e, window());
    }
}

// Only a left button release on the picture is consumed; other events continue to the base class.
bool FotoProdotto::eventFilter(QObject* oggetto, QEvent* evento) {
    if (oggetto == vista_ && evento->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        ApriImmagine();
        return true;
    }
    return QGroupBox::eventFilter(oggetto, evento);
}
