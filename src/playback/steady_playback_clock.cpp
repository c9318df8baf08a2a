#include "playback/steady_playback_clock.h"

// The platform's own half (construction, sleep_until, the playback's timer settings) is in
// steady_playback_clock_posix.cpp or steady_playback_clock_win32.cpp.

namespace vo {

PlaybackClock::time_point SteadyPlaybackClock::now() {
    return std::chrono::steady_clock::now();
}

void SteadyPlaybackClock::sleep_until_precisely(time_point deadline) {
    const auto start = now();
    const auto aim = wake_.aim(start, deadline);
    if (aim <= start) return;
    sleep_until(aim);
    wake_.woke(now());
}

void SteadyPlaybackClock::took_effect(time_point when) {
    wake_.took_effect(when);
}

}  // namespace vo
