#include "document/document_edit.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <numeric>

#include "document/record_shifter.h"

namespace vo {
namespace {

std::size_t json_bytes(const Json& j) {
    std::size_t n = sizeof(Json);
    if (j.is_string()) {
        n += j.get_ref<const std::string&>().capacity();
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            n += it.key().capacity() + json_bytes(it.value());
    } else if (j.is_array()) {
        for (const auto& value : j) n += json_bytes(value);
    }
    return n;
}

std::size_t record_bytes(const MacroEvent& e) {
    std::size_t n = sizeof(MacroEvent);
    if (e.text().capacity() > std::string().capacity()) n += e.text().capacity() + 1;
    if (e.full()) n += json_bytes(*e.full());
    return n;
}

std::size_t list_bytes(const EventList& list) {
    std::atomic<std::size_t> n =
        sizeof(EventList) + (list.capacity() - list.size()) * sizeof(MacroEvent);
    // A million records take a while to count: a step is counted each time it moves.
    RecordShifter::for_parts(list.size(), std::size_t{1} << 16, [&](std::size_t b, std::size_t e) {
        std::size_t part = 0;
        for (std::size_t i = b; i < e; ++i) part += record_bytes(list[i]);
        n += part;
    });
    return n;
}

// A cheap record for a slot that is about to be overwritten.
MacroEvent placeholder() {
    return MacroEvent::move(0.0, 0, 0);
}

// A fresh buffer this big has its pages mapped in on several threads before it is filled.
constexpr std::size_t kTouchBytes = std::size_t{8} << 20;

}  // namespace

DocumentEdit DocumentEdit::removal(Rows positions) {
    DocumentEdit edit(Kind::Remove);
    edit.positions_ = std::move(positions);
    return edit;
}

DocumentEdit DocumentEdit::insertion(Rows positions, EventList records) {
    DocumentEdit edit(Kind::Insert);
    edit.positions_ = std::move(positions);
    edit.records_ = std::move(records);
    return edit;
}

DocumentEdit DocumentEdit::swap(std::size_t a, std::size_t b) {
    DocumentEdit edit(Kind::Swap);
    edit.a_ = a;
    edit.b_ = b;
    return edit;
}

DocumentEdit DocumentEdit::exchange(std::size_t pos, MacroEvent record) {
    DocumentEdit edit(Kind::Exchange);
    edit.a_ = pos;
    edit.records_.push_back(std::move(record));
    return edit;
}

DocumentEdit DocumentEdit::replacement(std::shared_ptr<EventList> list, bool with_file,
                                       std::optional<std::filesystem::path> file) {
    DocumentEdit edit(Kind::List);
    edit.list_ = list ? std::move(list) : std::make_shared<EventList>();
    edit.with_file_ = with_file;
    edit.file_ = std::move(file);
    return edit;
}

bool DocumentEdit::apply(EventList& list) {
    switch (kind_) {
        case Kind::Remove:
            positions_.clip(list.size());
            take_out(list);
            break;
        case Kind::Insert:
            if (positions_.back_end() > list.size() + records_.size()) return false;
            put_back(list);
            break;
        case Kind::Swap:
            if (a_ >= list.size() || b_ >= list.size()) return false;
            std::swap(list[a_], list[b_]);
            break;
        case Kind::Exchange:
            if (a_ >= list.size()) return false;
            std::swap(list[a_], records_.front());
            break;
        case Kind::List:
            return false;
    }
    reorder(list, true);
    return true;
}

void DocumentEdit::revert(EventList& list) {
    reorder(list, false);
    switch (kind_) {
        case Kind::Remove:
            put_back(list);
            break;
        case Kind::Insert:
            take_out(list);
            break;
        case Kind::Swap:
            std::swap(list[a_], list[b_]);
            break;
        case Kind::Exchange:
            std::swap(list[a_], records_.front());
            break;
        case Kind::List:
            break;
    }
}

void DocumentEdit::tell(DocumentObserver& observer, bool forward, std::size_t size) const {
    switch (kind_) {
        case Kind::Remove:
            forward ? observer.rows_removed(positions_) : observer.rows_inserted(positions_);
            break;
        case Kind::Insert:
            forward ? observer.rows_inserted(positions_) : observer.rows_removed(positions_);
            break;
        case Kind::Swap:
            observer.rows_changed(std::min(a_, b_), std::max(a_, b_) + 1);
            break;
        case Kind::Exchange:
            observer.rows_changed(a_, a_ + 1);
            break;
        case Kind::List:
            observer.list_reset();
            return;
    }
    if (!reorder_.any()) return;
    // Every record between the two ends of a move changed place; a whole new order, any.
    std::size_t first = 0, last = size;
    if (reorder_.order.empty()) {
        first = std::min(reorder_.from, reorder_.to);
        last = std::min(size, std::max(reorder_.from, reorder_.to) + 1);
    }
    if (first < last) observer.rows_changed(first, last);
}

// Moves the records at positions_ into records_, then closes the gaps run by run.
void DocumentEdit::take_out(EventList& list) {
    const std::size_t k = positions_.count();
    const auto at = [&list](std::size_t i) {
        return list.begin() + static_cast<std::ptrdiff_t>(i);
    };
    emptied_ = false;
    slots_allocated_ = 0;
    if (records_.size() != k && 2 * k > list.size()) {
        hand_over(list);
        return;
    }
    if (records_.size() == k) {
        // The slots a put_back left behind: the records move into them on several threads.
        std::size_t next = 0;
        for (const auto& run : positions_.ranges()) {
            RecordShifter::move_across(list, run.first, records_, next, run.size());
            next += run.size();
        }
    } else {
        records_.clear();
        if (records_.capacity() < k) {
            records_.reserve(k);
            slots_allocated_ = k * sizeof(MacroEvent);
            if (k * sizeof(MacroEvent) >= kTouchBytes)
                RecordShifter::touch(records_.data(), k * sizeof(MacroEvent));
        }
        for (const auto& run : positions_.ranges())
            records_.insert(records_.end(), std::make_move_iterator(at(run.first)),
                            std::make_move_iterator(at(run.last)));
    }
    if (k == 0) return;
    const auto& runs = positions_.ranges();
    std::size_t out = positions_.front();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::size_t kept_end = i + 1 < runs.size() ? runs[i + 1].first : list.size();
        RecordShifter::shift(list, runs[i].last, kept_end, out);
        out += kept_end - runs[i].last;
    }
    list.erase(at(out), list.end());
}

