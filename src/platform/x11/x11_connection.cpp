#include "platform/x11/x11_connection.h"

#include <X11/Xlib.h>

#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "platform/platform_error.h"

namespace vo::platform::x11 {
namespace {

// Protocol errors (a keycode another client just remapped, a context already gone) are
// expected now and then; the default handler would print and exit.
int ignore_error(Display*, XErrorEvent*) {
    return 0;
}

// A lost server is reported by the calls that then fail; the default handler would exit.
int ignore_io_error(Display*) {
    return 0;
}
void keep_running(Display*, void* lost) {
    *static_cast<std::atomic<bool>*>(lost) = true;
}

void prepare_xlib() {
    static std::once_flag once;
    std::call_once(once, [] {
        XInitThreads();
        XSetErrorHandler(ignore_error);
        XSetIOErrorHandler(ignore_io_error);
    });
}

}  // namespace

std::string X11Connection::default_display_name() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        throw PlatformError("Não foi possível conectar ao servidor X (DISPLAY não definido).");
    return name;
}

X11Connection::X11Connection() : X11Connection(default_display_name()) {}

X11Connection::X11Connection(const std::string& display_name) : name_(display_name) {
    prepare_xlib();
    display_ = XOpenDisplay(name_.c_str());
    if (display_ == nullptr)
        throw PlatformError("Não foi possível conectar ao servidor X (" + name_ + ").");
    XSetIOErrorExitHandler(display_, keep_running, &lost_);
}

X11Connection::~X11Connection() {
    if (display_ == nullptr) return;
    if (lost_) {
        // Xlib may still hold its internal locks from the failed read; closing would wait on
        // them for good. Only the socket is given back.
        close(ConnectionNumber(display_));
        return;
    }
    XCloseDisplay(display_);
}

}  // namespace vo::platform::x11
