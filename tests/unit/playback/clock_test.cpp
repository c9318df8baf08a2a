#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "playback/steady_playback_clock.h"
#include "playback/virtual_clock.h"
#include "thread_cpu_time.h"

namespace vo {
namespace {

using namespace std::chrono_literals;

// Each timer the clock can wait on; on Windows the plain one with the 1 ms system period is the
// path of a Windows without high-resolution timers, forced here where both exist.
class SteadyPlaybackClockTimers : public ::testing::TestWithParam<SteadyPlaybackClock::Timer> {};

INSTANTIATE_TEST_SUITE_P(, SteadyPlaybackClockTimers,
                         ::testing::Values(SteadyPlaybackClock::Timer::high_resolution,
                                           SteadyPlaybackClock::Timer::system_period),
                         [](const auto& info) {
                             return info.param == SteadyPlaybackClock::Timer::high_resolution
                                        ? "HighResolution"
                                        : "SystemPeriod";
                         });

// The timer asked for is the one used (Windows 10 and Wine have the high-resolution one), and
// elsewhere the precise sleep serves both.
TEST_P(SteadyPlaybackClockTimers, UsesTheTimerAskedFor) {
    const SteadyPlaybackClock clock(GetParam());
#ifdef _WIN32
    EXPECT_EQ(clock.timer(), GetParam());
#else
    EXPECT_EQ(clock.timer(), SteadyPlaybackClock::Timer::high_resolution);
#endif
}

// A plain sleep never ends before its deadline; a precise one, set ahead by the wake-up delays
// it has seen, no more than the most it may be set ahead.
TEST_P(SteadyPlaybackClockTimers, WakesNoEarlierThanTheDeadlineAllows) {
    SteadyPlaybackClock clock(GetParam());
    clock.begin_playback();
    for (bool precise : {false, true}) {
        for (int round = 0; round < 3; ++round) {
            for (std::chrono::microseconds wait : {0us, 300us, 1500us, 2500us, 7000us}) {
                const auto deadline = clock.now() + wait;
                if (precise)
                    clock.sleep_until_precisely(deadline);
                else
                    clock.sleep_until(deadline);
                const auto woke = clock.now();
                EXPECT_GE(woke, deadline - (precise ? WakeLatency::max_lead : 0us));
                EXPECT_LT(woke - deadline, 50ms);  // far looser than the goal; machines are shared
            }
        }
    }
    const auto before = clock.now();
    clock.sleep_until(before - 1s);  // a past deadline returns at once
    EXPECT_LT(clock.now() - before, 50ms);
    clock.end_playback();
}

// The waits sleep rather than spin: the goal is 1 % of a core, and short waits make any
// stretch spent awake before each deadline stand out against this ten times looser bound.
TEST_P(SteadyPlaybackClockTimers, WaitsAsleep) {
    SteadyPlaybackClock clock(GetParam());
    clock.begin_playback();
    const auto cpu_before = testing::thread_cpu_time();
    const auto start = clock.now();
    for (int i = 0; i < 100; ++i) clock.sleep_until_precisely(clock.now() + 3ms);
    const auto wall = clock.now() - start;
    const auto cpu = testing::thread_cpu_time() - cpu_before;
    clock.end_playback();
    EXPECT_LT(cpu, wall / 10);
}

TEST(VirtualClock, SleepingAdvancesTimeAndRunsDueActionsInOrder) {
    VirtualClock clock;
    std::vector<double> ran;
    clock.at(2.0, [&] { ran.push_back(clock.elapsed()); });
    clock.at(0.5, [&] { ran.push_back(clock.elapsed()); });
    clock.at(0.5, [&] { clock.at(0.7, [&] { ran.push_back(clock.elapsed()); }); });
    clock.sleep_for(1s);
    EXPECT_DOUBLE_EQ(clock.elapsed(), 1.0);
    EXPECT_EQ(ran, (std::vector<double>{0.5, 0.7}));
    clock.sleep_until(clock.now() - 1s);  // time never goes back
    EXPECT_DOUBLE_EQ(clock.elapsed(), 1.0);
    clock.sleep_for(5s);
    EXPECT_EQ(ran.back(), 2.0);
    EXPECT_DOUBLE_EQ(clock.elapsed(), 6.0);
}

}  // namespace
}  // namespace vo
