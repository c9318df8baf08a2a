#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace vo {

// A set of row positions held as ascending runs, so that a selection of a million neighbouring
// rows is one pair of numbers rather than a million. Runs never touch or overlap: [first, last)
// is followed by a run that starts after last.
class RowRanges {
public:
    struct Range {
        std::size_t first = 0;
        std::size_t last = 0;  // one past the end
        std::size_t size() const { return last - first; }
        bool operator==(const Range&) const = default;
    };
    using Rows = std::vector<std::size_t>;

    RowRanges() = default;
    // Any positions, in any order, repeats allowed.
    RowRanges(const Rows& rows);  // NOLINT(google-explicit-constructor): a selection as positions
    RowRanges(std::initializer_list<std::size_t> rows) : RowRanges(Rows(rows)) {}

    // Any runs, in any order, overlapping or not: sorted and merged in one go.
    static RowRanges from_runs(std::vector<Range> runs);

    // Adds [first, last). Cheap at the end; one before others moves those that follow it.
    void add(std::size_t first, std::size_t last);
    // Drops every position from `size` on.
    void clip(std::size_t size);

    bool empty() const { return ranges_.empty(); }
    // How many positions, not runs.
    std::size_t count() const;
    const std::vector<Range>& ranges() const { return ranges_; }
    // The lowest and one past the highest position; both 0 when empty.
    std::size_t front() const { return empty() ? 0 : ranges_.front().first; }
    std::size_t back_end() const { return empty() ? 0 : ranges_.back().last; }
    // Every position, ascending.
    Rows rows() const;
    std::size_t capacity_bytes() const { return ranges_.capacity() * sizeof(Range); }

    friend bool operator==(const RowRanges& a, const RowRanges& b) {
        return a.ranges_ == b.ranges_;
    }

private:
    std::vector<Range> ranges_;
};

}  // namespace vo
