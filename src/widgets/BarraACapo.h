#pragma once

#include <QHash>
#include <QWidget>

class QAction;
class QToolButton;
class RigheACapo;

// A toolbar whose buttons go on to a new row when the window is too narrow for them all,
// where a toolbar would hide the last ones behind an extension button: every command stays
// in sight at any width and text size. One button for each action added, text only, which
// follows its action (enabled, visible, text).
class BarraACapo : public QWidget {
    Q_OBJECT
public:
    explicit BarraACapo(QWidget* parent = nullptr);

    // The button that shows an action; nullptr for an action not on the bar.
    QToolButton* widgetForAction(QAction* azione) const;

protected:
    void actionEvent(QActionEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;

private:
    RigheACapo* righe_ = nullptr;
    QHash<QAction*, QToolButton*> pulsanti_;
};
