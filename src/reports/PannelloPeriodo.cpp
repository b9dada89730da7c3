/*
 * Shows the controls for choosing a period (today, a month of a year, or a range of days) and
 * reports what was chosen. The constructor builds and connects them, preimposta later fills the
 * year list and sets the current month and year, and the owner then reads the choice through
 * scelta, numeroMese, vuota and the box accessors. Clicking the month or the range button decides
 * which boxes are enabled, so code that changes the choice goes through scegli, which clicks too.
 * The date boxes are handed out as plain text: turning them into dates is the caller's work.
 */
#include "reports/PannelloPeriodo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>

#include "core/Formato.h"
#include "tools/VBCal.h"

namespace {

// The month and year boxes take a choice from their list only: typing, pasting and
// dropping text into them do nothing, while the keys that move through the list still work.
class SoloScelta : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the event before the watched widget sees it; returning false lets it
    // through.
    bool eventFilter(QObject* oggetto, QEvent* evento) override {
        switch (evento->type()) {
            case QEvent::KeyPress: {
                const auto* k = static_cast<QKeyEvent*>(evento);
                switch (k->key()) {
                    case Qt::Key_Tab:
                    case Qt::Key_Backtab:
                    case Qt::Key_Up:
                    case Qt::Key_Down:
                    case Qt::Key_PageUp:
                    case Qt::Key_PageDown:
                    case Qt::Key_Escape:
                    case Qt::Key_Return:
                    case Qt::Key_Enter:
                    case Qt::Key_F4:
                        return false;
                    default:
                        // A key not listed above is swallowed, whether a letter, a digit, Delete
                        // or Ctrl+V, unless Alt is held, so that shortcuts made with Alt still get
                        // through.
                        return !(k->modifiers() & Qt::AltModifier);
                }
            }
            // Text can also come in without a key press: from an input method, a drop or the Paste
            // entry of the context menu.
            case QEvent::InputMethod:
            case QEvent::Drop:
            case QEvent::ContextMenu:
                return true;
            default:
                break;
        }
        return QObject::eventFilter(oggetto, evento);
    }
};

// The box is made editable only so that preimposta can show a month spelling that is not in the
// list. setEditable must come first, because the inner line edit does not exist before it. The
// filter goes on both widgets, since in an editable box the line edit is the one that receives the
// typing.
QComboBox* soloScelta(QComboBox* box, QObject* filtro) {
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // Nothing typed to complete; a preset such as "5 (mag)" keeps its own spelling.
    box->setCompleter(nullptr);
    box->installEventFilter(filtro);
    box->lineEdit()->installEventFilter(filtro);
    box->lineEdit()->setAcceptDrops(false);
    return box;
}

}  // namespace

