/*
 * Carries out the program's requests to the user with Qt's standard dialogs. Both message methods
 * go through one helper, which translates the program's icons and buttons into Qt's and the
 * pressed button back. The other methods each open one modal dialog and return its answer, with a
 * cancelled dialog told apart by nullopt, an empty string or false. The data layer's error handler
 * is installed separately, by the function at the end.
 */
#include "widgets/QtInteraction.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include "core/Errori.h"
#include "data/Connessione.h"

namespace {

// Neither switch has a default: a value outside the enumerations would keep the starting choice,
// no icon and a single Ok.
MsgResult mostra(QWidget* parent, MsgIcon icon, const QString& title, const QString& text,
                 const QString& details, MsgButtons buttons) {
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
        case MsgIcon::None:
            break;
        case MsgIcon::Error:
            qicon = QMessageBox::Critical;
            break;
        case MsgIcon::Information:
            qicon = QMessageBox::Information;
            break;
        case MsgIcon::Exclamation:
            qicon = QMessageBox::Warning;
            break;
        case MsgIcon::Question:
            qicon = QMessageBox::Question;
            break;
    }
    QMessageBox::StandardButtons qbuttons = QMessageBox::Ok;
    switch (buttons) {
        case MsgButtons::Ok:
            qbuttons = QMessageBox::Ok;
            break;
        case MsgButtons::OkCancel:
            qbuttons = QMessageBox::Ok | QMessageBox::Cancel;
            break;
        case MsgButtons::YesNo:
            qbuttons = QMessageBox::Yes | QMessageBox::No;
            break;
        case MsgButtons::YesNoCancel:
            qbuttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            break;
        case MsgButtons::RetryCancel:
            qbuttons = QMessageBox::Retry | QMessageBox::Cancel;
            break;
    }
    QMessageBox box(qicon, title, text, qbuttons, parent);
    // Setting a detailed text adds a button that unfolds it, so a message without details skips
    // the call.
    if (!details.isEmpty()) box.setDetailedText(details);
    switch (box.exec()) {
        case QMessageBox::Ok:
            return MsgResult::Ok;
        case QMessageBox::Yes:
            return MsgResult::Yes;
        case QMessageBox::No:
            return MsgResult::No;
        case QMessageBox::Retry:
            return MsgResult::Retry;
        // Takes in the Cancel button and any other result. Closing a box with only Yes and No does
        // not end here: Qt takes its No button as the answer to Escape.
        default:
            return MsgResult::Cancel;
    }
}

}  // namespace

MsgResult QtInteraction::message(QWidget* parent, MsgIcon icon, const QString& title,
                                 const QString& text, MsgButtons buttons) {
    return mostra(parent, icon, title, text, QString(), buttons);
}

MsgResult QtInteraction::messageWithDetails(QWidget* parent, MsgIcon icon, const QString& title,
                                            const QString& text, const QString& details,
                                            MsgButtons buttons) {
    return mostra(parent, icon, title, text, details, buttons);
}

std::optional<QString> QtInteraction::input(QWidget* parent, const QString& title,
                                            const QString& prompt, const QString& initial,
                                            bool masked) {
    bool ok = false;
    const QString text = QInputDialog::getText(
        parent, title, prompt, masked ? QLineEdit::Password : QLineEdit::Normal, initial, &ok);
    // The flag tells a cancelled dialog from an empty text that was confirmed, which is returned
    // as an empty string.
    if (!ok) return std::nullopt;
    return text;
}

QString QtInteraction::openFile(QWidget* parent, const QString& title, const QString& folder,
                                const QStringList& filters, int selected) {
    // value() gives an empty string for an index out of range, where at() would assert. With two
    // filters, index 1 preselects the second. The dialog writes the user's last filter back into
    // this variable, and it is not passed on.
    QString chosen = filters.value(selected);
    return QFileDialog::getOpenFileName(parent, title, folder, filters.join(QStringLiteral(";;")),
                                        &chosen);
}

// Works as openFile does, but the file named need not exist yet; an empty string means that the
// user cancelled.
QString QtInteraction::saveFile(QWidget* parent, const QString& title, const QString& folder,
                                const QStringList& filters, int selected) {
    QString chosen = filters.value(selected);
    return QFileDialog::getSaveFileName(parent, title, folder, filters.join(QStringLiteral(";;")),
                                        &chosen);
}

QString QtInteraction::chooseFolder(QWidget* parent, const QString& title, const QString& folder) {
    return QFileDialog::getExistingDirectory(parent, title, folder);
}

bool QtInteraction::choosePrinter(QWidget* parent, QPrinter& printer) {
    // The dialog works on the caller's printer, so the choices accepted are found in that object
    // afterwards; it must outlive the call and stays the caller's.
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool QtInteraction::chooseReportPrinter(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    // A PDF file is one of the printers offered: the report goes there from this one choice.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // The report is offered whole: no selection, page range or current page to choose, unlike
    // choosePrinter, which keeps the dialog's default options.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

void QtInteraction::beep() {
    QApplication::beep();
}

void segnalaErroriDati() {
    // The handler receives only the error, with no window to go with it, so SegnalaErrore is
    // called without naming an owner.
    installaGestoreErroriDati([](const Errore& e) { SegnalaErrore(e); });
}
