#include "document/macro_document.h"

#include <algorithm>

namespace vo {

MacroDocument::MacroDocument(std::size_t history_budget) : history_(history_budget) {}

bool MacroDocument::commit(DocumentEdit edit, Rows selected, Rows after,
                           std::optional<std::size_t> sort_changed) {
    bool applied = false;
    timeline_.edit([&](EventList& list) {
        applied = edit.apply(list);
        if (applied && sort_changed) edit.sort_by_time(list, *sort_changed);
    });
    if (!applied) return false;
    edit.selection_before = std::move(selected);
    edit.selection_after = std::move(after);
    selection_ = edit.selection_after;
    tell(edit, true);
    history_.push(std::move(edit));
    tell_state();
    return true;
}

void MacroDocument::append(MacroEvent record, Rows selected) {
    const std::size_t at = timeline_.size();
    EventList one;
    one.push_back(std::move(record));
    commit(DocumentEdit::insertion({at}, std::move(one)), std::move(selected), {}, at);
}

bool MacroDocument::replace(std::size_t pos, MacroEvent record, Rows selected) {
    return commit(DocumentEdit::exchange(pos, std::move(record)), std::move(selected), {}, pos);
}

bool MacroDocument::erase(Rows positions) {
    positions.clip(timeline_.size());
    if (positions.empty()) return false;
    Rows selected = positions;  // a few runs, however many rows
    return commit(DocumentEdit::removal(std::move(positions)), std::move(selected), {});
}

bool MacroDocument::erase_undoable(const Rows& positions) const {
    const std::size_t size = timeline_.size();
    std::size_t count = 0;
    for (const Rows::Range& run : positions.ranges()) {
        if (run.first >= size) break;
        count += std::min(run.last, size) - run.first;
    }
    return DocumentEdit::removal_allocation(size, count) <= history_.budget();
}

bool MacroDocument::duplicate(std::size_t pos, Rows selected) {
    auto copy = timeline_.at(pos);
    if (!copy) return false;
    EventList one;
    one.push_back(std::move(*copy));
    return commit(DocumentEdit::insertion({pos + 1}, std::move(one)), std::move(selected),
                  {pos + 1});
}

bool MacroDocument::move(std::size_t pos, int direction, Rows selected) {
    const std::size_t n = timeline_.size();
    if (pos >= n || (direction < 0 && pos == 0) || (direction > 0 && pos + 1 >= n) ||
        direction == 0)
        return false;
    const std::size_t target = direction < 0 ? pos - 1 : pos + 1;
    return commit(DocumentEdit::swap(pos, target), std::move(selected), {target});
}

bool MacroDocument::clear(Rows selected) {
    if (timeline_.size() == 0) return false;
    replace_list(DocumentEdit::replacement(nullptr, false), std::move(selected), false);
    return true;
}

void MacroDocument::open(EventList records, std::filesystem::path file, Rows selected) {
    replace_list(DocumentEdit::replacement(std::make_shared<EventList>(std::move(records)), true,
                                           std::move(file)),
                 std::move(selected), true);
}

void MacroDocument::start_new(Rows selected) {
    replace_list(DocumentEdit::replacement(nullptr, true, std::nullopt), std::move(selected), true);
}

void MacroDocument::replace_list(DocumentEdit edit, Rows selected, bool saved) {
    swap_list(edit);
    edit.selection_before = std::move(selected);
    selection_ = {};
    tell(edit, true);
    history_.push(std::move(edit));
    if (saved) history_.mark_saved();
    tell_state();
}

// Swaps the held list (and file and saved point) with the document's: applying and reverting a
// replacement are the same exchange.
void MacroDocument::swap_list(DocumentEdit& edit) {
    edit.held_list() = timeline_.exchange(std::move(edit.held_list()));
    if (edit.replaces_file()) {
        std::swap(edit.held_file(), file_);
        std::swap(edit.held_saved_point(), history_.saved_point());
    }
}

void MacroDocument::name_file(std::filesystem::path file) {
    if (file != file_) history_.mark_modified();
    file_ = std::move(file);
    tell_state();
}

void MacroDocument::saved_to(std::filesystem::path file, std::uint64_t revision) {
    if (file != file_) history_.mark_modified();
    file_ = std::move(file);
    if (history_.revision() == revision) history_.mark_saved();
    tell_state();
}

void MacroDocument::mark_modified() {
    history_.mark_modified();
    tell_state();
}

bool MacroDocument::start_recording(const std::function<void()>& start, Rows selected) {
    if (recording()) return false;
    // Kept so that a recording that cannot start leaves the user's macro as it was.
    std::shared_ptr<EventList> previous = timeline_.exchange(nullptr);
    try {
        start();
    } catch (...) {
        timeline_.exchange(std::move(previous));
        throw;
    }
    DocumentEdit edit = DocumentEdit::replacement(std::move(previous), false);
    edit.selection_before = std::move(selected);
    pending_recording_ = std::move(edit);
    return true;
}

void MacroDocument::finish_recording() {
    if (!pending_recording_) return;
    DocumentEdit edit = std::move(*pending_recording_);
    pending_recording_.reset();
    selection_ = {};
    tell(edit, true);
    history_.push(std::move(edit));
    tell_state();
}

void MacroDocument::add_observer(DocumentObserver& observer) {
    observers_.push_back(&observer);
}

void MacroDocument::remove_observer(DocumentObserver& observer) {
    std::erase(observers_, &observer);
}

void MacroDocument::tell(const DocumentEdit& edit, bool forward) {
    if (observers_.empty()) return;
    const std::size_t size = timeline_.size();
    for (DocumentObserver* observer : observers_) edit.tell(*observer, forward, size);
}

void MacroDocument::tell_state() {
    for (DocumentObserver* observer : observers_) observer->state_changed();
}

std::optional<MacroDocument::Rows> MacroDocument::undo() {
    DocumentEdit* edit = recording() ? nullptr : history_.next_undo();
    if (!edit) return std::nullopt;
    if (edit->replaces_list())
        swap_list(*edit);
    else
        timeline_.edit([edit](EventList& list) { edit->revert(list); });
    selection_ = edit->selection_before;
    tell(*edit, false);
    history_.undone();  // may drop old steps: `edit` is not used after it
    tell_state();
    return selection_;
}

std::optional<MacroDocument::Rows> MacroDocument::redo() {
    DocumentEdit* edit = recording() ? nullptr : history_.next_redo();
    if (!edit) return std::nullopt;
    if (edit->replaces_list())
        swap_list(*edit);
    else
        timeline_.edit([edit](EventList& list) { edit->apply(list); });
    selection_ = edit->selection_after;
    tell(*edit, true);
    history_.redone();  // may drop old steps: `edit` is not used after it
    tell_state();
    return selection_;
}

}  // namespace vo
