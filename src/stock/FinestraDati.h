#pragma once

#include <QWidget>

class QMdiSubWindow;
class QVBoxLayout;

// A data window of the main window's frame: shown maximised without a control box, with a
// toolbar holding "Uscita" (closes it) and "Stampa" (no action here). The command groups go
// back on when it closes; attivata() runs every time it becomes the active window.
class FinestraDati : public QWidget {
    Q_OBJECT
public:
    FinestraDati(const QString& nome, const QString& caption, QWidget* parent = nullptr);

    // After MDIForm1::apriFiglia: maximised, without the buttons of a control box.
    void mostraMassimizzata();
    // "Uscita": closes the window (and its frame in the main window).
    void chiudi();

protected:
    QVBoxLayout* corpo() const { return corpo_; }
    virtual void attivata() {}

    void showEvent(QShowEvent* evento) override;
    void changeEvent(QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    QMdiSubWindow* cornice() const;

    QVBoxLayout* corpo_ = nullptr;
    bool collegata_ = false;
};
