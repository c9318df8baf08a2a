#pragma once

struct _XDisplay;

namespace vo::platform {

// Keeps Xlib's client-side copy of the keymap current. Core MappingNotify alone misses a
// layout switch (setxkbmap loads a new keyboard), so the XKB notifications are asked for too.
void watch_keymap(_XDisplay* display);

// Takes every queued event off the connection and applies the keymap changes among them;
// true when there was one.
bool apply_keymap_changes(_XDisplay* display);

}  // namespace vo::platform
