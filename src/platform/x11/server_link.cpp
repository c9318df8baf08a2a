#include "platform/x11/server_link.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <map>
#include <mutex>

namespace vo::platform {
namespace {

using namespace std::chrono_literals;

std::mutex registry_mutex;
std::map<std::string, std::weak_ptr<ServerLink>> registry;

constexpr auto kFlushPeriod = 1ms;
constexpr auto kCalibrationPeriod = 1s;

}  // namespace

std::shared_ptr<ServerLink> ServerLink::acquire(const std::string& display_name) {
    std::lock_guard lock(registry_mutex);
    if (auto link = registry[display_name].lock()) return link;
    auto link = std::make_shared<ServerLink>(display_name);
    registry[display_name] = link;
    return link;
}

ServerLink::ServerLink(const std::string& display_name) : connection_(display_name) {
    Display* dpy = connection_.get();
    // An unmapped window whose property changes return server timestamps.
    window_ = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(dpy, window_, PropertyChangeMask);
    atom_ = XInternAtom(dpy, "_VO_SERVER_TIME", False);
    calibrate();
    thread_ = std::thread([this] { run(); });
}

ServerLink::~ServerLink() {
    stop_ = true;
    thread_.join();
    if (connection_.lost()) return;
    XDestroyWindow(connection_.get(), window_);
    XSync(connection_.get(), False);
}

void ServerLink::calibrate() {
    Display* dpy = connection_.get();
    const auto sent = ServerClock::Clock::now();
    XChangeProperty(dpy, window_, atom_, XA_STRING, 8, PropModeAppend, nullptr, 0);
    // The notification is queued before the reply to the round trip arrives.
    XSync(dpy, False);
    const auto received = ServerClock::Clock::now();
    XEvent event;
    bool have = false;
    Time stamp = 0;
    while (XCheckWindowEvent(dpy, window_, PropertyChangeMask, &event)) {
        if (event.type == PropertyNotify) {
            stamp = event.xproperty.time;
            have = true;
        }
    }
    if (have) clock_.calibrate(static_cast<std::uint32_t>(stamp), sent, received);
}

void ServerLink::run() {
    auto next_calibration = ServerClock::Clock::now() + kCalibrationPeriod;
    while (!stop_) {
        if (connection_.lost()) {
            std::this_thread::sleep_for(10ms);
            continue;
        }
        if (ServerClock::Clock::now() >= next_calibration) {
            calibrate();
            next_calibration = ServerClock::Clock::now() + kCalibrationPeriod;
        } else {
            XSync(connection_.get(), False);
        }
        std::this_thread::sleep_for(kFlushPeriod);
    }
}

}  // namespace vo::platform
