#include "scripted_prompts.h"

#include <utility>

namespace vo::test {

namespace {

template <typename T>
T take(std::deque<T>& queue, T fallback, int& unanswered) {
    if (queue.empty()) {
        ++unanswered;
        return fallback;
    }
    const T value = queue.front();
    queue.pop_front();
    return value;
}

std::optional<QString> take_path(std::deque<std::optional<QString>>& queue, int& unanswered) {
    if (queue.empty()) {
        ++unanswered;
        return std::nullopt;
    }
    const QString value = queue.front().value_or(QString());
    const bool cancelled = !queue.front().has_value();
    queue.pop_front();
    if (cancelled) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

void ScriptedPrompts::opened() {
    if (auto fn = std::exchange(while_open, nullptr)) fn();
}

std::vector<ScriptedPrompts::Call> ScriptedPrompts::calls_of(Kind kind) const {
    std::vector<Call> out;
    for (const Call& c : calls) {
        if (c.kind == kind) {
            out.push_back(c);
        }
    }
    return out;
}

bool ScriptedPrompts::ask_yes_no(QWidget*, const QString& title, const QString& text) {
    calls.push_back({Kind::YesNo, title, text, {}, {}});
    opened();
    return take(yes_no_answers, false, unanswered);
}

ui::Prompts::Answer ScriptedPrompts::ask_yes_no_cancel(QWidget*, const QString& title,
                                                       const QString& text) {
    calls.push_back({Kind::YesNoCancel, title, text, {}, {}});
    opened();
    return take(yes_no_cancel_answers, Answer::Cancel, unanswered);
}

void ScriptedPrompts::info(QWidget*, const QString& title, const QString& text) {
    calls.push_back({Kind::Info, title, text, {}, {}});
    opened();
}

void ScriptedPrompts::error(QWidget*, const QString& title, const QString& text) {
    calls.push_back({Kind::Error, title, text, {}, {}});
    opened();
}

std::optional<QString> ScriptedPrompts::open_path(QWidget*, const QString& title,
                                                  const QString& dir, const QString& filters) {
    calls.push_back({Kind::OpenPath, title, filters, {}, dir});
    opened();
    return take_path(open_answers, unanswered);
}

std::optional<QString> ScriptedPrompts::save_path(QWidget*, const QString& title,
                                                  const QString& dir, const QString& filters,
                                                  const QString& default_suffix) {
    calls.push_back({Kind::SavePath, title, filters, default_suffix, dir});
    opened();
    return take_path(save_answers, unanswered);
}

}  // namespace vo::test
