#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <optional>

#include "data/Comuni.h"

class QComboBox;
class QLineEdit;

// The Italian fiscal code of a natural person: three letters of the surname, three of the
// names, year, month letter, day (plus 40 for women), the municipality's code and the check
// letter. Accented and foreign letters count as their plain transliteration (À as A, Ö as
// OE); blanks, apostrophes and any other sign are skipped.
QString CalcoloCodFis(const QString& cognome, const QString& nomi, const QDate& nascita,
                      const QString& sesso, const QString& codiceComune);

// "Codice fiscale...": computes a person's fiscal code, looking the municipality of birth up
// as it is typed. The supplier registry fills surname and names, runs it modally and, once it
// closes, writes codiceDaScrivere() into the supplier when that is not empty.
class CodiceFiscale : public QDialog {
    Q_OBJECT
public:
    explicit CodiceFiscale(QWidget* parent = nullptr);
    ~CodiceFiscale() override;

    void impostaNominativo(const QString& cognome, const QString& nome);
    // The computed code when the user agreed on leaving to take it as the supplier's; empty
    // otherwise.
    QString codiceDaScrivere() const { return daScrivere_; }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void apriComuni();
    // On a key release that changed the municipality box: completes the name typed forward
    // and shows its province and code, or says once that no municipality starts so.
    void comuneDigitato();
    void dataLasciata();
    void elabora();
    void uscita();
    static void coloraTesto(QLineEdit* box, const QColor& colore);

    std::optional<Comuni::Elenco> comuni_;
    QLineEdit* risultato_;
    QLineEdit* cognome_;
    QLineEdit* nomi_;
    QLineEdit* data_;
    QComboBox* sesso_;
    QLineEdit* comune_;
    QLineEdit* provincia_;
    QLineEdit* codiceComune_;
    QString comunePrecedente_;  // the trimmed text after the previous key release
    // The box's text as the last look-up left it: a key that changes nothing (Shift, an
    // arrow, a key let go after the next was typed) looks nothing up again.
    QString comuneVisto_;
    QString daScrivere_;
};
