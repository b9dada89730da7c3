#pragma once

#include "widgets/DelegatoTesto.h"

// Shows a grid column's cells with a fixed alignment, whatever the model suggests.
class Allineamento : public DelegatoTesto {
    Q_OBJECT
public:
    explicit Allineamento(Qt::Alignment allineamento, QObject* parent = nullptr)
        : DelegatoTesto(parent), allineamento_(allineamento) {}

protected:
    void initStyleOption(QStyleOptionViewItem* opzione, const QModelIndex& indice) const override {
        DelegatoTesto::initStyleOption(opzione, indice);
        opzione->displayAlignment = allineamento_;
    }

private:
    Qt::Alignment allineamento_;
};
