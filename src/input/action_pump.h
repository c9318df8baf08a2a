#pragma once

#include <functional>
#include <string>

#include "input/action_queue.h"
#include "input/action_words.h"

namespace vo {

// Drains the action queue on the UI thread and turns each word into a call. When it runs
// belongs to the caller (the main window runs it whenever a word is queued).
class ActionPump {
public:
    using WordHandler = std::function<void(const std::string&)>;

    // One handler per action word; an empty one ignores its word.
    struct Handlers {
        std::function<void()> toggle_record = {};
        std::function<void()> toggle_pause = {};
        std::function<void()> play = {};
        std::function<void()> stop = {};
    };

    ActionPump(ActionQueue& queue, Handlers handlers);

    // Handles every word ready now, in order; unknown words are ignored. When a handler throws,
    // the rest of this run is abandoned silently and the words still queued wait for the next
    // run. Returns false in that case.
    bool run_once();

    // The same over any queue and handler.
    static bool run_once(ActionQueue& queue, const WordHandler& handler);

    // Calls the handler of one word; unknown words and empty handlers do nothing.
    static void route(const std::string& word, const Handlers& handlers);
    // The handler a word goes to.
    static const std::function<void()>& handler_of(ActionWord word, const Handlers& handlers);

private:
    ActionQueue& queue_;
    Handlers handlers_;
};

}  // namespace vo
