#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "platform/real_input_watch.h"
#include "platform/x11/key_lookup.h"
#include "platform/x11/x11_connection.h"

union _XEvent;

namespace vo::platform::x11 {

// Watches XInput 2 raw events on a connection and thread of its own. Each raw event names the
// slave device that made it: those of XTEST (any program's synthesised input, the replay's
// included) are left out, the rest are a person's. The thread sleeps in poll() while nothing
// happens.
class X11RealInputWatch final : public RealInputWatch {
public:
    explicit X11RealInputWatch(std::function<void(const RealInput&)> on_input);
    ~X11RealInputWatch() override;

    void start() override;
    // From a callback it only ends the delivery; the thread is joined by the next start(),
    // stop() or the destructor.
    void stop() override;

private:
    using Clock = std::chrono::steady_clock;

    void run();
    void handle(_XEvent& event);
    void read_devices();
    bool is_xtest(int device) const;
    void report_pointer(RealInput::Kind kind);
    void report_key(unsigned keycode);
    void wake();
    void release();

    std::function<void(const RealInput&)> on_input_;
    std::mutex mutex_;  // start() and stop()
    std::unique_ptr<X11Connection> connection_;
    std::unique_ptr<KeyLookup> lookup_;
    int xi_opcode_ = -1;
    unsigned long xtest_atom_ = 0;
    std::set<int> xtest_devices_;  // the watch thread's, after start()
    bool motion_pending_ = false;
    Clock::time_point last_motion_report_{};
    int wake_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace vo::platform::x11
