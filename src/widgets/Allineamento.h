#pragma once

#include <QStyledItemDelegate>

// Shows a grid column's cells with a fixed alignment, whatever the model suggests.
class Allineamento : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit Allineamento(Qt::Alignment allineamento, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), allineamento_(allineamento) {}

protected:
    void initStyleOption(QStyleOptionViewItem* opzione, const QModelIndex& indice) const override {
        QStyledItemDelegate::initStyleOption(opzione, indice);
        opzione->displayAlignment = allineamento_;
    }

private:
    Qt::Alignment allineamento_;
};
