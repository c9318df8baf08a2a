#include "document/edit_history.h"

namespace vo {

void EditHistory::push(DocumentEdit edit) {
    for (std::size_t b : undone_bytes_) bytes_ -= b;
    undone_.clear();
    undone_bytes_.clear();
    ++revision_;
    // The states the dropped steps led to are gone; a new one now has their number.
    if (saved_point_ && *saved_point_ >= revision_) saved_point_.reset();
    const std::size_t b = edit.bytes();
    done_.push_back(std::move(edit));
    done_bytes_.push_back(b);
    bytes_ += b;
    trim();
}

void EditHistory::undone() {
    const std::size_t old = done_bytes_.back();
    undone_.push_back(std::move(done_.back()));
    done_.pop_back();
    done_bytes_.pop_back();
    const std::size_t now = undone_.back().bytes();
    undone_bytes_.push_back(now);
    bytes_ = bytes_ - old + now;
    --revision_;
    trim();
}

void EditHistory::redone() {
    const std::size_t old = undone_bytes_.back();
    done_.push_back(std::move(undone_.back()));
    undone_.pop_back();
    undone_bytes_.pop_back();
    const std::size_t now = done_.back().bytes();
    done_bytes_.push_back(now);
    bytes_ = bytes_ - old + now;
    ++revision_;
    trim();
}

void EditHistory::trim() {
    // Oldest first: the bottom of the undo stack, then the far end of the redo stack.
    while (bytes_ > budget_ && steps() > 0) {
        if (!done_.empty()) {
            bytes_ -= done_bytes_.front();
            done_.pop_front();
            done_bytes_.pop_front();
        } else {
            bytes_ -= undone_bytes_.front();
            undone_.erase(undone_.begin());
            undone_bytes_.erase(undone_bytes_.begin());
        }
    }
}

}  // namespace vo
