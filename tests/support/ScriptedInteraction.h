#pragma once

#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>
#include <variant>

#include "core/Interaction.h"

// The seam tests install: every question is recorded, and answered from a queue that the
// test fills beforehand. A question nobody expected, or of another kind than the one
// queued, is recorded as a failure that verifyDone() reports.
class ScriptedInteraction final : public Interaction {
public:
    enum class Kind { Message, Input, OpenFile, SaveFile, Folder, Printer };

    struct Question {
        Kind kind;
        MsgIcon icon = MsgIcon::None;
        QString title;
        QString text;
        MsgButtons buttons = MsgButtons::Ok;
        QStringList filters;
        int selected = -1;
        bool masked = false;

        Question(Kind k, MsgIcon i = MsgIcon::None, QString ti = {}, QString te = {},
                 MsgButtons b = MsgButtons::Ok)
            : kind(k), icon(i), title(std::move(ti)), text(std::move(te)), buttons(b) {}
    };

    // Answers for the next question of each kind, in order.
    void answerMessage(MsgResult answer) { queue_.enqueue({Kind::Message, answer}); }
    // The same, with something that happens while the message is on screen (a barcode
    // reader that goes on sending, for instance) before it is answered.
    void answerMessage(MsgResult answer, std::function<void()> meanwhile) {
        queue_.enqueue({Kind::Message, answer, {}, std::move(meanwhile)});
    }
    void answerInput(std::optional<QString> answer) { queue_.enqueue({Kind::Input, answer}); }
    void answerOpenFile(const QString& path) { queue_.enqueue({Kind::OpenFile, path}); }
    void answerSaveFile(const QString& path) { queue_.enqueue({Kind::SaveFile, path}); }
    void answerFolder(const QString& path) { queue_.enqueue({Kind::Folder, path}); }
    // A printer answer may set the printer up (an output file, for instance) before accepting.
    void answerPrinter(bool accept, std::function<void(QPrinter&)> setUp = {}) {
        queue_.enqueue({Kind::Printer, accept, std::move(setUp)});
    }

    // Everything asked so far, oldest first.
    const QList<Question>& asked() const { return asked_; }
    // The last question's text, empty when none.
    QString lastText() const { return asked_.isEmpty() ? QString() : asked_.last().text; }
    int beeps() const { return beeps_; }
    void clear();

    // Failures so far: unexpected questions, answers left unused. Empty when all is well.
    QStringList problems() const;

    MsgResult message(QWidget* parent, MsgIcon icon, const QString& title, const QString& text,
                      MsgButtons buttons) override;
    std::optional<QString> input(QWidget* parent, const QString& title, const QString& prompt,
                                 const QString& initial, bool masked) override;
    QString openFile(QWidget* parent, const QString& title, const QString& folder,
                     const QStringList& filters, int selected) override;
    QString saveFile(QWidget* parent, const QString& title, const QString& folder,
                     const QStringList& filters, int selected) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& folder) override;
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;
    void beep() override { ++beeps_; }

private:
    struct Answer {
        Kind kind;
        std::variant<MsgResult, std::optional<QString>, QString, bool> value;
        std::function<void(QPrinter&)> setUp = {};
        std::function<void()> meanwhile = {};
    };
    // The next queued answer if it is of this kind; records a problem otherwise.
    std::optional<Answer> take(Kind kind, const Question& q);

    QQueue<Answer> queue_;
    QList<Question> asked_;
    QStringList unexpected_;
    int beeps_ = 0;
};
