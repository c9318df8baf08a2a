#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "ui/prompts.h"

namespace vo::test {

// Prompts whose answers a test queues beforehand; every box and dialog asked for is recorded.
// A question with no queued answer is answered No / Cancel / cancelled and counted as unanswered.
class ScriptedPrompts final : public ui::Prompts {
public:
    enum class Kind { YesNo, YesNoCancel, Info, Error, OpenPath, SavePath };

    struct Call {
        Kind kind;
        QString title;
        QString text;  // the message, or the filters of a file dialog
        QString default_suffix;
        QString dir;  // where a file dialog starts
    };

    std::deque<bool> yes_no_answers;
    std::deque<Answer> yes_no_cancel_answers;
    std::deque<std::optional<QString>> open_answers;
    std::deque<std::optional<QString>> save_answers;

    std::vector<Call> calls;
    int unanswered = 0;
    // Runs once inside the next box before it is answered, as the events handled by a real
    // box's own event loop would.
    std::function<void()> while_open;

    // The calls of one kind, in order.
    std::vector<Call> calls_of(Kind kind) const;

    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override;
    Answer ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text) override;
    void info(QWidget* parent, const QString& title, const QString& text) override;
    void error(QWidget* parent, const QString& title, const QString& text) override;
    std::optional<QString> open_path(QWidget* parent, const QString& title, const QString& dir,
                                     const QString& filters) override;
    std::optional<QString> save_path(QWidget* parent, const QString& title, const QString& dir,
                                     const QString& filters,
                                     const QString& default_suffix) override;

private:
    void opened();
};

}  // namespace vo::test
