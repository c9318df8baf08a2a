#include "playback/virtual_clock.h"

#include <utility>

namespace vo {

PlaybackClock::time_point VirtualClock::origin() {
    // Far from the steady clock's epoch, so nothing mistakes it for "no time".
    return time_point(std::chrono::hours(1000));
}

PlaybackClock::time_point VirtualClock::now() {
    std::lock_guard lock(mutex_);
    return now_;
}

void VirtualClock::sleep_until(time_point deadline) {
    for (;;) {
        std::function<void()> action;
        {
            std::lock_guard lock(mutex_);
            auto next = actions_.begin();
            if (next == actions_.end() || next->first > deadline) {
                if (deadline > now_) now_ = deadline;
                return;
            }
            if (next->first > now_) now_ = next->first;
            action = std::move(next->second);
            actions_.erase(next);
        }
        action();
    }
}

void VirtualClock::at(double seconds, std::function<void()> fn) {
    const auto when =
        origin() + std::chrono::duration_cast<duration>(std::chrono::duration<double>(seconds));
    std::lock_guard lock(mutex_);
    actions_.emplace(when, std::move(fn));
}

double VirtualClock::elapsed() {
    return seconds_since_origin(now());
}

double VirtualClock::seconds_since_origin(time_point t) {
    return std::chrono::duration<double>(t - origin()).count();
}

}  // namespace vo
