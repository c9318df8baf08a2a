#pragma once

#include <cstdint>

#include "platform/input_listener.h"

namespace vo::platform::win32 {

// Maps QueryPerformanceCounter readings, taken where an event enters the system, onto the
// steady clock the rest of the program measures with.
class QpcClock {
public:
    QpcClock();

    static std::int64_t now_ticks();
    Clock::time_point to_time_point(std::int64_t ticks) const;
    // Length of a span of ticks, in microseconds.
    double to_microseconds(std::int64_t ticks) const;

private:
    std::int64_t frequency_ = 1;
    std::int64_t base_ticks_ = 0;
    Clock::time_point base_time_;
};

}  // namespace vo::platform::win32
