#include "platform/x11/server_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vo::platform::x11 {
namespace {

using namespace std::chrono_literals;
using Clock = ServerClock::Clock;

const Clock::time_point kBase = Clock::time_point(100s);

TEST(ServerClock, LateDeliveryKeepsTheEventTime) {
    ServerClock clock;
    // A prompt event fixes the offset; a later one delivered 150 ms late keeps its own time.
    EXPECT_EQ(clock.to_steady(1000, kBase + 1ms), kBase + 1ms);
    EXPECT_EQ(clock.to_steady(1010, kBase + 161ms), kBase + 11ms);
    // An event that arrives sooner than any before tightens the offset.
    EXPECT_EQ(clock.to_steady(1020, kBase + 20ms), kBase + 20ms);
    EXPECT_EQ(clock.to_steady(1010, kBase + 200ms), kBase + 10ms);
}

TEST(ServerClock, StepsOverTheWrapOfServerTime) {
    ServerClock clock;
    const std::uint32_t before_wrap = 0xffffffffu - 4;
    EXPECT_EQ(clock.to_steady(before_wrap, kBase), kBase);
    EXPECT_EQ(clock.to_steady(5, kBase + 20ms), kBase + 10ms);
    // A slightly older stamp from before the wrap still maps just before.
    EXPECT_EQ(clock.to_steady(before_wrap + 2, kBase + 30ms), kBase + 2ms);
}

TEST(ServerClock, CalibrationNoticesAnOffsetThatGrew) {
    ServerClock clock;
    EXPECT_EQ(clock.to_steady(1000, kBase), kBase);
    // The server clock fell 500 ms behind: stamps now look early, and a round trip proves it.
    clock.calibrate(2000, kBase + 1500ms, kBase + 1501ms);
    EXPECT_EQ(clock.to_steady(2100, kBase + 1700ms), kBase + 1601ms);
    // A calibration consistent with the estimate leaves it alone.
    clock.calibrate(2200, kBase + 1700ms, kBase + 1760ms);
    EXPECT_EQ(clock.to_steady(2300, kBase + 1900ms), kBase + 1801ms);
}

}  // namespace
}  // namespace vo::platform::x11
