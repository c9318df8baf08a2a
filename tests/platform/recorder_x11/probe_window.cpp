#include "probe_window.h"

#include <X11/Xlib.h>

namespace vo::testing {

ProbeWindow::ProbeWindow() {
    Display* d = XOpenDisplay(nullptr);
    display_ = d;
    if (!d) return;
    // Unmanaged, so that a window manager neither moves it nor decorates it: the test's
    // pointer positions must land inside it.
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    attrs.background_pixel = WhitePixel(d, DefaultScreen(d));
    window_ = XCreateWindow(d, DefaultRootWindow(d), 100, 100, 300, 200, 0, CopyFromParent,
                            InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attrs);
    XSelectInput(
        d, window_,
        ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask | StructureNotifyMask);
    XMapRaised(d, window_);
    XEvent e;
    do XNextEvent(d, &e);
    while (e.type != MapNotify);
    XSetInputFocus(d, window_, RevertToParent, CurrentTime);
    XSync(d, False);
}

ProbeWindow::~ProbeWindow() {
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

std::vector<ProbeWindow::Seen> ProbeWindow::drain() {
    Display* d = static_cast<Display*>(display_);
    std::vector<Seen> out;
    XSync(d, False);
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == ButtonPress || e.type == ButtonRelease)
            out.push_back({"button " + std::to_string(e.xbutton.button) +
                               (e.type == ButtonPress ? " down" : " up"),
                           e.xbutton.time});
        else if (e.type == KeyPress || e.type == KeyRelease)
            out.push_back({e.type == KeyPress ? "key down" : "key up", e.xkey.time});
    }
    return out;
}

}  // namespace vo::testing
