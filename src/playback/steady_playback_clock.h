#pragma once

#include <memory>

#include "playback/playback_clock.h"

namespace vo {

// std::chrono::steady_clock that sleeps to each deadline with the platform's high-resolution
// absolute timers and never waits awake: Linux, clock_nanosleep to an absolute moment with the
// thread's timer slack lowered during a playback; Windows, a high-resolution waitable timer (a
// plain one with a 1 ms system timer period where the system has no high-resolution timers).
// The platform half lives in a source file CMake picks. One thread sleeps on it at a time.
class SteadyPlaybackClock : public PlaybackClock {
public:
    SteadyPlaybackClock();
    ~SteadyPlaybackClock() override;

    time_point now() override;
    void sleep_until(time_point deadline) override;
    void begin_playback() override;
    void end_playback() override;

private:
    struct Native;
    std::unique_ptr<Native> native_;
    bool sharpened_ = false;
};

}  // namespace vo
