#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "document/document_edit.h"

namespace vo {

// The undo and redo stacks of a document, kept within a memory budget rather than a number of
// steps: the oldest steps go first. The next step to undo and the next to redo stay whatever
// their size: they hold records that were in the list (what a delete took out, the list a
// clear or an opening replaced), which keeping costs nothing the document did not already hold.
// Emptied slots kept for a quick redo are let go before that. A step that had to allocate more
// than the whole budget for itself (the slots for half of ten million records, say) is not kept,
// and neither is any step before it. Each state has a revision number; the saved point is the
// revision that matches the file, so undoing back to it makes the document clean again.
class EditHistory {
public:
    static constexpr std::size_t kDefaultBudget = std::size_t(256) << 20;

    explicit EditHistory(std::size_t budget = kDefaultBudget) : budget_(budget) {}

    // A step that has just been applied. Drops the redo steps (and a saved point among them).
    void push(DocumentEdit edit);
    bool can_undo() const { return !done_.empty(); }
    bool can_redo() const { return !undone_.empty(); }
    // The step an undo reverts, or a redo applies again; null when there is none.
    DocumentEdit* next_undo() { return done_.empty() ? nullptr : &done_.back().edit; }
    DocumentEdit* next_redo() { return undone_.empty() ? nullptr : &undone_.back().edit; }
    // Moves that step across once it has been reverted or applied.
    void undone();
    void redone();

    std::uint64_t revision() const { return revision_; }
    std::optional<std::uint64_t>& saved_point() { return saved_point_; }
    bool at_saved_point() const { return saved_point_ == revision_; }
    void mark_saved() { saved_point_ = revision_; }
    void mark_modified() { saved_point_.reset(); }

    // A smaller budget drops the oldest steps at once.
    void set_budget(std::size_t budget);
    std::size_t budget() const { return budget_; }

    std::size_t bytes() const { return bytes_; }
    std::size_t steps() const { return done_.size() + undone_.size(); }

private:
    // A step with the memory it held when it last moved.
    struct Step {
        DocumentEdit edit;
        std::size_t bytes;
    };
    // Moves the last step of `from` to the end of `to`, counting what it holds now.
    template <typename From, typename To>
    void move_last(From& from, To& to);
    void drop_all();
    void trim();

    std::size_t budget_;
    std::deque<Step> done_;
    std::deque<Step> undone_;
    std::size_t bytes_ = 0;
    std::uint64_t revision_ = 0;
    std::optional<std::uint64_t> saved_point_ = 0;
};

}  // namespace vo
