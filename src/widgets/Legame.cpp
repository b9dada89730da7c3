/*
 * Ties widgets to fields of a record set, in both directions. The record set's signals drive it:
 * before a move consegna() hands over the edited texts, after it mostra() fills the widgets from
 * the new record. Each bound widget has an entry with an edited flag, raised by the widget's
 * change signal and lowered by both of those methods. daConsegnare() decides what an entry hands
 * over, and primoNonValido() uses it too, so that the check and the storing see the same text.
 */
#include "widgets/Legame.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

#include "core/Formato.h"
#include "data/RecordSet.h"
#include "widgets/Immagine.h"

namespace {
// Typing a letter and undoing it leaves the text as it was and the document unmodified, but a redo
// remains; hence all three tests.
bool toccato(const QTextDocument* d) {
    return d->isModified() || d->isUndoAvailable() || d->isRedoAvailable();
}
}  // namespace

Legame::Legame(RecordSet* recordSet, QObject* parent) : QObject(parent), rs_(recordSet) {
    connect(rs_, &RecordSet::primaDiSpostare, this, &Legame::consegna);
    connect(rs_, &RecordSet::spostato, this, &Legame::mostra);
}

void Legame::aggiungi(QWidget* w, const QString& campo, FormatoCampo formato) {
    voci_.append(Voce{w, campo, formato});
}

void Legame::segnaModificato(QWidget* w) {
    // The setters called in mostra() emit the same change signals as typing; without this test
    // every refresh would mark its widgets as edited.
    if (mostrando_) return;
    for (Voce& v : voci_)
        if (v.widget == w) v.modificato = true;
}

void Legame::lega(QLineEdit* box, const QString& campo, FormatoCampo formato) {
    aggiungi(box, campo, formato);
    // Unlike textEdited, textChanged is also emitted when code calls setText, so those changes are
    // handed over too.
    connect(box, &QLineEdit::textChanged, this, [this, box] { segnaModificato(box); });
}

void Legame::lega(QComboBox* lista, const QString& campo) {
    aggiungi(lista, campo, FormatoCampo::Testo);
    connect(lista, &QComboBox::currentTextChanged, this, [this, lista] { segnaModificato(lista); });
}

void Legame::lega(QPlainTextEdit* testo, const QString& campo) {
    aggiungi(testo, campo, FormatoCampo::Testo);
    connect(testo, &QPlainTextEdit::textChanged, this, [this, testo] { segnaModificato(testo); });
}

void Legame::lega(QTextEdit* testo, const QString& campo) {
    aggiungi(testo, campo, FormatoCampo::Testo);
    connect(testo, &QTextEdit::textChanged, this, [this, testo] { segnaModificato(testo); });
}

// No signal is connected: pictures are only shown, and daConsegnare() never hands one over.
void Legame::lega(QLabel* immagine, const QString& campo) {
    immagine->setScaledContents(true);
    aggiungi(immagine, campo, FormatoCampo::Immagine);
}

bool Legame::modificato() const {
    for (const Voce& v : voci_)
        if (v.modificato) return true;
    return false;
}

