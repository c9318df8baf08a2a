#include "input/action_pump.h"

#include <utility>

#include "input/action_words.h"

namespace vo {

ActionPump::ActionPump(ActionQueue& queue, Handlers handlers)
    : queue_(queue), handlers_(std::move(handlers)) {}

const std::function<void()>& ActionPump::handler_of(ActionWord word, const Handlers& handlers) {
    switch (word) {
        case ActionWord::ToggleRecord:
            return handlers.toggle_record;
        case ActionWord::TogglePause:
            return handlers.toggle_pause;
        case ActionWord::Play:
            return handlers.play;
        case ActionWord::Stop:
            break;
    }
    return handlers.stop;
}

bool ActionPump::run_once() {
    return run_once(queue_, [this](const std::string& word) { route(word, handlers_); });
}

bool ActionPump::run_once(ActionQueue& queue, const WordHandler& handler) {
    while (auto word = queue.try_pop()) {
        try {
            handler(*word);
        } catch (...) {
            return false;
        }
    }
    return true;
}

void ActionPump::route(const std::string& word, const Handlers& handlers) {
    const auto known = action_word(word);
    if (!known) return;
    const std::function<void()>& target = handler_of(*known, handlers);
    if (target) target();
}

}  // namespace vo
