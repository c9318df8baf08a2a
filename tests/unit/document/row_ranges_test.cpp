#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "document/row_ranges.h"

namespace vo {
namespace {

using Runs = std::vector<std::pair<std::size_t, std::size_t>>;

Runs runs(const RowRanges& r) {
    Runs out;
    for (const auto& range : r.ranges()) out.emplace_back(range.first, range.last);
    return out;
}

struct FromRowsCase {
    const char* name;
    std::vector<std::size_t> rows;
    Runs expected;
};

class RowRangesFromRows : public testing::TestWithParam<FromRowsCase> {};

TEST_P(RowRangesFromRows, MakesTheFewestRunsAndGivesTheRowsBack) {
    const FromRowsCase& c = GetParam();
    const RowRanges r(c.rows);
    EXPECT_EQ(runs(r), c.expected);
    std::vector<std::size_t> sorted = c.rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(r.rows(), sorted);
    EXPECT_EQ(r.count(), sorted.size());
}

const FromRowsCase kFromRows[] = {
    {"Empty", {}, {}},
    {"One", {7}, {{7, 8}}},
    {"Block", {3, 4, 5, 6}, {{3, 7}}},
    {"Scattered", {1, 3, 5}, {{1, 2}, {3, 4}, {5, 6}}},
    {"UnsortedWithRepeats", {9, 2, 3, 2, 10, 1}, {{1, 4}, {9, 11}}},
    {"RowZeroAndNeighbours", {0, 1, 5, 4}, {{0, 2}, {4, 6}}},
};

INSTANTIATE_TEST_SUITE_P(Table, RowRangesFromRows, testing::ValuesIn(kFromRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct AddCase {
    const char* name;
    Runs added;
    Runs expected;
};

class RowRangesAdd : public testing::TestWithParam<AddCase> {};

TEST_P(RowRangesAdd, MergesRunsThatTouchOrOverlap) {
    RowRanges r;
    for (const auto& [first, last] : GetParam().added) r.add(first, last);
    EXPECT_EQ(runs(r), GetParam().expected);
}

const AddCase kAdds[] = {
    {"InOrder", {{0, 2}, {5, 6}}, {{0, 2}, {5, 6}}},
    {"Touching", {{0, 2}, {2, 4}}, {{0, 4}}},
    {"SameRowsTwice", {{3, 6}, {3, 6}}, {{3, 6}}},
    {"BeforeTheOthers", {{10, 12}, {20, 22}, {1, 2}}, {{1, 2}, {10, 12}, {20, 22}}},
    {"BridgingSeveral", {{1, 2}, {4, 5}, {7, 8}, {12, 13}, {2, 8}}, {{1, 8}, {12, 13}}},
    {"InsideOne", {{0, 10}, {20, 30}, {3, 4}}, {{0, 10}, {20, 30}}},
    {"EmptyRunIgnored", {{4, 4}}, {}},
};

INSTANTIATE_TEST_SUITE_P(Table, RowRangesAdd, testing::ValuesIn(kAdds),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs as a selection model hands them over: in the order they were made, repeated per column.
TEST_P(RowRangesAdd, FromRunsGivesTheSameAsAddingThemOneByOne) {
    std::vector<RowRanges::Range> given;
    for (const auto& [first, last] : GetParam().added) given.push_back({first, last});
    std::reverse(given.begin(), given.end());
    EXPECT_EQ(runs(RowRanges::from_runs(given)), GetParam().expected);
}

TEST(RowRanges, ClipDropsWhatLiesPastTheEnd) {
    RowRanges r({1, 2, 3, 7, 8, 12});
    r.clip(8);
    EXPECT_EQ(runs(r), (Runs{{1, 4}, {7, 8}}));
    r.clip(0);
    EXPECT_TRUE(r.empty());
}

}  // namespace
}  // namespace vo
