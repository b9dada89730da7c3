#include "tools/Scadenze.h"

#include <QDateTime>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "core/Applicazione.h"
#include "core/Errori.h"
#include "core/Interaction.h"
#include "data/Azienda.h"
#include "data/Connessione.h"

namespace {

const QString kCaption = QStringLiteral("Scadenze imminenti");

// Whole days from oggi to a stored deadline date; nothing for a date with a time of day
// (it falls between two whole days) or one that cannot be read.
std::optional<qint64> giorniDa(const QDate& oggi, const QString& data) {
    const QString testo = data.trimmed();
    // Qt reads the date part of a longer text as a date: only "YYYY-MM-DD" is a whole day.
    const QDate giorno = QDate::fromString(testo, QStringLiteral("yyyy-MM-dd"));
    if (giorno.isValid() && testo.size() == 10) return oggi.daysTo(giorno);
    QDateTime momento = QDateTime::fromString(testo, Qt::ISODate);
    if (!momento.isValid())
        momento = QDateTime::fromString(testo, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!momento.isValid())
        momento = QDateTime::fromString(testo, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!momento.isValid() || momento.time() != QTime(0, 0)) return std::nullopt;
    return oggi.daysTo(momento.date());
}

}  // namespace

Scadenze::Scadenze(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Scadenze"));
    setWindowTitle(kCaption);

    lista_ = new QListWidget(this);
    lista_->setObjectName(QStringLiteral("Lista"));
    lista_->setAccessibleName(kCaption);
    lista_->setSelectionMode(QAbstractItemView::NoSelection);
    lista_->setFocusPolicy(Qt::NoFocus);
    // Blue text on a light orange ground.
    QPalette p = lista_->palette();
    p.setColor(QPalette::Base, QColor(0xFF, 0xE0, 0xC0));
    p.setColor(QPalette::Text, QColor(0x00, 0x00, 0xFF));
    lista_->setPalette(p);
    QFont carattere(QStringLiteral("Arial"));
    carattere.setPointSizeF(9.75);
    lista_->setFont(carattere);

    uscita_ = new QPushButton(QStringLiteral("Uscita"), this);
    uscita_->setObjectName(QStringLiteral("Uscita"));
    uscita_->setAccessibleName(QStringLiteral("Uscita"));
    uscita_->setDefault(true);
    connect(uscita_, &QPushButton::clicked, this, &QDialog::accept);

    auto* v = new QVBoxLayout(this);
    v->addWidget(lista_, 1);
    v->addWidget(uscita_, 0, Qt::AlignRight);
    setFixedSize(twip(6600), twip(3600));
}

QStringList Scadenze::righe() const {
    QStringList r;
    for (int i = 0; i < lista_->count(); ++i) r << lista_->item(i)->text();
    return r;
}

void Scadenze::nienteInScadenza() {
    if (daMenu())
        ui().message(parentWidget(), MsgIcon::Information, titoloApplicazione(),
                     QStringLiteral("Non ci sono scadenze imminenti in archivio."), MsgButtons::Ok);
}

bool Scadenze::carica() {
    lista_->clear();
    setWindowTitle(kCaption);
    const QDate oggi = Orologio::oggi();
    try {
        const Connessione archivio(database_.isEmpty() ? Archivio() : database_);
        const QVector<Azienda::Scadenza> scadenze = Azienda::scadenzeImminenti(archivio, oggi);
        if (scadenze.isEmpty()) {
            nienteInScadenza();
            return false;
        }
        setWindowTitle(kCaption + QStringLiteral(" - Data odierna: ") +
                       oggi.toString(QStringLiteral("dd/MM/yyyy")));
        for (const Azienda::Scadenza& s : scadenze) {
            // A deadline without a date or a description has nothing to remind.
            if (s.data.isNull() || s.descrizione.isNull()) continue;
            const QString descrizione = s.descrizione.toString();
            if (descrizione.trimmed().isEmpty()) continue;
            const std::optional<qint64> giorni = giorniDa(oggi, s.data.toString());
            if (!giorni) continue;
            switch (*giorni) {
                case 0:
                    lista_->addItem(QStringLiteral("OGGI: ") + descrizione);
                    break;
                case 1:
                    lista_->addItem(QStringLiteral("DOMANI: ") + descrizione);
                    break;
                case 2:
                    lista_->addItem(QStringLiteral("DOPODOMANI: ") + descrizione);
                    break;
                default:
                    break;
            }
        }
    } catch (const Errore& e) {
        SegnalaErrore(e, parentWidget());
        // What was listed before the failure stays on screen; with nothing listed the
        // message was all there is to say.
        return lista_->count() > 0;
    }
    if (lista_->count() == 0) {
        nienteInScadenza();
        return false;
    }
    return true;
}

void MostraScadenze(QWidget* owner, bool apertoDaUtente) {
    Scadenze finestra(owner);
    finestra.impostaModo(apertoDaUtente ? QStringLiteral("1") : QString());
    // By its bare name: found in the program folder whatever the case of its letters.
    finestra.impostaDatabase(Archivio());
    if (finestra.carica()) finestra.exec();
}
