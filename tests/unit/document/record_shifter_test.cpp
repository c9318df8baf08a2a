#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/record_shifter.h"

namespace vo {
namespace {

// Record i has x == i and a key text, so a lost or doubled move shows.
EventList numbered(std::size_t n) {
    EventList list;
    list.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        list.push_back(MacroEvent::key(EventType::KeyPress, 0.0, "k" + std::to_string(i)));
    return list;
}

struct ShiftCase {
    const char* name;
    std::size_t size, from, to, dest;
};

class RecordShift : public testing::TestWithParam<ShiftCase> {};

// Large enough spans go on several threads in waves; each record must land where a plain
// one-thread move puts it.
TEST_P(RecordShift, LandsEveryRecordWhereASingleThreadedMovePutsIt) {
    const ShiftCase& c = GetParam();
    EventList list = numbered(c.size);
    RecordShifter::shift(list, c.from, c.to, c.dest);
    const std::size_t n = c.to - c.from;
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ(list[c.dest + i].text(), "k" + std::to_string(c.from + i)) << "at " << c.dest + i;
    // What lies outside both spans is untouched.
    for (std::size_t i = 0; i < c.size; ++i) {
        const bool in_either = (i >= c.from && i < c.to) || (i >= c.dest && i < c.dest + n);
        if (in_either) continue;
        ASSERT_EQ(list[i].text(), "k" + std::to_string(i)) << "at " << i;
    }
}

const ShiftCase kShifts[] = {
    {"SmallDown", 100, 40, 100, 10},
    {"SmallUp", 100, 10, 60, 40},
    {"BigDownByABigGap", 1'200'000, 500'000, 1'200'000, 200'000},
    {"BigUpByABigGap", 1'200'000, 200'000, 900'000, 500'000},
    {"BigDownByLessThanAWave", 900'000, 140'000, 900'000, 1'000},
    {"BigUpNotOverlapping", 1'000'000, 0, 300'000, 600'000},
    {"LastWaveShort", 1'000'000, 150'000, 1'000'000, 20'000},
    {"BigDownByOne", 1'000'000, 1, 1'000'000, 0},
    {"BigUpByOne", 1'000'001, 0, 1'000'000, 1},
    {"BigDownByAFewThousand", 1'000'000, 5'000, 1'000'000, 1'000},
    {"BigUpByAGapBetweenTheTwoWays", 1'300'000, 0, 1'200'000, 100'000},
    {"BigDownInTheMiddle", 1'500'000, 300'007, 1'300'000, 300'000},
};

INSTANTIATE_TEST_SUITE_P(Table, RecordShift, testing::ValuesIn(kShifts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordShifter, MoveAcrossFillsTheOtherList) {
    EventList from = numbered(400'000);
    EventList to = numbered(500'000);
    RecordShifter::move_across(from, 50'000, to, 100'000, 300'000);
    for (std::size_t i = 0; i < 300'000; ++i)
        ASSERT_EQ(to[100'000 + i].text(), "k" + std::to_string(50'000 + i));
    EXPECT_EQ(to[99'999].text(), "k99999");
    EXPECT_EQ(to[400'000].text(), "k400000");
}

}  // namespace
}  // namespace vo
