#include "platform/win32/qpc_clock.h"

#include "platform/win32/windows_api.h"

namespace vo::platform::win32 {

QpcClock::QpcClock() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    if (frequency.QuadPart > 0) frequency_ = frequency.QuadPart;
    // Both readings in one place: the mapping is then off by at most the time between them.
    base_ticks_ = now_ticks();
    base_time_ = Clock::now();
}

std::int64_t QpcClock::now_ticks() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

Clock::time_point QpcClock::to_time_point(std::int64_t ticks) const {
    // Split to keep ticks * 1e9 from overflowing after a long uptime.
    const std::int64_t delta = ticks - base_ticks_;
    const std::int64_t whole = delta / frequency_;
    const std::int64_t rest = delta % frequency_;
    const std::int64_t nanoseconds = whole * 1'000'000'000 + rest * 1'000'000'000 / frequency_;
    return base_time_ +
           std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanoseconds));
}

double QpcClock::to_microseconds(std::int64_t ticks) const {
    return static_cast<double>(ticks) * 1e6 / static_cast<double>(frequency_);
}

}  // namespace vo::platform::win32
