#pragma once

#include <QWidget>

class QAction;
class QMdiSubWindow;
class QToolBar;
class QVBoxLayout;

// A data window of the main window's frame: shown maximised without a control box, with a
// toolbar holding "Uscita" (closes it) and a print tool (no action unless the window gives it
// one). The command groups go back on when it closes; attivata() runs every time it becomes
// the active window.
class FinestraDati : public QWidget {
    Q_OBJECT
public:
    FinestraDati(const QString& nome, const QString& caption, QWidget* parent = nullptr,
                 const QString& testoStampa = QStringLiteral("Stampa"));

    // Once shown in the frame: maximised, without the buttons of a control box.
    void mostraMassimizzata();
    // "Uscita": closes the window (and its frame in the main window).
    void chiudi();

protected:
    // The layout of the window's body, inside a scrolling area under the toolbar.
    QVBoxLayout* corpo() const { return corpo_; }
    QToolBar* barraStrumenti() const { return barra_; }
    QAction* azioneUscita() const { return uscita_; }
    QAction* azioneStampa() const { return stampa_; }
    // A further tool on the window's toolbar, after the ones already there.
    QAction* nuovaAzione(const QString& nome, const QString& caption, const QString& suggerimento);
    virtual void attivata() {}
    // What "Uscita" does; closing by default.
    virtual void Uscita() { chiudi(); }

    void showEvent(QShowEvent* evento) override;
    void changeEvent(QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    QMdiSubWindow* cornice() const;

    QVBoxLayout* corpo_ = nullptr;
    QToolBar* barra_ = nullptr;
    QAction* uscita_ = nullptr;
    QAction* stampa_ = nullptr;
    bool collegata_ = false;
};
