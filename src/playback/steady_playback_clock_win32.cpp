#include "playback/steady_playback_clock.h"

// windows.h first: timeapi.h needs its types.
#include <windows.h>

#include <timeapi.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace vo {

struct SteadyPlaybackClock::Native {
    HANDLE timer = nullptr;
    // Windows before 10 (1803) has no high-resolution timers: a plain one then follows the
    // system timer period, raised to 1 ms during a playback.
    bool high_resolution = false;
};

SteadyPlaybackClock::SteadyPlaybackClock(Timer wanted) : native_(std::make_unique<Native>()) {
    if (wanted == Timer::high_resolution) {
        native_->timer = CreateWaitableTimerExW(
            nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    }
    native_->high_resolution = native_->timer != nullptr;
    if (!native_->timer)
        native_->timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
}

SteadyPlaybackClock::~SteadyPlaybackClock() {
    if (native_->timer) CloseHandle(native_->timer);
}

SteadyPlaybackClock::Timer SteadyPlaybackClock::timer() const {
    return native_->high_resolution ? Timer::high_resolution : Timer::system_period;
}

void SteadyPlaybackClock::sleep_until(time_point deadline) {
    // The timer takes a relative time in 100 ns units; steady_clock (QueryPerformanceCounter) is
    // read again after each wake-up in case the timer's own clock ran a little fast.
    using Ticks = std::chrono::duration<long long, std::ratio<1, 10000000>>;
    for (;;) {
        const auto left = std::chrono::ceil<Ticks>(deadline - now());
        if (left.count() <= 0) return;
        LARGE_INTEGER due;
        due.QuadPart = -left.count();
        if (native_->timer && SetWaitableTimer(native_->timer, &due, 0, nullptr, nullptr, FALSE)) {
            WaitForSingleObject(native_->timer, INFINITE);
        } else {
            Sleep(static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
        }
    }
}

void SteadyPlaybackClock::begin_playback() {
    if (sharpened_) return;
    sharpened_ = true;
    if (!native_->high_resolution) timeBeginPeriod(1);
}

void SteadyPlaybackClock::end_playback() {
    if (!sharpened_) return;
    sharpened_ = false;
    if (!native_->high_resolution) timeEndPeriod(1);
}

}  // namespace vo
