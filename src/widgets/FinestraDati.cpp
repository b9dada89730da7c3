/*
 * Builds the common shell of a data window, a toolbar above a scrolling body, and follows the
 * window's life inside or outside an MDI frame. The constructor creates the parts; the first show
 * ties the window to its frame, which did not have to exist before then. From there attivata()
 * runs on each change from inactive to active, through the frame's signal or, for a top-level
 * window, through changeEvent. Closing gives the host its commands back.
 */
#include "widgets/FinestraDati.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QVBoxLayout>

#include "widgets/AreaScorrevole.h"
#include "widgets/Ospite.h"

FinestraDati::FinestraDati(const QString& nome, const QString& caption, QWidget* parent,
                           const QString& testoStampa)
    : QWidget(parent) {
    setObjectName(nome);
    setWindowTitle(caption);

    barra_ = new QToolBar(this);
    barra_->setObjectName(QStringLiteral("BarraStrumenti"));
    barra_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    uscita_ = barra_->addAction(QStringLiteral("Uscita"));
    uscita_->setObjectName(QStringLiteral("ID_Uscita"));
    // Goes through the virtual Uscita(), so a subclass that overrides it decides what the tool
    // does.
    connect(uscita_, &QAction::triggered, this, [this] { Uscita(); });
    stampa_ = barra_->addAction(testoStampa);
    stampa_->setObjectName(QStringLiteral("ID_Stampa"));

    // The body scrolls when the frame is smaller than the window needs (a small screen,
    // large text), rather than cutting its controls off.
    auto* esterno = new QVBoxLayout(this);
    esterno->setContentsMargins(0, 0, 0, 0);
    esterno->setSpacing(0);
    esterno->setMenuBar(barra_);
    auto* scorrimento = new AreaScorrevole(this);
    scorrimento->setObjectName(QStringLiteral("ScorrimentoFinestra"));
    auto* contenuto = new QWidget(scorrimento);
    contenuto->setObjectName(QStringLiteral("ContenutoFinestra"));
    corpo_ = new QVBoxLayout(contenuto);
    scorrimento->impostaContenuto(contenuto);
    esterno->addWidget(scorrimento);
}

// The frame is looked up as the direct parent at each call; nullptr means the window stands
// outside an MDI area, a case every caller handles.
QMdiSubWindow* FinestraDati::cornice() const {
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void FinestraDati::mostraMassimizzata() {
    if (QMdiSubWindow* sub = cornice()) {
        // No control box: the window closes by its own "Uscita"; maximised, it cannot move.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        sub->setSystemMenu(nullptr);
        sub->showMaximized();
    } else {
        showMaximized();
    }
}

void FinestraDati::chiudi() {
    if (QMdiSubWindow* sub = cornice())
        sub->close();
    else
        close();
}

void FinestraDati::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    QMdiSubWindow* sub = cornice();
    // The window can be shown many times, but a second connection would run attivata() twice for
    // each activation.
    if (!sub || collegata_) return;
    collegata_ = true;
    connect(sub, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates prima, Qt::WindowStates dopo) {
                // Only the step into the active state counts: from none to active and maximised
                // runs attivata(), from active to active and maximised does not.
                if (!(prima & Qt::WindowActive) && (dopo & Qt::WindowActive)) attivata();
            });
    // A frame that is already active sent its signal before the connection existed, so this first
    // activation is reported by hand.
    if (sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub) attivata();
}

void FinestraDati::changeEvent(QEvent* evento) {
    QWidget::changeEvent(evento);
    // A window of its own (outside the frame) becomes active like any top-level window.
    if (evento->type() == QEvent::ActivationChange && !cornice() && isWindow() && isActiveWindow())
        attivata();
}

// Undoes the DisabilitaComandi() of apriUnaVolta; a subclass that overrides this must call it, or
// the commands stay off.
void FinestraDati::closeEvent(QCloseEvent* evento) {
    QWidget::closeEvent(evento);
    if (evento->isAccepted()) AbilitaComandi();
}

QAction* FinestraDati::nuovaAzione(const QString& nome, const QString& caption,
                                   const QString& suggerimento) {
    QAction* a = barra_->addAction(caption);
    a->setObjectName(nome);
    a->setToolTip(suggerimento);
    return a;
}
