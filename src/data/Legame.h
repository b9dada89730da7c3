#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QWidget;
class RecordSet;

// How a bound field is shown in its widget and read back from it.
enum class FormatoCampo {
    Testo,
    Codice,  // "00000"
    Euro,    // "##,##0.00"
    Intero,
    Data,      // dd/mm/yyyy
    Immagine,  // a picture field, shown stretched in a QLabel
};

// A value as the file stores it (money in ten-thousandths, dates "YYYY-MM-DD"), shown in the
// format; empty for an empty value or a picture.
QString testoCampo(FormatoCampo formato, const QVariant& valore);

// Shows the fields of a record set's current record in widgets, and hands the edits typed
// into them back to the record set before it moves, reloads or closes, so that they are
// stored then. A change made by code (a chooser writing a code into a box) counts as an
// edit too; only the binding's own refresh does not.
class Legame : public QObject {
    Q_OBJECT
public:
    explicit Legame(RecordSet* recordSet, QObject* parent = nullptr);

    void lega(QLineEdit* box, const QString& campo, FormatoCampo formato = FormatoCampo::Testo);
    void lega(QComboBox* lista, const QString& campo);
    void lega(QPlainTextEdit* testo, const QString& campo);
    void lega(QTextEdit* testo, const QString& campo);
    void lega(QLabel* immagine, const QString& campo);

    // Shows the current record (empty widgets when there is none).
    void mostra();
    // Hands the edited widgets' values to the record set; errors go to its erroreDati.
    void consegna();
    bool modificato() const;

private:
    struct Voce {
        QPointer<QWidget> widget;
        QString campo;
        FormatoCampo formato;
        bool modificato = false;
    };
    void aggiungi(QWidget* w, const QString& campo, FormatoCampo formato);
    void segnaModificato(QWidget* w);
    QString testoDi(const Voce& v) const;

    RecordSet* rs_;
    QList<Voce> voci_;
    bool mostrando_ = false;
};