PannelloPeriodo::PannelloPeriodo(QWidget* parent)
    : QGroupBox(QStringLiteral("ANALIZZA PER:"), parent) {
    setObjectName(QStringLiteral("AnalizzaPer"));
    auto* filtro = new SoloScelta(this);

    oggi_ = new QRadioButton(QStringLiteral("DATA ODIERNA"), this);
    oggi_->setObjectName(QStringLiteral("DataOdierna"));
    oggi_->setAccessibleName(QStringLiteral("DATA ODIERNA"));
    // The three radio buttons have the same parent, which makes them exclusive in Qt: checking one
    // clears the other two without a button group.
    oggi_->setChecked(true);
    opzioneMese_ = new QRadioButton(this);
    opzioneMese_->setObjectName(QStringLiteral("OpzioneMese"));
    opzioneMese_->setAccessibleName(QStringLiteral("MESE e ANNO"));
    opzioneIntervallo_ = new QRadioButton(this);
    opzioneIntervallo_->setObjectName(QStringLiteral("OpzioneIntervallo"));
    opzioneIntervallo_->setAccessibleName(QStringLiteral("Dal ... al"));

    mese_ = soloScelta(new QComboBox(this), filtro);
    mese_->setObjectName(QStringLiteral("Mese"));
    mese_->setAccessibleName(QStringLiteral("MESE"));
    mese_->addItems(
        {QStringLiteral("1 (Gen)"), QStringLiteral("2 (Feb)"), QStringLiteral("3 (Mar)"),
         QStringLiteral("4 (Apr)"), QStringLiteral("5 (Mag)"), QStringLiteral("6 (Giu)"),
         QStringLiteral("7 (Lug)"), QStringLiteral("8 (Ago)"), QStringLiteral("9 (Set)"),
         QStringLiteral("10 (Ott)"), QStringLiteral("11 (Nov)"), QStringLiteral("12 (Dic)")});
    // Filling an empty combo box selects its first entry; -1 undoes that, so no month shows until
    // preimposta and numeroMese gives 0.
    mese_->setCurrentIndex(-1);
    anno_ = soloScelta(new QComboBox(this), filtro);
    anno_->setObjectName(QStringLiteral("Anno"));
    anno_->setAccessibleName(QStringLiteral("ANNO"));
    anno_->setCurrentIndex(-1);

    auto casella = [this](const QString& nome, const QString& accessibile) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setAccessibleName(accessibile);
        // Eight digits with fixed slashes and "_" for the blanks. text() leaves the blanks out but
        // keeps the slashes, so an untouched box reads "//", which is what vuota has to see
        // through.
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        return e;
    };
    dal_ = casella(QStringLiteral("Dal"), QStringLiteral("Dal"));
    al_ = casella(QStringLiteral("Al"), QStringLiteral("al"));
    auto bottone = [this](const QString& nome) {
        auto* b = new QToolButton(this);
        b->setObjectName(nome);
        b->setText(QStringLiteral("..."));
        b->setToolTip(QStringLiteral("click per il calendario..."));
        b->setAccessibleName(QStringLiteral("click per il calendario..."));
        return b;
    };
    calendarioDal_ = bottone(QStringLiteral("CalendarioDal"));
    calendarioAl_ = bottone(QStringLiteral("CalendarioAl"));
    calcola_ = new QPushButton(QStringLiteral("Calcola"), this);
    calcola_->setObjectName(QStringLiteral("Calcola"));
    calcola_->setAccessibleName(QStringLiteral("Calcola"));
    anteprima_ = new QCheckBox(QStringLiteral("Visualizza Anteprima di Stampa..."), this);
    anteprima_->setObjectName(QStringLiteral("Anteprima"));
    anteprima_->setAccessibleName(QStringLiteral("Visualizza Anteprima di Stampa..."));
    anteprima_->setChecked(true);

    auto etichetta = [this](const QString& testo, QWidget* per) {
        auto* l = new QLabel(testo, this);
        l->setBuddy(per);
        return l;
    };
    auto* g = new QGridLayout(this);
    g->addWidget(oggi_, 0, 0, 1, 3);
    g->addWidget(opzioneMese_, 1, 0);
    g->addWidget(etichetta(QStringLiteral("MESE"), mese_), 1, 1);
    g->addWidget(mese_, 1, 2);
    g->addWidget(etichetta(QStringLiteral("ANNO"), anno_), 1, 3);
    g->addWidget(anno_, 1, 4);
    g->addWidget(opzioneIntervallo_, 2, 0);
    g->addWidget(etichetta(QStringLiteral("Dal"), dal_), 2, 1);
    g->addWidget(dal_, 2, 2);
    g->addWidget(calendarioDal_, 2, 3);
    g->addWidget(etichetta(QStringLiteral("al"), al_), 2, 4);
    g->addWidget(al_, 2, 5);
    g->addWidget(calendarioAl_, 2, 6);
    g->addWidget(calcola_, 0, 6);
    g->addWidget(anteprima_, 3, 0, 1, 7);
    // The boxes keep the width of what they hold; the room left goes to the right.
    mese_->setMinimumContentsLength(8);
    anno_->setMinimumContentsLength(4);
    // Eleven characters are measured where a date has ten, so a full date fits with a digit to
    // spare, plus 16 pixels.
    for (QLineEdit* e : {dal_, al_})
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
    // Column 7 holds no widget; it exists to take up the spare width.
    g->setColumnStretch(7, 1);

    // clicked, unlike toggled, is not emitted by setChecked, so these slots run on a user's click
    // or on click() from scegli.
    connect(opzioneMese_, &QRadioButton::clicked, this, &PannelloPeriodo::opzioneMese);
    connect(opzioneIntervallo_, &QRadioButton::clicked, this, &PannelloPeriodo::opzioneIntervallo);
    connect(calendarioDal_, &QToolButton::clicked, this, [this] { calendario(dal_); });
    connect(calendarioAl_, &QToolButton::clicked, this, [this] { calendario(al_); });
}

