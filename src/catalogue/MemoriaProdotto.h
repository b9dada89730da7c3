#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;

// The card's copy-and-paste memory: eleven lines that keep the main attributes of one
// product, to paste them into another card (the same article in another size or colour).
// It lives as long as the card and starts empty.
class MemoriaProdotto : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRighe = 11;

    explicit MemoriaProdotto(QWidget* parent = nullptr);

    // The eleven card fields the lines copy, in line order: notes, category, warehouse year,
    // purchase price, selling price, description, destination, brand, supplier code, season,
    // colour.
    void collega(const QList<QWidget*>& campi);
    // The text kept in a line (0-based).
    QString riga(int i) const { return memoria_.value(i); }

    // "COPIA", "INCOLLA", "CANCELLA".
    void Copia();
    void Incolla();
    void Cancella();

private:
    void mostra();

    QList<QPointer<QWidget>> campi_;
    QStringList memoria_;
    QList<QLabel*> righe_;
};
