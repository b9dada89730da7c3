#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

// Draws a grid's cells of plain text from a layout kept for the texts last shown, so that a
// grid refilled at every move of its window does not lay out the same dates and amounts again.
// A cell drawn a third time with the same text comes from a picture of the whole cell kept in
// the pixmap cache: a list that shifts its lines at every new one (the counter's running list)
// would otherwise blend the same glyphs again each time, which costs far more than the copy.
// A cell with anything more (selection, focus, editing, icons, check boxes, a background of the
// model's, writing from right to left, more than one line, a text wider than the cell) is drawn
// by the standard delegate, as is everything but painting.
class DelegatoTesto : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DelegatoTesto(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& opzione,
               const QModelIndex& indice) const override;

private:
    struct Pronto {
        QStaticText testo;
        int disegni = 0;  // times drawn
    };
    Pronto& testoPronto(const QString& testo, const QFont& font) const;

    mutable QHash<QString, Pronto> testi_;
    mutable QFont font_;  // the font the kept texts are laid out in
    mutable quint64 generazione_ = 0;  // tells the pictures of one font from another's
};
