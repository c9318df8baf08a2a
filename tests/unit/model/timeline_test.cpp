#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "model/timeline.h"

namespace vo {
namespace {

EventList moves(std::initializer_list<double> times) {
    EventList list;
    int i = 0;
    for (double t : times) list.push_back(MacroEvent::move(t, i++, 0));
    return list;
}

TEST(Timeline, LastTimeIsTheLastRecordsNotTheLargest) {
    Timeline t;
    EXPECT_EQ(t.last_time(), 0.0);
    t.adopt(moves({0.5, 2.25}));
    EXPECT_EQ(t.last_time(), 2.25);
    t.adopt(moves({0.5, 2.25, 1.0}));
    EXPECT_EQ(t.last_time(), 1.0);
}

TEST(Timeline, EarlierInTimeSortsStablyForEqualTimes) {
    EventList list = moves({2.0, 1.0, 2.0, 1.0, 0.5});
    std::stable_sort(list.begin(), list.end(), earlier_in_time);
    std::vector<int> order;
    for (const auto& e : list) order.push_back(e.x());
    EXPECT_EQ(order, (std::vector<int>{4, 1, 3, 0, 2}));
}

TEST(Timeline, ANewListLeavesTheOldOneToItsHolder) {
    Timeline t;
    t.adopt(moves({0.1, 0.2}));
    const Timeline::ListRef pass = t.current();
    t.reset();
    EXPECT_EQ(t.size(), 0u);
    EXPECT_EQ(t.size_of(pass), 2u);
    ASSERT_TRUE(t.read_from(pass, 1).has_value());
    EXPECT_EQ(t.read_from(pass, 1)->time(), 0.2);
    EXPECT_FALSE(t.read_from(pass, 2).has_value());
}

TEST(Timeline, EditsInPlaceAreSeenThroughAHeldList) {
    Timeline t;
    t.adopt(moves({0.1, 0.2}));
    const auto pass = t.current();
    t.edit([](EventList& list) { list[1] = MacroEvent::move(0.3, 42, 0); });
    EXPECT_EQ(t.read_from(pass, 1)->x(), 42);
}

TEST(Timeline, NothingLandsAfterTheGateClosesUnderTheLock) {
    Timeline t;
    std::atomic<bool> gate{true};
    std::atomic<bool> closed{false};
    std::atomic<int> after_close{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                const bool was_closed = closed.load();
                if (t.append_if(gate, MacroEvent::move(0.0, i, 0)) && was_closed) ++after_close;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::size_t at_close = 0;
    t.with_lock([&] { gate = false; });
    closed = true;
    at_close = t.size();
    for (auto& w : writers) w.join();
    EXPECT_EQ(after_close.load(), 0);
    EXPECT_EQ(t.size(), at_close);
}

}  // namespace
}  // namespace vo
