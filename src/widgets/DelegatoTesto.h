#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

// Draws a grid's cells of plain text from a layout kept for the texts last shown, so that a
// grid refilled at every move of its window does not lay out the same dates and amounts again.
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
    const QStaticText& testoPronto(const QString& testo, const QFont& font) const;

    mutable QHash<QString, QStaticText> testi_;
    mutable QFont font_;  // the font the kept texts are laid out in
};
