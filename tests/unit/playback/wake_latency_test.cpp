#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "playback/wake_latency.h"

namespace vo {
namespace {

using namespace std::chrono_literals;
using us = std::chrono::microseconds;

TEST(WakeLatency, LeadsByTheRunningMeanOfEachBandOfSleepLengths) {
    struct Case {
        const char* what;
        std::vector<std::pair<us, us>> noted;  // sleep, lateness
        us sleep;
        us lead;
    };
    const std::vector<Case> cases{
        {"nothing seen yet", {}, 20000us, 0us},
        {"one wake-up is taken as it is", {{20000us, 160us}}, 20000us, 160us},
        {"a steady delay is led by exactly",
         {{5000us, 120us}, {6000us, 120us}, {7000us, 120us}},
         8000us,
         120us},
        {"the newest counts one eighth", {{20000us, 100us}, {20000us, 180us}}, 30000us, 110us},
        {"bands do not mix", {{500us, 40us}, {20000us, 160us}}, 800us, 40us},
        {"a band without figures does not lead", {{500us, 40us}}, 2000us, 0us},
        {"never more than the most it may lead",
         {{20000us, 900us}},
         20000us,
         std::chrono::duration_cast<us>(WakeLatency::max_lead)},
        {"never longer than the sleep itself", {{300us, 200us}}, 150us, 150us},
        // A stall of many milliseconds counts as one; the lead then follows it only partly.
        {"a stall is capped", {{20000us, 100us}, {20000us, 50000us}}, 20000us, 212us},
        {"an early wake-up counts as none late",
         {{20000us, 100us}, {20000us, -100us}},
         20000us,
         87us},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WakeLatency w;
        for (const auto& [sleep, late] : c.noted) w.note(sleep, late);
        const double lead_us = std::chrono::duration<double, std::micro>(w.lead(c.sleep)).count();
        EXPECT_NEAR(lead_us, static_cast<double>(c.lead.count()), 1.0);
    }
}

// A sleep counts once: with the moment its work took effect when that is told, else with its
// wake-up, at the next aim.
TEST(WakeLatency, ASleepCountsWithItsWorkOrElseItsWakeUp) {
    const WakeLatency::time_point t0{std::chrono::hours(1)};
    struct Case {
        const char* what;
        bool tell_effect;
        us lead_after;
    };
    for (const Case& c :
         std::vector<Case>{{"work told", true, 300us}, {"wake-up only", false, 100us}}) {
        SCOPED_TRACE(c.what);
        WakeLatency w;
        const auto deadline = t0 + 20ms;
        EXPECT_EQ(w.aim(t0, deadline), deadline);  // nothing learnt yet
        w.woke(deadline + 100us);
        if (c.tell_effect) w.took_effect(deadline + 300us);
        const auto later = t0 + 1s;
        EXPECT_EQ(w.aim(later, later + 20ms), later + 20ms - c.lead_after);
        w.took_effect(later + 20ms);  // counts for the second sleep only
        w.took_effect(later + 25ms);  // nothing pending: ignored
        EXPECT_EQ(w.lead(20ms), c.lead_after);
    }
}

// A deadline closer than the lead is not slept for at all, and such a non-sleep teaches nothing.
TEST(WakeLatency, ADeadlineWithinTheLeadIsNotSleptFor) {
    const WakeLatency::time_point t0{std::chrono::hours(1)};
    WakeLatency w;
    w.note(500us, 200us);
    EXPECT_LE(w.aim(t0, t0 + 150us), t0);
    w.took_effect(t0 + 10ms);
    EXPECT_EQ(w.lead(500us), 200us);
}

}  // namespace
}  // namespace vo
