#pragma once

#include <functional>
#include <map>
#include <mutex>

#include "playback/playback_clock.h"

namespace vo {

// A clock for tests: sleeping advances virtual time at once, so a minute-long playback runs in
// microseconds. Actions scheduled at virtual moments (pause at 2 s, stop at 3 s, edit the
// timeline...) run on the sleeping thread as time passes them, in time order.
class VirtualClock : public PlaybackClock {
public:
    // Virtual time 0.
    static time_point origin();

    time_point now() override;
    void sleep_until(time_point deadline) override;

    // Runs fn when virtual time first reaches `seconds` after the origin.
    void at(double seconds, std::function<void()> fn);
    // Seconds after the origin.
    double elapsed();
    static double seconds_since_origin(time_point t);

private:
    std::mutex mutex_;
    time_point now_ = origin();
    std::multimap<time_point, std::function<void()>> actions_;
};

}  // namespace vo
