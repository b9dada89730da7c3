#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;
class QPrinter;

// Every question the program asks the user goes through this seam, so that windows never
// open a modal box of their own and tests can answer from a script.
enum class MsgIcon { None, Error, Information, Exclamation, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

class Interaction {
public:
    virtual ~Interaction() = default;

    virtual MsgResult message(QWidget* parent, MsgIcon icon, const QString& title,
                              const QString& text, MsgButtons buttons) = 0;
    // The same with a long text (a list) the user may unfold beneath the message; a seam with
    // no place of its own for it shows it after the text.
    virtual MsgResult messageWithDetails(QWidget* parent, MsgIcon icon, const QString& title,
                                         const QString& text, const QString& details,
                                         MsgButtons buttons) {
        return message(parent, icon, title, text + QStringLiteral("\n\n") + details, buttons);
    }
    // nullopt when the user cancels.
    virtual std::optional<QString> input(QWidget* parent, const QString& title,
                                         const QString& prompt, const QString& initial,
                                         bool masked) = 0;
    // filters are "Descrizione (*.ext)" entries; selected is the index preselected.
    // An empty result means the user cancelled.
    virtual QString openFile(QWidget* parent, const QString& title, const QString& folder,
                             const QStringList& filters, int selected) = 0;
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& folder,
                             const QStringList& filters, int selected) = 0;
    virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& folder) = 0;
    // Shows the printer dialog on printer; false when the user cancels.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;
    // The printer dialog of reports: no page range, no selection; a PDF file may be chosen
    // as the printer. A seam without a dialog of its own for them shows the plain one.
    virtual bool chooseReportPrinter(QWidget* parent, QPrinter& printer) {
        return choosePrinter(parent, printer);
    }
    virtual void beep() = 0;
};

// The seam in use. Nothing is installed by default: the program installs the Qt dialogs at
// start-up, tests a script; asking before either ends the process at once.
Interaction& ui();
// Installs a new seam and returns the previous one.
std::unique_ptr<Interaction> installInteraction(std::unique_ptr<Interaction> seam);

// Shorthand for the plain message box titled with the application title.
MsgResult messaggio(const QString& text, MsgIcon icon = MsgIcon::None,
                    MsgButtons buttons = MsgButtons::Ok, QWidget* parent = nullptr);
