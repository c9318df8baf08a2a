#include "input/action_pump.h"

#include <utility>

#include "input/action_words.h"

namespace vo {

ActionPump::ActionPump(ActionQueue& queue, Handlers handlers)
    : queue_(queue), handlers_(std::move(handlers)) {}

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
    const std::function<void()>* target = nullptr;
    if (word == action_words::toggle_record)
        target = &handlers.toggle_record;
    else if (word == action_words::toggle_pause)
        target = &handlers.toggle_pause;
    else if (word == action_words::play)
        target = &handlers.play;
    else if (word == action_words::stop)
        target = &handlers.stop;
    if (target && *target) (*target)();
}

}  // namespace vo