// More records go than stay: the kept ones move to a buffer of their own, and the list's buffer,
// with the records that go gathered at its front, stays with the step. Deleting every row
// moves nothing at all.
void DocumentEdit::hand_over(EventList& list) {
    const std::size_t n = list.size();
    const std::size_t k = positions_.count();
    const auto at = [&list](std::size_t i) {
        return list.begin() + static_cast<std::ptrdiff_t>(i);
    };
    EventList kept;
    if (n > k) {
        slots_allocated_ = (n - k) * sizeof(MacroEvent);
        kept.reserve(n - k);
        if (slots_allocated_ >= kTouchBytes) RecordShifter::touch(kept.data(), slots_allocated_);
    }
    std::size_t from = 0;
    std::size_t out = 0;
    for (const auto& run : positions_.ranges()) {
        kept.insert(kept.end(), std::make_move_iterator(at(from)),
                    std::make_move_iterator(at(run.first)));
        // Lands on slots already moved from, or on the run itself.
        RecordShifter::shift(list, run.first, run.last, out);
        out += run.size();
        from = run.last;
    }
    kept.insert(kept.end(), std::make_move_iterator(at(from)), std::make_move_iterator(list.end()));
    list.erase(at(k), list.end());
    records_ = std::move(list);
    list = std::move(kept);
}

// Puts records_ back so that they stand at positions_, moving the rest up from the back.
void DocumentEdit::put_back(EventList& list) {
    const std::size_t old_size = list.size();
    const std::size_t k = records_.size();
    const auto& runs = positions_.ranges();
    if (old_size < k && records_.capacity() >= old_size + k) {
        gather_in(list);
        return;
    }
    // The records after the last run move up by k: as many of them as the list grows by go
    // straight to their new slots at its end, and placeholders make up the rest of the growth.
    const std::size_t after_last = runs.empty() ? 0 : old_size - (runs.back().last - k);
    const std::size_t straight = std::min(k, after_last);
    // Grown as push_back grows it: reserving exactly k more would copy the whole list at
    // every single insert. Putting back at least as many as the list holds takes one buffer.
    if (k >= old_size && list.capacity() < old_size + k) list.reserve(old_size + k);
    for (std::size_t i = straight; i < k; ++i) list.push_back(placeholder());
    for (std::size_t i = old_size - straight; i < old_size; ++i) list.push_back(std::move(list[i]));
    // The kept records between the runs move up by the number of records put back before them.
    std::size_t end = old_size - straight;  // one past the kept records still to move
    std::size_t before = k;
    for (std::size_t i = runs.size(); i-- > 0;) {
        before -= runs[i].size();
        const std::size_t kept_begin = runs[i].last - before - runs[i].size();
        RecordShifter::shift(list, kept_begin, end, kept_begin + before + runs[i].size());
        end = kept_begin;
    }
    std::size_t next = 0;
    for (const auto& run : runs) {
        RecordShifter::move_across(records_, next, list, run.first, run.size());
        next += run.size();
    }
    // The emptied slots stay for a redo, which takes the same records out again: a fresh buffer
    // would cost a page fault per page. The history counts them.
    emptied_ = true;
}

