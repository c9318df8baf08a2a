#pragma once

#include <functional>

struct _XDisplay;
union _XEvent;

namespace vo::platform::x11 {

// Keeps Xlib's client-side copy of the keymap current. Core MappingNotify alone misses a
// layout switch (setxkbmap loads a new keyboard), so the XKB notifications are asked for too.
void watch_keymap(_XDisplay* display);

// The first event code of the XKB extension on `display`, or -1 without it.
int xkb_event_base(_XDisplay* display);

// Takes every queued event off the connection without waiting for more, applies the keymap
// changes among them and hands every event, in order, to `seen` when given; true when there
// was a keymap change. A change only to keycodes `own` accepts (ones the caller remaps itself
// and never looks up) is left alone: fetching it would cost a round trip.
bool apply_keymap_changes(_XDisplay* display, const std::function<void(const _XEvent&)>& seen = {},
                          const std::function<bool(unsigned keycode)>& own = {});

}  // namespace vo::platform::x11
