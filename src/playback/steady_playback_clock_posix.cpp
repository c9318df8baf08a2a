#include "playback/steady_playback_clock.h"

#include <sys/prctl.h>

#include <cerrno>
#include <ctime>

namespace vo {

namespace {
// Nanoseconds of lateness the kernel may add to a timer to batch wake-ups, during a playback.
constexpr unsigned long playback_timer_slack_ns = 1;
}  // namespace

struct SteadyPlaybackClock::Native {
    long previous_slack = 0;
};

// clock_nanosleep is as precise as the kernel's timers whichever timer is asked for.
SteadyPlaybackClock::SteadyPlaybackClock(Timer /*wanted*/) : native_(std::make_unique<Native>()) {}

SteadyPlaybackClock::~SteadyPlaybackClock() = default;

SteadyPlaybackClock::Timer SteadyPlaybackClock::timer() const {
    return Timer::high_resolution;
}

void SteadyPlaybackClock::sleep_until(time_point deadline) {
    // steady_clock is CLOCK_MONOTONIC: one absolute sleep, which a signal does not lengthen.
    const auto since_epoch = deadline.time_since_epoch();
    const auto secs = std::chrono::floor<std::chrono::seconds>(since_epoch);
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(secs.count());
    ts.tv_nsec = static_cast<long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch - secs).count());
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

void SteadyPlaybackClock::begin_playback() {
    if (sharpened_) return;
    sharpened_ = true;
    // The slack is the calling thread's: this runs on the playback thread.
    native_->previous_slack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    prctl(PR_SET_TIMERSLACK, playback_timer_slack_ns, 0, 0, 0);
}

void SteadyPlaybackClock::end_playback() {
    if (!sharpened_) return;
    sharpened_ = false;
    if (native_->previous_slack > 0)
        prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(native_->previous_slack), 0, 0, 0);
}

}  // namespace vo
