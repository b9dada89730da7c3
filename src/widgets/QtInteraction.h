#pragma once

#include "core/Interaction.h"

// The seam the program installs: Qt's own standard dialogs.
class QtInteraction final : public Interaction {
public:
    MsgResult message(QWidget* parent, MsgIcon icon, const QString& title, const QString& text,
                      MsgButtons buttons) override;
    MsgResult messageWithDetails(QWidget* parent, MsgIcon icon, const QString& title,
                                 const QString& text, const QString& details,
                                 MsgButtons buttons) override;
    std::optional<QString> input(QWidget* parent, const QString& title, const QString& prompt,
                                 const QString& initial, bool masked) override;
    QString openFile(QWidget* parent, const QString& title, const QString& folder,
                     const QStringList& filters, int selected) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& folder,
                     const QStringList& filters, int selected) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& folder) override;
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;
    bool chooseReportPrinter(QWidget* parent, QPrinter& printer) override;
    void beep() override;
};

// Failures of the data layer that no window took are shown to the user with SegnalaErrore.
// The program installs this at start-up, beside the Qt dialogs.
void segnalaErroriDati();
