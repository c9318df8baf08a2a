#pragma once

#include <chrono>

namespace vo {

// The time source of a playback: the steady clock in the program, a virtual one in tests.
class PlaybackClock {
public:
    using time_point = std::chrono::steady_clock::time_point;
    using duration = std::chrono::steady_clock::duration;

    PlaybackClock() = default;
    PlaybackClock(const PlaybackClock&) = delete;
    PlaybackClock& operator=(const PlaybackClock&) = delete;
    virtual ~PlaybackClock() = default;

    virtual time_point now() = 0;
    // Returns no earlier than the deadline, a little later when the system is slow to wake the
    // thread; a deadline in the past returns at once. For polling steps.
    virtual void sleep_until(time_point deadline) = 0;
    void sleep_for(duration d) { sleep_until(now() + d); }
    // The same, returning as close to the deadline as the clock can, which may be a little
    // before it (the real clock: at most WakeLatency::max_lead): for a record's due moment.
    virtual void sleep_until_precisely(time_point deadline) { sleep_until(deadline); }
    // What the latest precise sleep waited for took effect at `when` (a record's input went
    // out): a clock that sets its timers ahead learns from it how far.
    virtual void took_effect(time_point /*when*/) {}

    // Bracket one playback, on the playback thread (the real clock sharpens its timers).
    virtual void begin_playback() {}
    virtual void end_playback() {}
};

}  // namespace vo
