#pragma once

#include <QEvent>
#include <QObject>

// Counts the events of one kind that reach the objects it is installed on.
class ContaEventi : public QObject {
public:
    explicit ContaEventi(QEvent::Type tipo) : tipo_(tipo) {}

    int volte = 0;

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == tipo_) ++volte;
        return QObject::eventFilter(o, e);
    }

private:
    QEvent::Type tipo_;
};
