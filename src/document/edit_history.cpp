#include "document/edit_history.h"

namespace vo {

void EditHistory::push(DocumentEdit edit) {
    for (const Step& step : undone_) bytes_ -= step.bytes;
    undone_.clear();
    ++revision_;
    // The states the dropped steps led to are gone; a new one now has their number.
    if (saved_point_ && *saved_point_ >= revision_) saved_point_.reset();
    if (edit.allocated() > budget_) {
        // The older steps cannot be undone past a step that is not there.
        drop_all();
        return;
    }
    const std::size_t b = edit.bytes();
    done_.push_back({std::move(edit), b});
    bytes_ += b;
    trim();
}

void EditHistory::drop_all() {
    done_.clear();
    undone_.clear();
    bytes_ = 0;
}

template <typename From, typename To>
void EditHistory::move_last(From& from, To& to) {
    Step step = std::move(from.back());
    from.pop_back();
    bytes_ -= step.bytes;
    step.bytes = step.edit.bytes();
    if (bytes_ + step.bytes > budget_) {
        step.edit.release_spare();
        step.bytes = step.edit.bytes();
    }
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

void EditHistory::set_budget(std::size_t budget) {
    budget_ = budget;
    trim();
}

void EditHistory::trim() {
    // Oldest first: the bottom of the undo stack, then the far end of the redo stack; the step
    // on either side of the current state stays.
    while (bytes_ > budget_) {
        auto& from = done_.size() > 1 ? done_ : undone_;
        if (from.size() < 2) break;
        bytes_ -= from.front().bytes;
        from.pop_front();
    }
}

}  // namespace vo
