#pragma once

#include <chrono>

#include "playback/playback_clock.h"

namespace vo {

// std::chrono::steady_clock with precise deadlines: for those it sleeps until shortly before
// the deadline and waits the rest out on the processor, yielding, so a record is replayed
// within a few microseconds of its due moment unless the system is very busy. During a playback it
// sharpens the system timer (Windows: a 1 ms period; Linux: the thread's timer slack) and restores
// it afterwards.
class SteadyPlaybackClock : public PlaybackClock {
public:
    // How much of each precise wait is spent awake before its deadline: wider rides out
    // slower wake-ups on a loaded system, at the cost of processor time.
    static constexpr std::chrono::microseconds default_awake_window{1000};

    explicit SteadyPlaybackClock(std::chrono::microseconds awake_window = default_awake_window);

    time_point now() override;
    void sleep_until(time_point deadline) override;
    void sleep_until_precisely(time_point deadline) override;
    void begin_playback() override;
    void end_playback() override;

private:
    duration awake_window_;
    bool sharpened_ = false;
    [[maybe_unused]] long previous_slack_ = 0;
};

}  // namespace vo
