#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/input_listener.h"

namespace vo::platform {

// Collects what a listener reports as short texts ("move 10 20", "click left down 5 6",
// "scroll 0 1 5 6", "press Key.esc", "release a") with their times.
class EventLog {
public:
    ListenerCallbacks callbacks();

    // Waits until at least `count` entries arrived (or the timeout passed); returns them all.
    std::vector<std::string> wait_for(std::size_t count,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(5));
    std::vector<std::string> entries();
    std::vector<Clock::time_point> times();
    std::size_t size();
    void clear();

private:
    void add(std::string text, Clock::time_point when);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> entries_;
    std::vector<Clock::time_point> times_;
};

}  // namespace vo::platform
