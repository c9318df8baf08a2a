#include "platform/x11/server_clock.h"

namespace vo::platform::x11 {

std::chrono::milliseconds ServerClock::unwrap(std::uint32_t server_ms) {
    if (!have_time_) {
        have_time_ = true;
        last_raw_ = server_ms;
        last_ms_ = server_ms;
        return std::chrono::milliseconds(last_ms_);
    }
    // Signed distance from the latest time seen: steps over the wrap, and a slightly older
    // stamp (another listener's) lands just before it.
    const auto delta = static_cast<std::int32_t>(server_ms - last_raw_);
    const std::int64_t ms = last_ms_ + delta;
    if (delta > 0) {
        last_raw_ = server_ms;
        last_ms_ = ms;
    }
    return std::chrono::milliseconds(ms);
}

ServerClock::Clock::time_point ServerClock::to_steady(std::uint32_t server_ms,
                                                      Clock::time_point received) {
    std::lock_guard lock(mutex_);
    const auto server = unwrap(server_ms);
    const Clock::duration upper = received.time_since_epoch() - server;
    if (!have_offset_ || upper < offset_) {
        offset_ = upper;
        have_offset_ = true;
    }
    return Clock::time_point(server + offset_);
}

void ServerClock::calibrate(std::uint32_t server_ms, Clock::time_point sent,
                            Clock::time_point received) {
    std::lock_guard lock(mutex_);
    const auto server = unwrap(server_ms);
    // The stamp was taken between `sent` and `received`, and truncated to the millisecond.
    const Clock::duration upper = received.time_since_epoch() - server;
    const Clock::duration lower = sent.time_since_epoch() - server - std::chrono::milliseconds(1);
    if (!have_offset_ || upper < offset_ || lower > offset_) offset_ = upper;
    have_offset_ = true;
}

}  // namespace vo::platform::x11
