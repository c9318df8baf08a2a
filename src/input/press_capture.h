#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "model/screen_patch.h"
#include "model/timeline.h"
#include "platform/input_listener.h"
#include "platform/screen_probe.h"

namespace vo {

using ScreenProbeFactory = std::function<std::unique_ptr<platform::ScreenProbe>()>;

// Keeps, for each button press of a recording, the screen around the pointer as it was just
// before the press and the window under it, and adds them to the press's record. It works on a
// thread of its own, so that the listener never waits for the screen. The screen under the
// pointer is looked at every few tens of milliseconds: the look taken just before a press shows
// what the user saw, not the pressed look the press itself brings.
class PressCapture {
public:
    using Clock = platform::Clock;

    // How often the screen under the pointer is looked at.
    static constexpr std::chrono::milliseconds sample_interval{40};
    // A look older than this at a press is not what the user saw when pressing.
    static constexpr std::chrono::milliseconds freshest{150};

    PressCapture(Timeline& timeline, ScreenProbeFactory factory);
    PressCapture(const PressCapture&) = delete;
    PressCapture& operator=(const PressCapture&) = delete;
    // Finishes.
    ~PressCapture();

    // Starts the thread. Without a probe (the factory fails) presses are simply left as they
    // are.
    void start();
    // The press at `index` of the list being recorded; queued, returns at once. Any thread.
    void press(std::size_t index, int x, int y, Clock::time_point when);
    // Adds what is still queued to its records, then stops the thread. Safe twice.
    void finish() noexcept;

private:
    struct Press {
        std::size_t index = 0;
        int x = 0, y = 0;
        Clock::time_point when;
    };
    struct Sample {
        int x = 0, y = 0;
        Clock::time_point taken;
        ScreenPatch patch;
    };
    void run(platform::ScreenProbe& probe);
    void sample(platform::ScreenProbe& probe);
    void keep(platform::ScreenProbe& probe, const Press& press);

    Timeline& timeline_;
    ScreenProbeFactory factory_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Press> queue_;
    bool stop_ = false;
    std::optional<Sample> latest_;  // the capture thread only
    std::thread thread_;
};

}  // namespace vo
