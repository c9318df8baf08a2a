#include "playback/steady_playback_clock.h"

#include <thread>

#ifdef _WIN32
// windows.h first: timeapi.h needs its types.
#include <windows.h>

#include <timeapi.h>
#elif defined(__linux__)
#include <sys/prctl.h>
#include <time.h>
#endif

namespace vo {

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// Sleeps until about `until`, waking no later than it except when the system is busy.
void sleep_coarsely(PlaybackClock::time_point until) {
    if (SteadyClock::now() >= until) return;
#if defined(__linux__)
    // steady_clock is CLOCK_MONOTONIC: an absolute sleep, immune to interruptions.
    const auto since_epoch = until.time_since_epoch();
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since_epoch);
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(secs.count());
    ts.tv_nsec = static_cast<long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch - secs).count());
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
        if (SteadyClock::now() >= until) break;
    }
#elif defined(_WIN32)
    // With a 1 ms timer period Sleep(n) lasts n to n + 1 ms: stop 2 ms short.
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now());
        if (left <= 2ms) break;
        Sleep(static_cast<DWORD>((left - 2ms).count() > 0 ? (left - 2ms).count() : 1));
    }
#else
    std::this_thread::sleep_until(until);
#endif
}

// One turn of a busy wait. Giving the processor away here (a yield) lets another task run a
// whole time slice on a busy machine; a thread that sleeps most of the time is not preempted
// during these short stretches.
inline void spin_once() {
#if defined(_WIN32)
    YieldProcessor();
#elif defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

SteadyPlaybackClock::SteadyPlaybackClock(std::chrono::microseconds awake_window)
    : awake_window_(awake_window) {}

PlaybackClock::time_point SteadyPlaybackClock::now() {
    return SteadyClock::now();
}

void SteadyPlaybackClock::sleep_until(time_point deadline) {
#if defined(_WIN32)
    // A polling step need not end on the microsecond: sleep all of it rather than wait the
    // last 2 ms out awake, so a long delay costs no processor time.
    while (SteadyClock::now() < deadline) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
        Sleep(static_cast<DWORD>(left.count() > 0 ? left.count() : 1));
    }
#else
    sleep_coarsely(deadline);
    while (SteadyClock::now() < deadline) spin_once();
#endif
}

void SteadyPlaybackClock::sleep_until_precisely(time_point deadline) {
    sleep_coarsely(deadline - awake_window_);
    // The last stretch awake: a timer wake-up alone is tens of microseconds late or worse.
    while (SteadyClock::now() < deadline) spin_once();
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
