#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace vo::platform::x11 {

// Maps the X server's millisecond timestamps (32 bits, wrapping every ~49 days) onto the
// steady clock. An event cannot be received before it happened, so the smallest gap seen
// between arrival and server time is the best estimate of the offset; a late delivery then
// does not shift an event's time.
class ServerClock {
public:
    using Clock = std::chrono::steady_clock;

    // The moment a server time stands for, given when it was received. Never later than
    // `received`.
    Clock::time_point to_steady(std::uint32_t server_ms, Clock::time_point received);

    // A server time read by a request sent at `sent` whose answer came at `received`: bounds
    // the offset from both sides, so a server clock that slowed down or jumped is noticed.
    void calibrate(std::uint32_t server_ms, Clock::time_point sent, Clock::time_point received);

private:
    std::chrono::milliseconds unwrap(std::uint32_t server_ms);

    std::mutex mutex_;
    bool have_time_ = false;
    bool have_offset_ = false;
    std::uint32_t last_raw_ = 0;
    std::int64_t last_ms_ = 0;
    Clock::duration offset_{};
};

}  // namespace vo::platform::x11
