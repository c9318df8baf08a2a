#include "thread_cpu_time.h"

#include <windows.h>

namespace vo::testing {

std::chrono::microseconds thread_cpu_time() {
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return {};
    const auto ticks = [](const FILETIME& ft) {  // 100 ns units
        return (static_cast<long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    };
    return std::chrono::microseconds((ticks(kernel) + ticks(user)) / 10);
}

}  // namespace vo::testing
