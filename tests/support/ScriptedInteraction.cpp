/*
 * Answers the program's dialogs from a queue filled in advance. Each dialog method describes
 * itself as a Question and passes it to take(), which logs it and then either removes the front
 * answer or notes a problem. Without an answer the method returns what a cancelled dialog would,
 * so the code under test goes on and the failure shows up later in problems().
 */
#include "support/ScriptedInteraction.h"

#include <QPrinter>

namespace {
const char* kindName(ScriptedInteraction::Kind k) {
    switch (k) {
        case ScriptedInteraction::Kind::Message:
            return "message";
        case ScriptedInteraction::Kind::Input:
            return "input";
        case ScriptedInteraction::Kind::OpenFile:
            return "open file";
        case ScriptedInteraction::Kind::SaveFile:
            return "save file";
        case ScriptedInteraction::Kind::Folder:
            return "folder";
        case ScriptedInteraction::Kind::Printer:
            return "printer";
    }
    return "?";
}
}  // namespace

void ScriptedInteraction::clear() {
    queue_.clear();
    asked_.clear();
    unexpected_.clear();
    beeps_ = 0;
}

QStringList ScriptedInteraction::problems() const {
    QStringList all = unexpected_;
    for (const Answer& a : queue_)
        all << QStringLiteral("answer never used: a %1").arg(QString::fromLatin1(kindName(a.kind)));
    return all;
}

// The question is logged even when no answer fits. An answer of another kind stays at the front:
// with a message queued and an input asked, the input is noted as unexpected and the message still
// waits, to be reported by problems() if it is not used.
std::optional<ScriptedInteraction::Answer> ScriptedInteraction::take(Kind kind, const Question& q) {
    asked_.append(q);
    if (queue_.isEmpty() || queue_.head().kind != kind) {
        unexpected_ << QStringLiteral("unexpected %1: \"%2\" / \"%3\"")
                           .arg(QString::fromLatin1(kindName(kind)), q.title, q.text);
        return std::nullopt;
    }
    return queue_.dequeue();
}

MsgResult ScriptedInteraction::message(QWidget*, MsgIcon icon, const QString& title,
                                       const QString& text, MsgButtons buttons) {
    const auto a = take(Kind::Message, {Kind::Message, icon, title, text, buttons});
    // The answer has already left the queue, so a question raised inside meanwhile() takes the
    // following answer and is logged after this one.
    if (a && a->meanwhile) a->meanwhile();
    return a ? std::get<MsgResult>(a->value) : MsgResult::Cancel;
}

std::optional<QString> ScriptedInteraction::input(QWidget*, const QString& title,
                                                  const QString& prompt, const QString&,
                                                  bool masked) {
    Question q{Kind::Input, MsgIcon::None, title, prompt};
    q.masked = masked;
    const auto a = take(Kind::Input, q);
    // A queued nullopt plays a cancelled box. The caller gets the same result as with no answer at
    // all, but only the missing answer counts as a problem.
    return a ? std::get<std::optional<QString>>(a->value) : std::nullopt;
}

QString ScriptedInteraction::openFile(QWidget*, const QString& title, const QString&,
                                      const QStringList& filters, int selected) {
    Question q{Kind::OpenFile, MsgIcon::None, title};
    q.filters = filters;
    q.selected = selected;
    const auto a = take(Kind::OpenFile, q);
    return a ? std::get<QString>(a->value) : QString();
}

QString ScriptedInteraction::saveFile(QWidget*, const QString& title, const QString&,
                                      const QStringList& filters, int selected) {
    Question q{Kind::SaveFile, MsgIcon::None, title};
    q.filters = filters;
    q.selected = selected;
    const auto a = take(Kind::SaveFile, q);
    return a ? std::get<QString>(a->value) : QString();
}

QString ScriptedInteraction::chooseFolder(QWidget*, const QString& title, const QString&) {
    // Only the title is recorded, so lastText() is empty after this question.
    const auto a = take(Kind::Folder, {Kind::Folder, MsgIcon::None, title});
    return a ? std::get<QString>(a->value) : QString();
}

bool ScriptedInteraction::choosePrinter(QWidget*, QPrinter& printer) {
    const auto a = take(Kind::Printer, {Kind::Printer});
    if (!a) return false;
    // The set-up runs before the result is returned, even when the answer is a refusal.
    if (a->setUp) a->setUp(printer);
    return std::get<bool>(a->value);
}
