#include "platform/x11/keymap_watch.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace vo::platform {

int xkb_event_base(Display* display) {
    int opcode = 0, event_base = -1, error_base = 0, major = XkbMajorVersion,
        minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &event_base, &error_base, &major, &minor)) return -1;
    return event_base;
}

void watch_keymap(Display* display) {
    if (xkb_event_base(display) < 0) return;
    constexpr unsigned mask = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
    XkbSelectEvents(display, XkbUseCoreKbd, mask, mask);
}

bool apply_keymap_changes(Display* display, const std::function<void(const XEvent&)>& seen) {
    const int xkb_base = xkb_event_base(display);
    bool changed = false;
    // XPending flushes and reads what the socket holds, but never waits for the server.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            changed = true;
        } else if (xkb_base >= 0 && event.type == xkb_base) {
            auto& xkb = reinterpret_cast<XkbEvent&>(event);
            if (xkb.any.xkb_type == XkbNewKeyboardNotify || xkb.any.xkb_type == XkbMapNotify) {
                XkbRefreshKeyboardMapping(&xkb.map);
                changed = true;
            }
        }
        if (seen) seen(event);
    }
    return changed;
}

}  // namespace vo::platform