void Legame::mostra() {
    mostrando_ = true;
    const bool presente = rs_->haRecord();
    for (Voce& v : voci_) {
        v.modificato = false;
        // The QPointer turns null when the widget is destroyed, so an entry may outlive its
        // widget.
        if (!v.widget) continue;
        QString testo;
        if (presente && v.formato != FormatoCampo::Immagine)
            testo = testoCampo(v.formato, rs_->valore(v.campo));
        // Only what changed is touched: laying out a box's text is most of a move's cost. A
        // box the user typed in is set anyway, which also empties its undo history.
        if (auto* e = qobject_cast<QLineEdit*>(v.widget)) {
            if (e->text() != testo || e->isModified() || e->isUndoAvailable() ||
                e->isRedoAvailable())
                e->setText(testo);
        } else if (auto* cb = qobject_cast<QComboBox*>(v.widget)) {
            if (cb->isEditable()) {
                if (cb->currentText() != testo) cb->setEditText(testo);
            } else if (cb->currentIndex() < 0 || cb->currentText() != testo) {
                // A text missing from the list gives index -1, which leaves a fixed list with
                // nothing selected rather than the previous record's choice.
                cb->setCurrentIndex(cb->findText(testo));
            }
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(v.widget)) {
            if (toccato(p->document()) || p->toPlainText() != testo) p->setPlainText(testo);
        } else if (auto* t = qobject_cast<QTextEdit*>(v.widget)) {
            if (toccato(t->document()) || t->toPlainText() != testo) t->setPlainText(testo);
        } else if (auto* l = qobject_cast<QLabel*>(v.widget)) {
            const QPixmap img =
                presente ? immagineDaMostrare(rs_->binario(v.campo), l->contentsRect().size(),
                                              l->devicePixelRatioF())
                         : QPixmap();
            const QPixmap ora = l->pixmap();
            // immagineDaMostrare returns a kept pixmap for the same picture, so equal cache keys
            // mean that the label already shows it.
            if (img.isNull() != ora.isNull() || img.cacheKey() != ora.cacheKey()) l->setPixmap(img);
        }
    }
    mostrando_ = false;
}

QString Legame::testoDi(const Voce& v) const {
    if (auto* e = qobject_cast<QLineEdit*>(v.widget)) return e->text();
    if (auto* cb = qobject_cast<QComboBox*>(v.widget)) return cb->currentText();
    if (auto* p = qobject_cast<QPlainTextEdit*>(v.widget)) return p->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(v.widget)) return t->toPlainText();
    return QString();
}

// Hands over nothing for unedited or destroyed widgets, pictures, and the code of a record that is
// not new. An empty text is still a value: it is returned as such, not as nullopt.
std::optional<QString> Legame::daConsegnare(const Voce& v) const {
    if (!v.modificato || !v.widget || v.formato == FormatoCampo::Immagine) return std::nullopt;
    if (v.formato == FormatoCampo::Codice && !rs_->nuovoRecord()) return std::nullopt;  // counter
    QString testo = testoDi(v);
    // A text read as 5 March 2024 is handed over as "2024-03-05"; one that cannot be read as a
    // date passes unchanged, for the storing step to judge.
    if (v.formato == FormatoCampo::Data && !testo.trimmed().isEmpty()) {
        const QDate d = Formato::leggiData(testo);
        if (d.isValid()) testo = d.toString(Qt::ISODate);
    }
    return testo;
}

void Legame::consegna() {
    if (!rs_->haRecord()) return;
    for (Voce& v : voci_) {
        const std::optional<QString> testo = daConsegnare(v);
        // Lowered before the value is stored, so a refused text is reported once and not handed
        // over again unless it changes.
        v.modificato = false;
        if (!testo) continue;
        try {
            rs_->imposta(v.campo, *testo);
        } catch (const Errore& e) {
            // The record set's own handler comes first, the general one only when it has none;
            // either way the loop goes on with the remaining fields.
            if (rs_->erroreDati)
                rs_->erroreDati(e);
            else
                riferisciErroreDati(e);
        }
    }
}

QWidget* Legame::primoNonValido() const {
    const Tabella* tabella = rs_->tabella();
    if (!tabella) return nullptr;
    for (const Voce& v : voci_) {
        const std::optional<QString> testo = daConsegnare(v);
        const int i = tabella->indice(v.campo);
        // Entries with nothing to hand over or with a field the table does not have are passed
        // over.
        if (!testo || i < 0) continue;
        try {
            // Called only for the exception it throws on an unsuitable text; the converted value
            // is dropped, and neither record nor edited flags change.
            valoreDaMemorizzare(tabella->campi.at(i), *testo);
        } catch (const Errore&) {
            return v.widget;
        }
    }
    return nullptr;
}
