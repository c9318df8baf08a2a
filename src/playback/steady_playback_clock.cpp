#include "playback/steady_playback_clock.h"

#include <thread>

#ifdef _WIN32
#include <timeapi.h>
#include <windows.h>
#elif defined(__linux__)
#include <sys/prctl.h>
#include <time.h>
#endif

namespace vo {

namespace {

using namespace std::chrono_literals;

// How long before a deadline the coarse sleep hands over to the precise wait.
constexpr auto precise_window = 2ms;

void wait_precisely(PlaybackClock::time_point deadline) {
#if defined(__linux__)
    // steady_clock is CLOCK_MONOTONIC here; an absolute sleep wakes on a high-resolution timer
    // and, with the timer slack lowered, within tens of microseconds.
    const auto since_epoch = deadline.time_since_epoch();
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since_epoch);
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(secs.count());
    ts.tv_nsec = static_cast<long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch - secs).count());
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
        if (std::chrono::steady_clock::now() >= deadline) break;
    }
#endif
    // Windows (and any leftover): give the processor away until the deadline. The remaining
    // time is under precise_window, so this never turns into a long busy wait.
    while (std::chrono::steady_clock::now() < deadline) {
#ifdef _WIN32
        if (deadline - std::chrono::steady_clock::now() > 1200us)
            Sleep(1);
        else
            SwitchToThread();
#else
        std::this_thread::yield();
#endif
    }
}

}  // namespace

PlaybackClock::time_point SteadyPlaybackClock::now() {
    return std::chrono::steady_clock::now();
}

void SteadyPlaybackClock::sleep_until(time_point deadline) {
    const auto coarse_end = deadline - precise_window;
    if (std::chrono::steady_clock::now() < coarse_end) std::this_thread::sleep_until(coarse_end);
    wait_precisely(deadline);
}

void SteadyPlaybackClock::begin_playback() {
    if (sharpened_) return;
    sharpened_ = true;
#ifdef _WIN32
    timeBeginPeriod(1);
#elif defined(__linux__)
    previous_slack_ = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
#endif
}

void SteadyPlaybackClock::end_playback() {
    if (!sharpened_) return;
    sharpened_ = false;
#ifdef _WIN32
    timeEndPeriod(1);
#elif defined(__linux__)
    if (previous_slack_ > 0)
        prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(previous_slack_), 0, 0, 0);
#endif
}

}  // namespace vo
