#pragma once

#include "playback/playback_clock.h"

namespace vo {

// std::chrono::steady_clock with precise deadlines: it sleeps coarsely until shortly before a
// deadline and waits the rest precisely, so a record is replayed well within a millisecond of
// its due moment. During a playback it sharpens the system timer (Windows: a 1 ms period;
// Linux: the thread's timer slack) and restores it afterwards.
class SteadyPlaybackClock : public PlaybackClock {
public:
    time_point now() override;
    void sleep_until(time_point deadline) override;
    void begin_playback() override;
    void end_playback() override;

private:
    bool sharpened_ = false;
    long previous_slack_ = 0;
};

}  // namespace vo
