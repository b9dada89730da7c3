#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <optional>

#include "data/Valori.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QWidget;
class RecordSet;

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
    // The first edited widget whose text could not be stored in its field (not a value of
    // the field's kind), so that a window can refuse the whole record before anything is
    // written; nullptr when every edit can be stored.
    QWidget* primoNonValido() const;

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
    // The text handed to the record set for an edited widget; nullopt when it hands none.
    std::optional<QString> daConsegnare(const Voce& v) const;

    RecordSet* rs_;
    QList<Voce> voci_;
    bool mostrando_ = false;
};