// The other way round from hand_over(): more records come back than the list holds, and
// records_ has room for them all (the buffer a hand_over() kept). The returning records spread
// to their places in it, the list's records fill the gaps, and the buffers change hands: undoing
// a delete of every row moves nothing.
void DocumentEdit::gather_in(EventList& list) {
    const std::size_t old_size = list.size();
    const std::size_t k = records_.size();
    const auto& runs = positions_.ranges();
    for (std::size_t i = 0; i < old_size; ++i) records_.push_back(placeholder());
    // From the last run back: each lands at or after where it stands, past the runs before it.
    std::size_t before = k;
    for (std::size_t i = runs.size(); i-- > 0;) {
        before -= runs[i].size();
        RecordShifter::shift(records_, before, before + runs[i].size(), runs[i].first);
    }
    std::size_t next = 0;
    std::size_t from = 0;
    for (const auto& run : runs) {
        RecordShifter::move_across(list, next, records_, from, run.first - from);
        next += run.first - from;
        from = run.last;
    }
    RecordShifter::move_across(list, next, records_, from, old_size + k - from);
    list.swap(records_);
    emptied_ = true;
}

void DocumentEdit::release_spare() {
    if (!emptied_) return;
    records_ = EventList();
    emptied_ = false;
}

std::size_t DocumentEdit::removal_allocation(std::size_t list_size, std::size_t count) {
    return std::min(count, list_size - std::min(count, list_size)) * sizeof(MacroEvent);
}

std::size_t DocumentEdit::allocated() const {
    return slots_allocated_ + reorder_.order.capacity() * sizeof(std::uint32_t);
}

void DocumentEdit::sort_by_time(EventList& list, std::size_t changed) {
    reorder_ = {};
    const std::size_t n = list.size();
    if (n < 2) return;
    // Usually only the changed record is out of place: it moves, nothing else does.
    bool others_sorted = true;
    std::size_t prev = n;
    for (std::size_t i = 0; i < n && others_sorted; ++i) {
        if (i == changed) continue;
        if (prev != n && earlier_in_time(list[i], list[prev])) others_sorted = false;
        prev = i;
    }
    if (others_sorted && changed < n) {
        // Where a stable sort puts it: after every record that sorts before it, and after the
        // equal ones that stood before it.
        std::size_t to = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (i == changed) continue;
            if (earlier_in_time(list[i], list[changed]) ||
                (i < changed && !earlier_in_time(list[changed], list[i])))
                ++to;
        }
        reorder_.from = changed;
        reorder_.to = to;
    } else {
        std::vector<std::uint32_t> order(n);
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(), [&list](std::uint32_t a, std::uint32_t b) {
            return earlier_in_time(list[a], list[b]);
        });
        if (!std::is_sorted(order.begin(), order.end())) reorder_.order = std::move(order);
    }
    reorder(list, true);
}

void DocumentEdit::reorder(EventList& list, bool forward) const {
    if (!reorder_.any()) return;
    if (reorder_.order.empty()) {
        const std::size_t from = forward ? reorder_.from : reorder_.to;
        const std::size_t to = forward ? reorder_.to : reorder_.from;
        auto at = [&list](std::size_t i) { return list.begin() + static_cast<std::ptrdiff_t>(i); };
        if (from < to)
            std::rotate(at(from), at(from + 1), at(to + 1));
        else
            std::rotate(at(to), at(from), at(from + 1));
        return;
    }
    EventList sorted;
    sorted.reserve(list.size());
    if (forward) {
        for (std::uint32_t old : reorder_.order) sorted.push_back(std::move(list[old]));
    } else {
        for (std::size_t i = 0; i < list.size(); ++i) sorted.push_back(placeholder());
        for (std::size_t i = 0; i < reorder_.order.size(); ++i)
            sorted[reorder_.order[i]] = std::move(list[i]);
    }
    list = std::move(sorted);
}

std::size_t DocumentEdit::bytes() const {
    std::size_t n = sizeof(DocumentEdit) + positions_.capacity_bytes() +
                    reorder_.order.capacity() * sizeof(std::uint32_t) +
                    selection_before.capacity_bytes() + selection_after.capacity_bytes();
    n += list_bytes(records_);
    if (list_) n += list_bytes(*list_);
    return n;
}

}  // namespace vo
