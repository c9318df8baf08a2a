#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/x11/server_clock.h"
#include "platform/x11/x11_connection.h"

namespace vo::platform::x11 {

// What the running listeners of one X server share: its clock mapping, and a thread that
// makes a cheap round trip on a spare connection whenever input happens (it hears of it
// through raw input events). Without that, a bare Xvfb holds recorded events back until a 1 KB
// buffer fills (~160 ms). The thread sleeps while nothing happens: no polling. One per server
// and process, alive while some listener holds it.
class ServerLink {
public:
    // The link to that server, made when no listener holds one; throws PlatformError.
    static std::shared_ptr<ServerLink> acquire(const std::string& display_name);

    explicit ServerLink(const std::string& display_name);
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;
    ~ServerLink();

    ServerClock& clock() { return clock_; }
    // Pointer motion is heard of only while some listener records it (it is by far the
    // busiest kind); calls pair up.
    void watch_motion(bool watch);

private:
    void run();
    void calibrate();
    void watch_input();
    void select_input(bool motion);
    // Makes the link thread look at its connection again; any thread.
    void wake();

    X11Connection connection_;
    unsigned long window_ = 0;
    unsigned long atom_ = 0;
    ServerClock clock_;
    int xi_opcode_ = -1;
    std::mutex motion_mutex_;
    int motion_watchers_ = 0;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace vo::platform::x11
