#include "platform/x11/x11_input_synthesizer.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "model/mouse_button.h"
#include "model/utf8.h"
#include "platform/platform_error.h"
#include "platform/x11/button_table.h"
#include "platform/x11/keymap_watch.h"

namespace vo::platform::x11 {
namespace {

unsigned button_number(std::string_view name) {
    if (auto number = vo::button_number(name, kButtonTable)) return *number;
    // The listener's name for further buttons.
    return numbered_button(name).value_or(1);
}

}  // namespace

X11InputSynthesizer::X11InputSynthesizer() {
    Display* dpy = connection_.get();
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(dpy, &event_base, &error_base, &major, &minor))
        throw PlatformError("O servidor X não tem a extensão XTEST.");
    // Synthesised input must not wait behind another client's server grab.
    XTestGrabControl(dpy, True);
    XDisplayKeycodes(dpy, &min_keycode_, &max_keycode_);
    spares_ = std::make_unique<SpareKeyPool>(dpy, mutex_);
    watch_keymap(dpy);
    xkb_base_ = xkb_event_base(dpy);
    if (xkb_base_ >= 0) {
        constexpr unsigned long details = XkbModifierStateMask | XkbModifierBaseMask |
                                          XkbModifierLatchMask | XkbModifierLockMask |
                                          XkbGroupStateMask | XkbGroupBaseMask | XkbGroupLatchMask |
                                          XkbGroupLockMask;
        XkbSelectEventDetails(dpy, XkbUseCoreKbd, XkbStateNotify, details, details);
    }
    read_modifier_keys();
    // Selected first, so no change falls between the query and the events.
    query_state();
}

X11InputSynthesizer::~X11InputSynthesizer() {
    spares_.reset();  // puts the keymap back
}

void X11InputSynthesizer::read_modifier_keys() {
    Display* dpy = connection_.get();
    shift_keycode_ = XKeysymToKeycode(dpy, XK_Shift_L);
    level3_keycode_ = XKeysymToKeycode(dpy, XK_ISO_Level3_Shift);
    level3_mask_ = 0;
    read_state_keys();
    if (level3_keycode_ == 0) return;
    XModifierKeymap* map = XGetModifierMapping(dpy);
    if (map == nullptr) return;
    for (int mod = 0; mod < 8; ++mod)
        for (int i = 0; i < map->max_keypermod; ++i)
            if (map->modifiermap[mod * map->max_keypermod + i] == level3_keycode_)
                level3_mask_ = 1u << mod;
    XFreeModifiermap(map);
}

void X11InputSynthesizer::read_state_keys() {
    // Without the server's key actions every key counts, which only costs speed.
    state_keys_.set();
    XkbDescPtr desc =
        XkbGetMap(connection_.get(), XkbKeyActionsMask | XkbModifierMapMask, XkbUseCoreKbd);
    if (desc == nullptr) return;
    if (desc->server != nullptr && desc->server->key_acts != nullptr && desc->map != nullptr &&
        desc->map->modmap != nullptr) {
        state_keys_.reset();
        for (int code = desc->min_key_code; code <= desc->max_key_code; ++code) {
            const auto kc = static_cast<unsigned>(code);
            if (kc >= state_keys_.size()) break;
            state_keys_[kc] = desc->server->key_acts[kc] != 0 || desc->map->modmap[kc] != 0;
        }
    }
    XkbFreeKeyboard(desc, 0, True);
}

bool X11InputSynthesizer::changes_state(unsigned keycode) const {
    if (spares_->owns(keycode)) {
        // A lent keycode gets its actions from the keysym it holds: only function keysyms
        // (modifiers, locks, group switches) are given any.
        const KeysymValue keysym = spares_->lent_keysym(keycode);
        return keysym >= 0xfd00 && keysym <= 0xffff;
    }
    return keycode >= state_keys_.size() || state_keys_[keycode];
}

void X11InputSynthesizer::fake_key(unsigned keycode, bool down) {
    Display* dpy = connection_.get();
    if (changes_state(keycode)) {
        unsure_ = true;
        settle_serial_ = NextRequest(dpy);
    }
    XTestFakeKeyEvent(dpy, keycode, down ? True : False, CurrentTime);
}

