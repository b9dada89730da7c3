#pragma once

#include <QStatusBar>

class QLabel;
class QTimer;

// The main window's status bar: a text panel, and the date and time panels with their small
// icons; the time keeps running. Clicking a panel does nothing.
class BarraStato : public QStatusBar {
    Q_OBJECT
public:
    explicit BarraStato(QWidget* parent = nullptr);

private:
    void aggiornaOra();

    QLabel* testo_ = nullptr;
    QLabel* data_ = nullptr;
    QLabel* ora_ = nullptr;
    QTimer* orologio_ = nullptr;
};
