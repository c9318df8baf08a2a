#pragma once

#include <array>
#include <chrono>

namespace vo {

// How late after a timer's moment the work it was set for gets done, learned from the sleeps
// themselves, so a timer can be set that much before a deadline and the work done on it on
// average rather than always after it. The delay is the system's wake-up and the first steps
// of a thread that slept (cold caches); a longer sleep lets the processor idle more deeply and
// wakes later, so sleeps are told apart by length. One thread uses it at a time.
class WakeLatency {
public:
    using clock = std::chrono::steady_clock;
    using duration = clock::duration;
    using time_point = clock::time_point;

    // The most a timer is set ahead, however late the system has been.
    static constexpr duration max_lead = std::chrono::microseconds(500);

    // Where to set the timer for `deadline`, seen from `now`; a moment not after `now` means
    // not to sleep at all. The sleep counts with what woke() or took_effect() tell next.
    time_point aim(time_point now, time_point deadline);
    // The sleep set by aim() ended at `now`: what counts unless took_effect() follows.
    void woke(time_point now);
    // The work the sleep was for took effect at `when`: counts instead of the wake-up.
    void took_effect(time_point when);

    // How far ahead of the deadline to set the timer for a sleep of this length.
    duration lead(duration sleep) const;
    // A timer set `sleep` ahead did its work `late` after its moment.
    void note(duration sleep, duration late);

private:
    struct Figure {
        bool known = false;
        double mean_ns = 0;
    };
    struct Pending {
        bool set = false, woke = false;
        time_point aim, woke_at;
        duration sleep{};
    };
    static std::size_t band(duration sleep);
    // Counts the last sleep with its wake-up when nothing better came.
    void settle();

    // Below 1 ms, 4 ms, 16 ms, and longer.
    std::array<Figure, 4> bands_{};
    Pending pending_;
};

}  // namespace vo
