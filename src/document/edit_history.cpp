#include "document/edit_history.h"

namespace vo {

void EditHistory::push(DocumentEdit edit) {
    for (const Step& step : undone_) bytes_ -= step.bytes;
    undone_.clear();
    ++revision_;
    // The states the dropped steps led to are gone; a new one now has their number.
    if (saved_point_ && *saved_point_ >= revision_) saved_point_.reset();
    const std::size_t b = edit.bytes();
    done_.push_back({std::move(edit), b});
    bytes_ += b;
    trim();
}

template <typename From, typename To>
void EditHistory::move_last(From& from, To& to) {
    Step step = std::move(from.back());
    from.pop_back();
    bytes_ -= step.bytes;
    step.bytes = step.edit.bytes();
    bytes_ += step.bytes;
    to.push_back(std::move(step));
}

void EditHistory::undone() {
    move_last(done_, undone_);
    --revision_;
    trim();
}

void EditHistory::redone() {
    move_last(undone_, done_);
    ++revision_;
    trim();
}

void EditHistory::trim() {
    // Oldest first: the bottom of the undo stack, then the far end of the redo stack.
    while (bytes_ > budget_ && steps() > 0) {
        auto& from = done_.empty() ? undone_ : done_;
        bytes_ -= from.front().bytes;
        from.pop_front();
    }
}

}  // namespace vo
