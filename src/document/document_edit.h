#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "document/document_observer.h"
#include "document/row_ranges.h"
#include "model/timeline.h"

namespace vo {

// One undoable change to a macro document. It holds only what the other side of the change
// needs: the records a delete took out (or an insert will put back), the record an edit
// replaced, the order a sort changed, or a whole list that another one replaced (and, once records
// are back in the list, the emptied slots they left, for a redo to fill again). Applying and
// reverting swap the held things with the list's, so the records that come back are the very
// objects that left, members and their order included.
class DocumentEdit {
public:
    using Rows = RowRanges;

    // Records taken out at these positions (those past the end dropped when applied).
    static DocumentEdit removal(Rows positions);
    // Records put in so that they stand at these positions afterwards.
    static DocumentEdit insertion(Rows positions, EventList records);
    static DocumentEdit swap(std::size_t a, std::size_t b);
    // Record pos exchanged with `record`.
    static DocumentEdit exchange(std::size_t pos, MacroEvent record);
    // The whole list replaced by `list` (null: a new empty one). with_file replaces the
    // document's file and its saved point too: an opened file, or a new document, stands saved.
    static DocumentEdit replacement(std::shared_ptr<EventList> list, bool with_file,
                                    std::optional<std::filesystem::path> file = {});

    bool replaces_list() const { return kind_ == Kind::List; }
    bool replaces_file() const { return with_file_; }

    // Applies or reverts the change to a list other than a whole-list replacement; false when
    // it does not fit the list (a position past its end), leaving the list as it was.
    bool apply(EventList& list);
    void revert(EventList& list);
    // After apply(): sorts the list by time (stable, a record without a time last) and keeps
    // the change of order, which apply() and revert() then repeat and undo. `changed` is the
    // only record that may stand out of order.
    void sort_by_time(EventList& list, std::size_t changed);

    // Tells `observer` what the last apply() (forward) or revert() did to the list, which now
    // holds `size` records.
    void tell(DocumentObserver& observer, bool forward, std::size_t size) const;

    // A whole-list replacement swaps these with the document's.
    std::shared_ptr<EventList>& held_list() { return list_; }
    std::optional<std::filesystem::path>& held_file() { return file_; }
    std::optional<std::uint64_t>& held_saved_point() { return saved_point_; }

    // The selection before the change and after it, restored by undo and redo.
    Rows selection_before;
    Rows selection_after;

    // Memory held, roughly: the held records, lists, positions and order.
    std::size_t bytes() const;
    // The part of it the step had to allocate for itself when last applied or reverted: the
    // slots the records it took out went to, a new order. The records themselves, and whole
    // lists, only changed hands.
    std::size_t allocated() const;
    // What a removal of `count` of a list's `list_size` records allocates: the slots for the
    // fewer of the records that go and those that stay.
    static std::size_t removal_allocation(std::size_t list_size, std::size_t count);
    // Frees the emptied slots kept for a quick redo (which then allocates them again).
    void release_spare();

private:
    enum class Kind { Remove, Insert, Swap, Exchange, List };
    // A stable sort's change of order: one record moved (from → to), or the whole order
    // (order[i] is the old position of the record that ends at i).
    struct Reorder {
        std::size_t from = 0, to = 0;
        std::vector<std::uint32_t> order;
        bool any() const { return from != to || !order.empty(); }
    };

    explicit DocumentEdit(Kind kind) : kind_(kind) {}
    void take_out(EventList& list);
    void hand_over(EventList& list);
    void gather_in(EventList& list);
    void put_back(EventList& list);
    void reorder(EventList& list, bool forward) const;

    Kind kind_;
    Rows positions_;
    EventList records_;
    // records_ holds only the moved-from slots a put_back left.
    bool emptied_ = false;
    std::size_t slots_allocated_ = 0;
    std::size_t a_ = 0, b_ = 0;
    Reorder reorder_;
    std::shared_ptr<EventList> list_;
    bool with_file_ = false;
    std::optional<std::filesystem::path> file_;
    std::optional<std::uint64_t> saved_point_;
};

}  // namespace vo
