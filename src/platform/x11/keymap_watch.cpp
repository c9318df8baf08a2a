#include "platform/x11/keymap_watch.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace vo::platform::x11 {
namespace {

using Own = std::function<bool(unsigned)>;

bool all_own(const Own& own, unsigned first, int count) {
    for (int i = 0; i < count; ++i)
        if (!own(first + static_cast<unsigned>(i))) return false;
    return true;
}

// A change that touches nothing but keycodes the caller owns.
bool only_own_keys(const XkbMapNotifyEvent& map, const Own& own) {
    if (!own) return false;
    constexpr unsigned per_key = XkbKeySymsMask | XkbKeyActionsMask | XkbKeyBehaviorsMask |
                                 XkbExplicitComponentsMask | XkbModifierMapMask |
                                 XkbVirtualModMapMask;
    if ((map.changed & ~per_key) != 0) return false;
    return all_own(own, map.first_key_sym, map.num_key_syms) &&
           all_own(own, map.first_key_act, map.num_key_acts) &&
           all_own(own, map.first_key_behavior, map.num_key_behaviors) &&
           all_own(own, map.first_key_explicit, map.num_key_explicit) &&
           all_own(own, map.first_modmap_key, map.num_modmap_keys) &&
           all_own(own, map.first_vmodmap_key, map.num_vmodmap_keys);
}

bool only_own_keys(const XMappingEvent& mapping, const Own& own) {
    return own && mapping.request == MappingKeyboard &&
           all_own(own, static_cast<unsigned>(mapping.first_keycode), mapping.count);
}

}  // namespace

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

bool apply_keymap_changes(Display* display, const std::function<void(const XEvent&)>& seen,
                          const Own& own) {
    const int xkb_base = xkb_event_base(display);
    bool changed = false;
    // XPending flushes and reads what the socket holds, but never waits for the server.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MappingNotify) {
            if (!only_own_keys(event.xmapping, own)) {
                XRefreshKeyboardMapping(&event.xmapping);
                changed = true;
            }
        } else if (xkb_base >= 0 && event.type == xkb_base) {
            auto& xkb = reinterpret_cast<XkbEvent&>(event);
            const bool map_change = xkb.any.xkb_type == XkbMapNotify;
            if (xkb.any.xkb_type == XkbNewKeyboardNotify ||
                (map_change && !only_own_keys(xkb.map, own))) {
                XkbRefreshKeyboardMapping(&xkb.map);
                changed = true;
            }
        }
        if (seen) seen(event);
    }
    return changed;
}

}  // namespace vo::platform::x11
