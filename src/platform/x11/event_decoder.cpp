#include "platform/x11/event_decoder.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/x11/button_table.h"

namespace vo::platform::x11 {

EventDecoder::EventDecoder(const ListenerCallbacks& callbacks, KeyLookup* lookup,
                           ServerClock& clock, RecordedPosition* positions)
    : callbacks_(callbacks), lookup_(lookup), clock_(clock), positions_(positions) {}

Clock::time_point EventDecoder::stamp(std::uint32_t server_ms, Clock::time_point received) {
    // Listeners see their events in server order; keep their times in that order too while the
    // offset estimate improves.
    last_when_ = std::max(last_when_, clock_.to_steady(server_ms, received));
    return last_when_;
}

void EventDecoder::decode(const unsigned char* data, std::size_t size, Clock::time_point received) {
    if (size < sizeof(xEvent)) return;
    xEvent event;
    std::memcpy(&event, data, sizeof event);
    const int type = event.u.u.type & 0x7f;
    const unsigned detail = event.u.u.detail;
    const auto& ptr = event.u.keyButtonPointer;
    switch (type) {
        case KeyPress:
        case KeyRelease:
            key(detail, ptr.state, type == KeyPress, stamp(ptr.time, received));
            break;
        case ButtonPress:
        case ButtonRelease: {
            const auto at = root(ptr.rootX, ptr.rootY);
            button(detail, at.x, at.y, type == ButtonPress, stamp(ptr.time, received));
            break;
        }
        case MotionNotify:
            if (callbacks_.on_move) {
                const auto at = root(ptr.rootX, ptr.rootY);
                callbacks_.on_move(MoveEvent{at.x, at.y, stamp(ptr.time, received)});
            }
            break;
        default:
            break;
    }
}

RecordedPosition::Point EventDecoder::root(int x, int y) {
    const RecordedPosition::Point reported{x, y};
    return positions_ ? positions_->root(reported) : reported;
}

void EventDecoder::key(unsigned keycode, unsigned state, bool press, Clock::time_point when) {
    if (lookup_ == nullptr || keycode >= down_.size()) return;
    if (press) {
        // The server auto-repeats a held key as further presses; replaying them would repeat
        // twice.
        if (down_[keycode]) return;
        down_[keycode] = true;
        Key key = lookup_->key_for(keycode, state);
        pressed_as_[keycode] = key;
        if (callbacks_.on_key_press) callbacks_.on_key_press(KeyEvent{std::move(key), when});
        return;
    }
    down_[keycode] = false;
    std::optional<Key> key = std::move(pressed_as_[keycode]);
    pressed_as_[keycode].reset();
    if (!callbacks_.on_key_release) return;
    if (!key) key = lookup_->key_for(keycode, state);
    callbacks_.on_key_release(KeyEvent{std::move(*key), when});
}

void EventDecoder::button(unsigned button, int x, int y, bool press, Clock::time_point when) {
    // Buttons 4 to 7 are wheel steps; only their press half counts.
    if (button >= 4 && button <= 7) {
        if (!press || !callbacks_.on_scroll) return;
        ScrollEvent event{x, y, 0, 0, when};
        if (button == 4) event.dy = 1;
        if (button == 5) event.dy = -1;
        if (button == 6) event.dx = -1;
        if (button == 7) event.dx = 1;
        callbacks_.on_scroll(event);
        return;
    }
    if (!callbacks_.on_click) return;
    callbacks_.on_click(ClickEvent{x, y, button_name(button, kButtonTable), press, when});
}

}  // namespace vo::platform::x11
