#pragma once

#include <QFrame>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CasellaNumerica;

// The label settings panel, shown over the label window: margins and pitch of the sheet,
// the label font and the width increment. It keeps its values in the settings store as the
// texts typed, in the user's locale; it closes only through "Applica".
class OpzioniEtichette : public QFrame {
    Q_OBJECT
public:
    explicit OpzioniEtichette(QWidget* parent = nullptr);

    // Reads the seven values (a missing one as its default) into the boxes.
    void carica();
    // "Predefiniti": the defaults into the boxes; nothing is stored.
    void Predefiniti();
    // "Applica": hides the panel and stores the seven texts as they stand.
    void Applica();
    // Shown while the boxes put the sheet partly off an A4 page.
    QLabel* avviso() const { return avviso_; }

signals:
    void applicate();

private:
    void aggiornaAvviso();

    QLabel* avviso_ = nullptr;
    CasellaNumerica* margineSuperiore_ = nullptr;
    CasellaNumerica* margineSinistro_ = nullptr;
    CasellaNumerica* larghezza_ = nullptr;
    CasellaNumerica* altezza_ = nullptr;
    QComboBox* carattere_ = nullptr;
    CasellaNumerica* grandezza_ = nullptr;
    CasellaNumerica* incremento_ = nullptr;
};

// A text box with a spin control beside it. The box keeps whatever is typed; the arrows
// step the number it holds, in the user's locale, within their limits.
class CasellaNumerica : public QWidget {
    Q_OBJECT
public:
    CasellaNumerica(const QString& nome, const QString& caption, double scatto, double minimo,
                    double massimo, QWidget* parent = nullptr);

    QLineEdit* casella() const { return casella_; }
    QString testo() const;
    void impostaTesto(const QString& testo);
    // One step up (+1) or down (-1); a box that holds no number starts from the limit below.
    void passo(int verso);

private:
    QLineEdit* casella_ = nullptr;
    double passo_;
    double minimo_;
    double massimo_;
};