void X11InputSynthesizer::note_event(const XEvent& event) {
    if (xkb_base_ >= 0 && event.type == xkb_base_) {
        const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
        if (xkb.any.xkb_type == XkbStateNotify && xkb.any.serial >= state_serial_)
            state_ = KeyboardState{xkb.state.mods, static_cast<unsigned>(xkb.state.group)};
    }
    if (event.xany.serial >= settle_serial_) unsure_ = false;
}

void X11InputSynthesizer::read_events() {
    // The lent keycodes are remapped here all the time and never looked up.
    const bool changed = apply_keymap_changes(
        connection_.get(), [this](const XEvent& event) { note_event(event); },
        [this](unsigned keycode) { return spares_->owns(keycode); });
    if (changed) read_modifier_keys();
}

void X11InputSynthesizer::query_state() {
    Display* dpy = connection_.get();
    const unsigned long serial = NextRequest(dpy);
    XkbStateRec state{};
    if (XkbGetState(dpy, XkbUseCoreKbd, &state) != Success) return;
    state_ = KeyboardState{state.mods, state.group};
    state_serial_ = serial;
    unsure_ = false;
}

void X11InputSynthesizer::move_pointer(int x, int y) {
    std::lock_guard lock(mutex_);
    if (connection_.lost()) return;
    XTestFakeMotionEvent(connection_.get(), -1, x, y, CurrentTime);
    send();
}

void X11InputSynthesizer::button(std::string_view name, bool press) {
    std::lock_guard lock(mutex_);
    if (connection_.lost()) return;
    XTestFakeButtonEvent(connection_.get(), button_number(name), press ? True : False, CurrentTime);
    send();
}

void X11InputSynthesizer::send() {
    Display* dpy = connection_.get();
    // Stamped first: the write wakes the server, which may take this processor before the
    // write returns.
    sent_ = std::chrono::steady_clock::now();
    XFlush(dpy);
    // Each action waits for the server to have taken it. A replay without pauses would
    // otherwise run ahead of the server and of the clients its input goes to (the window
    // manager among them): a stop would take effect only once they had worked through the
    // backlog, and the user's own input would wait behind it. The wait comes after the
    // hand-over, so it costs a timed replay nothing.
    XSync(dpy, False);
}

std::optional<std::chrono::steady_clock::time_point> X11InputSynthesizer::last_sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

void X11InputSynthesizer::click(unsigned button) {
    XTestFakeButtonEvent(connection_.get(), button, True, CurrentTime);
    XTestFakeButtonEvent(connection_.get(), button, False, CurrentTime);
}

void X11InputSynthesizer::scroll(int dx, int dy) {
    std::lock_guard lock(mutex_);
    if (connection_.lost()) return;
    for (int i = 0; i < std::abs(dy); ++i) click(dy > 0 ? 4 : 5);
    for (int i = 0; i < std::abs(dx); ++i) click(dx > 0 ? 7 : 6);
    send();
}

X11InputSynthesizer::KeyboardState X11InputSynthesizer::current_state() {
    // What the socket already holds, without waiting: other clients' changes and keymap
    // changes that reached us, and the state events of our own keys.
    read_events();
    if (unsure_ || xkb_base_ < 0) {
        query_state();
        read_events();  // keymap changes queued behind the reply
    }
    return state_;
}

std::optional<X11InputSynthesizer::Placement> X11InputSynthesizer::place(
    std::span<const KeysymValue> keysyms, KeyboardState state) {
    Display* dpy = connection_.get();
    const unsigned mods = state.mods;
    const unsigned group = state.group;
    // Fewest added modifiers first. Caps Lock is part of `mods`, so when it is on, Shift is
    // what turns a letter back to the case asked for.
    const std::array<unsigned, 4> extras{0, ShiftMask, level3_mask_, ShiftMask | level3_mask_};
    const std::size_t n_extras = level3_mask_ != 0 ? 4 : 2;
    for (KeysymValue keysym : keysyms) {
        for (std::size_t e = 0; e < n_extras; ++e) {
            const unsigned want = mods | extras[e];
            for (int code = min_keycode_; code <= max_keycode_; ++code) {
                const auto kc = static_cast<unsigned>(code);
                if (spares_->owns(kc)) continue;
                unsigned consumed = 0;
                KeySym got = NoSymbol;
                if (!XkbLookupKeySym(dpy, static_cast<KeyCode>(kc), XkbBuildCoreState(want, group),
                                     &consumed, &got))
                    continue;
                if (got == keysym) return Placement{kc, want & ~mods};
            }
        }
    }
    return std::nullopt;
}

