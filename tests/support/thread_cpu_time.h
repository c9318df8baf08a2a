#pragma once

#include <chrono>

namespace vo::testing {

// Processor time (user and system) the calling thread has used so far.
std::chrono::microseconds thread_cpu_time();

}  // namespace vo::testing
