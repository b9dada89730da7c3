/*
 * Gives data windows a common toolbar and body layout, and tells them when they become active or
 * close. It works both inside an MDI frame and as a window of its own: cornice() decides which,
 * and showing, closing and activation each follow the matching path.
 */
#include "stock/FinestraDati.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QVBoxLayout>

#include "shell/MDIForm1.h"

FinestraDati::FinestraDati(const QString& nome, const QString& caption, QWidget* parent)
    : QWidget(parent) {
    setObjectName(nome);
    setWindowTitle(caption);

    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("BarraStrumenti"));
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* uscita = barra->addAction(QStringLiteral("Uscita"));
    uscita->setObjectName(QStringLiteral("ID_Uscita"));
    connect(uscita, &QAction::triggered, this, &FinestraDati::chiudi);
    QAction* stampa = barra->addAction(QStringLiteral("Stampa"));
    stampa->setObjectName(QStringLiteral("ID_Stampa"));  // nothing to print here

    corpo_ = new QVBoxLayout(this);
    corpo_->setMenuBar(barra);
}

// Null when the parent is not an MDI frame.
QMdiSubWindow* FinestraDati::cornice() const {
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void FinestraDati::mostraMassimizzata() {
    if (QMdiSubWindow* sub = cornice()) {
        // Set before showing, because changing window flags hides a widget.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        sub->showMaximized();
    } else {
        showMaximized();
    }
}

void FinestraDati::chiudi() {
    // The frame is closed, not just its content; it closes this widget in turn, so closeEvent
    // still runs.
    if (QMdiSubWindow* sub = cornice())
        sub->close();
    else
        close();
}

void FinestraDati::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    QMdiSubWindow* sub = cornice();
    // A window can be shown many times; a second connection would call attivata() twice for each
    // activation.
    if (!sub || collegata_) return;
    collegata_ = true;
    connect(sub, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates prima, Qt::WindowStates dopo) {
                // Reacts to the passage from inactive to active, not to other state changes such
                // as maximizing.
                if (!(prima & Qt::WindowActive) && (dopo & Qt::WindowActive)) attivata();
            });
    // The frame may have become active before the connection existed, and that signal will not
    // come again.
    if (sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub) attivata();
}

void FinestraDati::changeEvent(QEvent* evento) {
    QWidget::changeEvent(evento);
    // A window of its own (outside the frame) becomes active like any top-level window.
    if (evento->type() == QEvent::ActivationChange && !cornice() && isWindow() && isActiveWindow())
        attivata();
}

void FinestraDati::closeEvent(QCloseEvent* evento) {
    QWidget::closeEvent(evento);
    // A refused close leaves the window open and the commands as they are.
    if (evento->isAccepted()) AbilitaComandi();
}