bool X11InputSynthesizer::press(const Key& key, std::span<const KeysymValue> keysyms,
                                std::unique_lock<std::mutex>& lock) {
    const KeyboardState state = current_state();
    unsigned keycode = 0;
    unsigned extra = 0;
    if (auto placement = place(keysyms, state)) {
        keycode = placement->keycode;
        extra = placement->extra_mods;
    } else {
        const KeysymValue keysym = keysyms.front();
        keycode = spares_->acquire(keysym, lock);
        if (keycode == 0) return false;
        // A lent keycode holds a letter as lower and upper case: pick the case with Shift,
        // as Caps Lock leaves it.
        KeySym lower = NoSymbol, upper = NoSymbol;
        XConvertCase(keysym, &lower, &upper);
        const bool shifted = (state.mods & ShiftMask) != 0;
        const bool upper_now = shifted != ((state.mods & LockMask) != 0);
        if (lower != upper && (keysym == upper) != upper_now && !shifted) extra = ShiftMask;
    }
    const bool shift = (extra & ShiftMask) != 0 && shift_keycode_ != 0;
    const bool level3 = level3_mask_ != 0 && (extra & level3_mask_) != 0;
    if (shift) fake_key(shift_keycode_, true);
    if (level3) fake_key(level3_keycode_, true);
    fake_key(keycode, true);
    if (level3) fake_key(level3_keycode_, false);
    if (shift) fake_key(shift_keycode_, false);
    send();
    if (spares_->owns(keycode)) spares_->used(keycode, true);
    std::erase_if(held_, [&key](const auto& h) { return h.first == key; });
    held_.emplace_back(key, keycode);
    return true;
}

bool X11InputSynthesizer::release(const Key& key, std::span<const KeysymValue> keysyms) {
    unsigned keycode = 0;
    auto it =
        std::find_if(held_.begin(), held_.end(), [&key](const auto& h) { return h.first == key; });
    if (it != held_.end()) {
        keycode = it->second;
        held_.erase(it);
    } else {
        const KeyboardState state = current_state();
        auto placement = place(keysyms, state);
        if (!placement) return true;  // on no keycode, so it cannot be down
        keycode = placement->keycode;
    }
    fake_key(keycode, false);
    send();
    if (spares_->owns(keycode)) spares_->used(keycode, false);
    return true;
}

bool X11InputSynthesizer::key(const Key& key, bool press_it) {
    std::unique_lock lock(mutex_);
    if (connection_.lost()) return false;
    switch (key.kind()) {
        case Key::Kind::Code: {
            const auto code = key.code_value();
            if (code < static_cast<unsigned>(min_keycode_) ||
                code > static_cast<unsigned>(max_keycode_))
                return false;
            fake_key(code, press_it);
            send();
            return true;
        }
        case Key::Kind::Special: {
            const auto keysyms = keysyms_for_special_key(key.special_key());
            if (keysyms.empty()) return false;
            return press_it ? press(key, keysyms, lock) : release(key, keysyms);
        }
        case Key::Kind::Character: {
            const auto cp = single_code_point(key.text());
            if (!cp) return false;
            const KeysymValue keysym = xkb_utf32_to_keysym(static_cast<std::uint32_t>(*cp));
            if (keysym == 0) return false;
            const std::array<KeysymValue, 1> keysyms{keysym};
            return press_it ? press(key, keysyms, lock) : release(key, keysyms);
        }
    }
    return false;
}

}  // namespace vo::platform::x11
