#pragma once

#include <cstddef>

namespace vo::testing {

// The blocks operator new handed out since the watch began that operator delete has not taken
// back yet. A test program that links live_allocations.cpp has its global operator new and
// delete replaced by counting ones; one watch at a time, on the test's own thread.
class LiveAllocations {
public:
    LiveAllocations();
    ~LiveAllocations();
    LiveAllocations(const LiveAllocations&) = delete;
    LiveAllocations& operator=(const LiveAllocations&) = delete;

    std::size_t count() const;
};

}  // namespace vo::testing