// Today is the answer whenever neither of the other two buttons is checked.
PannelloPeriodo::Scelta PannelloPeriodo::scelta() const {
    if (opzioneMese_->isChecked()) return Scelta::Mese;
    if (opzioneIntervallo_->isChecked()) return Scelta::Intervallo;
    return Scelta::DataOdierna;
}

// Uses click() rather than setChecked so that the connected slots run, enabling the right boxes
// and moving the focus as a user's click would.
void PannelloPeriodo::scegli(Scelta s) {
    switch (s) {
        case Scelta::DataOdierna:
            oggi_->click();
            break;
        case Scelta::Mese:
            opzioneMese_->click();
            break;
        case Scelta::Intervallo:
            opzioneIntervallo_->click();
            break;
    }
}

bool PannelloPeriodo::anteprima() const {
    return anteprima_->isChecked();
}

// Reads leading digits and stops at the first other character. "10 (Ott)" gives "10", so n goes 1,
// then 1 * 10 + 0 = 10; "5 (mag)" gives "5 ", and the space ends the loop at 5. The spelling in
// brackets therefore does not matter.
int PannelloPeriodo::numeroMese() const {
    const QString inizio = mese_->currentText().left(2);
    int n = 0;
    for (const QChar c : inizio) {
        if (!c.isDigit()) break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

// A half-filled box is not empty: with only the day typed the text is "12//", which leaves "12".
bool PannelloPeriodo::vuota(const QLineEdit* casella) {
    QString t = casella->text();
    t.remove(QLatin1Char('/'));
    return t.trimmed().isEmpty();
}

// The list is taken by value, so sorting it does not touch the caller's. With 2023 and 2021 given
// and today in 2024, the box gets 2021, 2023, 2024 and stands on index 2.
void PannelloPeriodo::preimposta(const QDate& oggi, QList<int> anni) {
    if (!anni.contains(oggi.year())) anni << oggi.year();
    std::sort(anni.begin(), anni.end());
    anno_->clear();
    for (int a : std::as_const(anni)) anno_->addItem(QString::number(a));
    // Both boxes stand on their list entries, so that the keys and the wheel move on from the
    // preset month and year; the month keeps the system's own spelling.
    mese_->setCurrentIndex(oggi.month() - 1);
    // Must follow setCurrentIndex, which rewrites the text with the list's spelling. setEditText
    // leaves the index alone: in May on an Italian system the box stands on index 4 and reads "5
    // (mag)".
    mese_->setEditText(QString::number(oggi.month()) + QStringLiteral(" (") +
                       QLocale().monthName(oggi.month(), QLocale::ShortFormat) + QLatin1Char(')'));
    anno_->setCurrentIndex(anni.indexOf(oggi.year()));
}

// The boxes are enabled before setFocus, because a disabled widget cannot take the focus.
void PannelloPeriodo::opzioneMese() {
    mese_->setEnabled(true);
    anno_->setEnabled(true);
    dal_->setEnabled(false);
    al_->setEnabled(false);
    mese_->setFocus();
}

void PannelloPeriodo::opzioneIntervallo() {
    mese_->setEnabled(false);
    anno_->setEnabled(false);
    dal_->setEnabled(true);
    al_->setEnabled(true);
    dal_->setFocus();
}

// exec blocks until the calendar closes. The date then comes from DataCalendario, not from exec's
// result, and replaces the box's text.
void PannelloPeriodo::calendario(QLineEdit* casella) {
    VBCal calendario(window());
    calendario.exec();
    casella->setText(Formato::data(DataCalendario));
}
