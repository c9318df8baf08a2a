#include "platform/x11/x11_real_input_watch.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string_view>

#include "platform/platform_error.h"

namespace vo::platform::x11 {
namespace {

using namespace std::chrono_literals;

// Pointer motion comes at the device's rate (up to 1 kHz); where the pointer went is asked for
// at most this often.
constexpr auto kMotionInterval = 5ms;

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

X11RealInputWatch::X11RealInputWatch(std::function<void(const RealInput&)> on_input)
    : on_input_(std::move(on_input)) {}

X11RealInputWatch::~X11RealInputWatch() {
    if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) {
        // Destroyed from its own callback: the thread cannot join itself.
        stopping_ = true;
        thread_.detach();
        return;
    }
    stop();
}

void X11RealInputWatch::start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) {
        if (!stopping_) return;  // already running
        release();               // stopped from a callback: finish that stop first
    }
    try {
        const std::string name = X11Connection::default_display_name();
        connection_ = std::make_unique<X11Connection>(name);
        Display* dpy = connection_->get();
        // 2.2 or later: raw events name their source device and keep coming during grabs.
        int opcode = 0, event = 0, error = 0, major = 2, minor = 2;
        if (!XQueryExtension(dpy, "XInputExtension", &opcode, &event, &error) ||
            XIQueryVersion(dpy, &major, &minor) != Success || major * 100 + minor < 202)
            throw PlatformError("O servidor X não tem a extensão XInput 2.2.");
        xi_opcode_ = opcode;
        xtest_atom_ = XInternAtom(dpy, "XTEST Device", True);
        lookup_ = std::make_unique<KeyLookup>(name, false);
        read_devices();

        unsigned char input_bits[XIMaskLen(XI_LASTEVENT)] = {};
        for (int type : {XI_RawMotion, XI_RawButtonPress, XI_RawKeyPress})
            XISetMask(input_bits, type);
        // Devices come and go (and XTEST ones with new master devices): the server accepts
        // this one only for all devices.
        unsigned char hierarchy_bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(hierarchy_bits, XI_HierarchyChanged);
        XIEventMask masks[] = {
            {XIAllMasterDevices, static_cast<int>(sizeof input_bits), input_bits},
            {XIAllDevices, static_cast<int>(sizeof hierarchy_bits), hierarchy_bits}};
        XISelectEvents(dpy, DefaultRootWindow(dpy), masks, 2);
        XSync(dpy, False);
        if (connection_->lost())
            throw PlatformError("Não foi possível conectar ao servidor X (" + name + ").");

        if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
            throw PlatformError("Não foi possível iniciar a observação da entrada.");
        stopping_ = false;
        motion_pending_ = false;
        thread_ = std::thread([this] { run(); });
    } catch (...) {
        release();
        throw;
    }
}

void X11RealInputWatch::stop() {
    if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) {
        stopping_ = true;
        return;
    }
    std::lock_guard lock(mutex_);
    release();
}

void X11RealInputWatch::release() {
    stopping_ = true;
    if (thread_.joinable()) {
        wake();
        thread_.join();
    }
    for (int& fd : wake_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    lookup_.reset();
    connection_.reset();
    xtest_devices_.clear();
    xi_opcode_ = -1;
}

void X11RealInputWatch::wake() {
    if (wake_[1] >= 0) (void)!::write(wake_[1], "x", 1);
}

void X11RealInputWatch::read_devices() {
    Display* dpy = connection_->get();
    xtest_devices_.clear();
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(dpy, XIAllDevices, &count);
    for (int i = 0; i < count; ++i) {
        const XIDeviceInfo& device = devices[i];
        if (device.use == XIMasterPointer || device.use == XIMasterKeyboard) continue;
        const std::string_view name = device.name ? device.name : "";
        bool xtest = ends_with(name, "XTEST pointer") || ends_with(name, "XTEST keyboard");
        if (!xtest && xtest_atom_ != None) {
            int property_count = 0;
            Atom* properties = XIListProperties(dpy, device.deviceid, &property_count);
            xtest = std::find(properties, properties + property_count, xtest_atom_) !=
                    properties + property_count;
            if (properties) XFree(properties);
        }
        if (xtest) xtest_devices_.insert(device.deviceid);
    }
    if (devices) XIFreeDeviceInfo(devices);
}

bool X11RealInputWatch::is_xtest(int device) const {
    return xtest_devices_.contains(device);
}

void X11RealInputWatch::run() {
    Display* dpy = connection_->get();
    while (!stopping_ && !connection_->lost()) {
        int timeout = -1;
        if (motion_pending_) {
            const auto left = last_motion_report_ + kMotionInterval - Clock::now();
            timeout = static_cast<int>(
                std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
        }
        pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // Events a round trip read into Xlib's queue do not wake poll().
        if (XQLength(dpy) == 0) ::poll(fds, 2, timeout);
        if (fds[1].revents & POLLIN) {
            char drained[16];
            while (::read(wake_[0], drained, sizeof drained) > 0) {
            }
        }
        while (!stopping_ && XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
            handle(event);
        }
        if (motion_pending_ && Clock::now() >= last_motion_report_ + kMotionInterval)
            report_pointer(RealInput::Kind::Motion);
    }
}

void X11RealInputWatch::handle(XEvent& event) {
    XGenericEventCookie& cookie = event.xcookie;
    if (event.type != GenericEvent || cookie.extension != xi_opcode_ ||
        !XGetEventData(connection_->get(), &cookie))
        return;
    if (cookie.evtype == XI_HierarchyChanged) {
        read_devices();
    } else {
        const auto& raw = *static_cast<const XIRawEvent*>(cookie.data);
        if (!is_xtest(raw.sourceid)) {
            if (cookie.evtype == XI_RawMotion)
                motion_pending_ = true;
            else if (cookie.evtype == XI_RawButtonPress)
                report_pointer(RealInput::Kind::Button);
            else if (cookie.evtype == XI_RawKeyPress)
                report_key(static_cast<unsigned>(raw.detail));
        }
    }
    XFreeEventData(connection_->get(), &cookie);
}

void X11RealInputWatch::report_pointer(RealInput::Kind kind) {
    Display* dpy = connection_->get();
    if (kind == RealInput::Kind::Motion) {
        motion_pending_ = false;
        last_motion_report_ = Clock::now();
    }
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
    unsigned mask = 0;
    if (!XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &root_x, &root_y, &win_x, &win_y,
                       &mask))
        return;
    RealInput input;
    input.kind = kind;
    input.x = root_x;
    input.y = root_y;
    if (stopping_) return;
    try {
        on_input_(input);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "real input watch callback: %s\n", error.what());
    }
}

void X11RealInputWatch::report_key(unsigned keycode) {
    // Raw events carry no modifier state: the keyboard's state now stands in for it.
    XkbStateRec state{};
    XkbGetState(connection_->get(), XkbUseCoreKbd, &state);
    RealInput input;
    input.kind = RealInput::Kind::Key;
    input.key = lookup_->key_for(keycode, XkbBuildCoreState(state.mods, state.group));
    if (stopping_) return;
    try {
        on_input_(input);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "real input watch callback: %s\n", error.what());
    }
}

}  // namespace vo::platform::x11
