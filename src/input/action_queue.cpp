#include "input/action_queue.h"

#include <utility>

namespace vo {

ActionQueue::ActionQueue(std::function<void()> on_push)
    : head_(new Node), tail_(head_.load(std::memory_order_relaxed)), on_push_(std::move(on_push)) {}

ActionQueue::~ActionQueue() {
    Node* node = tail_;
    while (node) {
        Node* next = node->next.load(std::memory_order_relaxed);
        delete node;
        node = next;
    }
}

void ActionQueue::push(std::string word) {
    Node* node = new Node;
    node->word = std::move(word);
    Node* prev = head_.exchange(node, std::memory_order_acq_rel);
    prev->next.store(node, std::memory_order_release);
    if (on_push_) on_push_();
}

std::optional<std::string> ActionQueue::try_pop() {
    Node* next = tail_->next.load(std::memory_order_acquire);
    if (!next) return std::nullopt;
    std::string word = std::move(next->word);
    delete tail_;
    tail_ = next;
    return word;
}

}  // namespace vo
