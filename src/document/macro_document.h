#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "document/document_observer.h"
#include "document/edit_history.h"
#include "document/row_ranges.h"
#include "model/timeline.h"

namespace vo {

// The macro being edited: its timeline (shared with the recorder and the player), the file it
// belongs to, whether it has unsaved changes, and the history of its edits. Every edit goes
// through here, so each one can be undone and redone: the same records come back, with the
// selection they were edited from and the saved state they had.
//
// Selections are sets of row positions, held as runs. Each edit takes the selection it was made
// from and keeps the one the window shows after it; undo() and redo() give back the one to show.
//
// Each change is told to the observers once it is done, on the thread that made it (the UI
// thread). A recording is told when it ends: the records its listeners append meanwhile go
// straight into the timeline, from their own threads, and are not told one by one.
class MacroDocument {
public:
    using Rows = RowRanges;

    explicit MacroDocument(std::size_t history_budget = EditHistory::kDefaultBudget);
    MacroDocument(const MacroDocument&) = delete;
    MacroDocument& operator=(const MacroDocument&) = delete;

    Timeline& timeline() { return timeline_; }
    const Timeline& timeline() const { return timeline_; }
    const std::optional<std::filesystem::path>& file() const { return file_; }
    bool dirty() const { return !history_.at_saved_point(); }

    // Each edit returns false, changing nothing (history included), when it does not apply.
    // Adds a record and sorts by time (stable).
    void append(MacroEvent record, Rows selected = {});
    // Replaces record pos and sorts by time (stable).
    bool replace(std::size_t pos, MacroEvent record, Rows selected = {});
    // Deletes the records at these positions (positions past the end ignored); false when none
    // of them exists. They are the selection the delete was made from.
    bool erase(Rows positions);
    // Whether that delete can be undone: not when the records it takes out need a list of their
    // own bigger than the whole history (half of a very long list, say). Positions past the end
    // do not count.
    bool erase_undoable(const Rows& positions) const;
    // Inserts a copy of record pos after it; the copy is selected afterwards.
    bool duplicate(std::size_t pos, Rows selected = {});
    // Swaps record pos with its neighbour in `direction` (-1 or +1), which is selected afterwards.
    bool move(std::size_t pos, int direction, Rows selected = {});
    // A new empty list; false when there was nothing to clear.
    bool clear(Rows selected = {});
    // An opened file's records: the document now belongs to that file and is saved.
    void open(EventList records, std::filesystem::path file, Rows selected = {});
    // A new untitled, saved, empty document.
    void start_new(Rows selected = {});
    // A recording: a new empty list goes in, then `start` runs (it starts the listeners that
    // append to it). When `start` throws, the previous list comes back, nothing else changed, and
    // the exception goes on. False, doing nothing, while a recording runs already. The recording
    // becomes one step when it ends; undo and redo do nothing in between.
    bool start_recording(const std::function<void()>& start, Rows selected = {});
    void finish_recording();
    bool recording() const { return pending_recording_.has_value(); }

    // The list as it stood at `revision` has been written to `file`: the document belongs to
    // that file now, and is clean unless it changed meanwhile. A saved point for another file
    // no longer holds, so no undo can make the document clean under this one.
    void saved_to(std::filesystem::path file, std::uint64_t revision);
    // The document belongs to `file` from now on, not yet written there: a saved point for
    // another file no longer holds.
    void name_file(std::filesystem::path file);
    // Unsaved changes without an edit (nothing to undo).
    void mark_modified();

    bool can_undo() const { return !recording() && history_.can_undo(); }
    bool can_redo() const { return !recording() && history_.can_redo(); }
    // The selection to show afterwards; nullopt when there was nothing to undo or redo.
    std::optional<Rows> undo();
    std::optional<Rows> redo();

    // The selection the last edit, undo or redo left.
    const Rows& selection() const { return selection_; }
    const EditHistory& history() const { return history_; }
    void set_history_budget(std::size_t budget) { history_.set_budget(budget); }

    // Observers are told every change from now on, until removed; they must outlive that.
    void add_observer(DocumentObserver& observer);
    void remove_observer(DocumentObserver& observer);

private:
    // Applies a list edit under the timeline lock and records it.
    bool commit(DocumentEdit edit, Rows selected, Rows after,
                std::optional<std::size_t> sort_changed = std::nullopt);
    void replace_list(DocumentEdit edit, Rows selected, bool saved);
    void swap_list(DocumentEdit& edit);
    void tell(const DocumentEdit& edit, bool forward);
    void tell_state();

    Timeline timeline_;
    std::optional<std::filesystem::path> file_;
    EditHistory history_;
    Rows selection_;
    std::optional<DocumentEdit> pending_recording_;
    std::vector<DocumentObserver*> observers_;
};

}  // namespace vo
