#pragma once

#include <memory>

#include "playback/playback_clock.h"
#include "playback/wake_latency.h"

namespace vo {

// std::chrono::steady_clock that sleeps to each deadline with the platform's high-resolution
// absolute timers and never waits awake: Linux, clock_nanosleep to an absolute moment with the
// thread's timer slack lowered during a playback; Windows, a high-resolution waitable timer (a
// plain one with a 1 ms system timer period where the system has no high-resolution timers).
// A precise sleep sets its timer ahead of the deadline by how late the work it waits for has
// been getting done after its timer (see WakeLatency), at most WakeLatency::max_lead.
// The platform half lives in a source file CMake picks. One thread sleeps on it at a time.
class SteadyPlaybackClock : public PlaybackClock {
public:
    // The timer the sleeps wait on. Windows only knows both: the plain timer with a 1 ms system
    // period is what a Windows without high-resolution timers gets, and tests and benchmarks ask
    // for it to run that path where the other exists. Elsewhere both are the precise one.
    enum class Timer { high_resolution, system_period };

    explicit SteadyPlaybackClock(Timer wanted = Timer::high_resolution);
    ~SteadyPlaybackClock() override;

    // The timer in use: the plain one when it was asked for or the system has no other.
    Timer timer() const;

    time_point now() override;
    void sleep_until(time_point deadline) override;
    void sleep_until_precisely(time_point deadline) override;
    void took_effect(time_point when) override;
    void begin_playback() override;
    void end_playback() override;

private:
    struct Native;
    std::unique_ptr<Native> native_;
    bool sharpened_ = false;
    WakeLatency wake_;
};

}  // namespace vo
