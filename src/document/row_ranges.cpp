#include "document/row_ranges.h"

#include <algorithm>

namespace vo {

RowRanges::RowRanges(const Rows& rows) {
    const auto from_sorted = [this](const Rows& sorted) {
        for (std::size_t i = 0; i < sorted.size();) {
            std::size_t j = i + 1;
            while (j < sorted.size() && sorted[j] <= sorted[j - 1] + 1) ++j;
            ranges_.push_back({sorted[i], sorted[j - 1] + 1});
            i = j;
        }
    };
    // A selection comes sorted: sorting a million positions again costs a stall.
    if (std::is_sorted(rows.begin(), rows.end())) {
        from_sorted(rows);
    } else {
        Rows sorted = rows;
        std::sort(sorted.begin(), sorted.end());
        from_sorted(sorted);
    }
}

RowRanges RowRanges::from_runs(std::vector<Range> runs) {
    std::sort(runs.begin(), runs.end(),
              [](const Range& a, const Range& b) { return a.first < b.first; });
    RowRanges out;
    for (const Range& r : runs) out.add(r.first, r.last);
    return out;
}

void RowRanges::add(std::size_t first, std::size_t last) {
    if (first >= last) return;
    // Usually appended in order: then it only extends or follows the last run.
    if (ranges_.empty() || first > ranges_.back().last) {
        ranges_.push_back({first, last});
        return;
    }
    if (first >= ranges_.back().first) {
        ranges_.back().last = std::max(ranges_.back().last, last);
        return;
    }
    // The runs it touches or overlaps become one.
    auto lo = std::lower_bound(ranges_.begin(), ranges_.end(), first,
                               [](const Range& r, std::size_t v) { return r.last < v; });
    auto hi = std::upper_bound(lo, ranges_.end(), last,
                               [](std::size_t v, const Range& r) { return v < r.first; });
    if (lo == hi) {
        ranges_.insert(lo, {first, last});
        return;
    }
    const Range merged{std::min(first, lo->first), std::max(last, (hi - 1)->last)};
    *lo = merged;
    ranges_.erase(lo + 1, hi);
}

void RowRanges::clip(std::size_t size) {
    while (!ranges_.empty() && ranges_.back().first >= size) ranges_.pop_back();
    if (!ranges_.empty()) ranges_.back().last = std::min(ranges_.back().last, size);
}

std::size_t RowRanges::count() const {
    std::size_t n = 0;
    for (const Range& r : ranges_) n += r.size();
    return n;
}

RowRanges::Rows RowRanges::rows() const {
    Rows out;
    out.reserve(count());
    for (const Range& r : ranges_)
        for (std::size_t i = r.first; i < r.last; ++i) out.push_back(i);
    return out;
}

}  // namespace vo
