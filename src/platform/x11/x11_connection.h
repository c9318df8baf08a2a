#pragma once

#include <atomic>
#include <string>

struct _XDisplay;

namespace vo::platform::x11 {

// One Xlib connection to the X server. Opening it makes Xlib thread-safe first and replaces
// Xlib's error handlers, whose defaults end the process.
class X11Connection {
public:
    // The server named by DISPLAY; throws PlatformError with a message for the user.
    X11Connection();
    explicit X11Connection(const std::string& display_name);
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;
    ~X11Connection();

    _XDisplay* get() const { return display_; }
    // The name the connection was opened with, to open siblings on the same server.
    const std::string& name() const { return name_; }

    // The server went away; the connection is of no further use.
    bool lost() const { return lost_; }

    // DISPLAY, or throws PlatformError when it is not set.
    static std::string default_display_name();

private:
    _XDisplay* display_ = nullptr;
    std::string name_;
    std::atomic<bool> lost_{false};
};

}  // namespace vo::platform::x11
