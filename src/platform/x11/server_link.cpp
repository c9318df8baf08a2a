#include "platform/x11/server_link.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace vo::platform::x11 {
namespace {

using namespace std::chrono_literals;

std::mutex registry_mutex;
std::map<std::string, std::weak_ptr<ServerLink>> registry;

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
    watch_input();
    calibrate();
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
    thread_ = std::thread([this] { run(); });
}

ServerLink::~ServerLink() {
    stop_ = true;
    wake();
    thread_.join();
    for (int fd : wake_)
        if (fd >= 0) ::close(fd);
    if (connection_.lost()) return;
    XDestroyWindow(connection_.get(), window_);
    XSync(connection_.get(), False);
}

void ServerLink::watch_input() {
    Display* dpy = connection_.get();
    // 2.1 or later: raw events keep coming while another client holds a grab.
    int opcode = 0, event = 0, error = 0, major = 2, minor = 2;
    if (!XQueryExtension(dpy, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(dpy, &major, &minor) != Success)
        return;
    xi_opcode_ = opcode;
    select_input(false);
}

void ServerLink::select_input(bool motion) {
    if (xi_opcode_ < 0) return;
    Display* dpy = connection_.get();
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    for (int type : {XI_RawKeyPress, XI_RawKeyRelease, XI_RawButtonPress, XI_RawButtonRelease})
        XISetMask(bits, type);
    if (motion) XISetMask(bits, XI_RawMotion);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(dpy, DefaultRootWindow(dpy), &mask, 1);
    XSync(dpy, False);
}

void ServerLink::watch_motion(bool watch) {
    std::lock_guard lock(motion_mutex_);
    const int before = motion_watchers_;
    motion_watchers_ += watch ? 1 : -1;
    if ((before == 0) != (motion_watchers_ == 0) && !connection_.lost()) {
        select_input(motion_watchers_ > 0);
        // That round trip may have read the link thread's events into Xlib's queue, where its
        // poll() does not see them: wake it.
        wake();
    }
}

void ServerLink::wake() {
    if (wake_[1] >= 0) (void)!::write(wake_[1], "x", 1);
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
    Display* dpy = connection_.get();
    auto next_calibration = ServerClock::Clock::now() + kCalibrationPeriod;
    while (!stop_) {
        if (connection_.lost()) {
            std::this_thread::sleep_for(10ms);
            continue;
        }
        pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // A server without XInput 2 cannot tell of input: poll every millisecond instead.
        const bool polling = xi_opcode_ < 0;
        const auto wait = polling ? 1ms
                                  : std::chrono::duration_cast<std::chrono::milliseconds>(
                                        next_calibration - ServerClock::Clock::now());
        // Events already read into Xlib's queue (by a round trip) do not wake poll().
        if (XQLength(dpy) == 0)
            ::poll(fds, wake_[0] >= 0 ? 2 : 1,
                   static_cast<int>(std::max<long long>(0, wait.count())));
        if (fds[1].revents & POLLIN) {
            char drained[16];
            while (::read(wake_[0], drained, sizeof drained) > 0) {
            }
        }
        bool input = false;
        while (XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
            if (event.type == GenericEvent && event.xcookie.extension == xi_opcode_) input = true;
        }
        if (ServerClock::Clock::now() >= next_calibration) {
            calibrate();
            next_calibration = ServerClock::Clock::now() + kCalibrationPeriod;
        } else if (input || polling) {
            // Input happened: a round trip makes the server send out what it holds back for
            // the recording connections.
            XSync(dpy, False);
        }
    }
}

}  // namespace vo::platform::x11
