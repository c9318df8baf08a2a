#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "input/action_words.h"

namespace vo {

// A FIFO of action words with many producers and one consumer, neither of which ever waits for
// the other: producers link a node with one atomic exchange, the consumer only follows links.
// A word whose push is still in progress may be missed by try_pop(); it shows up on a later call.
class ActionQueue {
public:
    // on_push, when given, is called on the pushing thread after each word is in, so that the
    // consumer can be woken instead of polling.
    explicit ActionQueue(std::function<void()> on_push = {});
    ActionQueue(const ActionQueue&) = delete;
    ActionQueue& operator=(const ActionQueue&) = delete;
    ~ActionQueue();

    // Any thread.
    void push(std::string word);
    void push(ActionWord word) { push(std::string(action_text(word))); }
    // The consumer thread only: the oldest word, or nullopt when none is ready.
    std::optional<std::string> try_pop();

private:
    struct Node {
        std::atomic<Node*> next{nullptr};
        std::string word;
    };

    // Producers swap themselves in at the head; the consumer owns the tail, a spent node whose
    // successor holds the next word.
    std::atomic<Node*> head_;
    Node* tail_;
    std::function<void()> on_push_;
};

}  // namespace vo
