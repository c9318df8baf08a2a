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
    history_.push(std::move(edit));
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

bool MacroDocument::erase_undoable(Rows positions) const {
    positions.clip(timeline_.size());
    return DocumentEdit::removal_allocation(timeline_.size(), positions.count()) <=
           history_.budget();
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
    history_.push(std::move(edit));
    if (saved) history_.mark_saved();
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
}

void MacroDocument::saved_to(std::filesystem::path file, std::uint64_t revision) {
    name_file(std::move(file));
    if (history_.revision() == revision) history_.mark_saved();
}

void MacroDocument::recording_started(std::shared_ptr<EventList> previous, Rows selected) {
    DocumentEdit edit = DocumentEdit::replacement(std::move(previous), false);
    edit.selection_before = std::move(selected);
    pending_recording_ = std::move(edit);
}

void MacroDocument::recording_finished() {
    if (!pending_recording_) return;
    DocumentEdit edit = std::move(*pending_recording_);
    pending_recording_.reset();
    selection_ = {};
    history_.push(std::move(edit));
}

std::optional<MacroDocument::Rows> MacroDocument::undo() {
    DocumentEdit* edit = recording() ? nullptr : history_.next_undo();
    if (!edit) return std::nullopt;
    if (edit->replaces_list())
        swap_list(*edit);
    else
        timeline_.edit([edit](EventList& list) { edit->revert(list); });
    selection_ = edit->selection_before;
    history_.undone();  // may drop old steps: `edit` is not used after it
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
    history_.redone();  // may drop old steps: `edit` is not used after it
    return selection_;
}

}  // namespace vo
