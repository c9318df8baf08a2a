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
    shortcut_mask_ = ControlMask;
    read_state_keys();
    XModifierKeymap* map = XGetModifierMapping(dpy);
    if (map == nullptr) return;
    for (int mod = Mod1MapIndex; mod <= Mod5MapIndex; ++mod) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            const KeyCode code = map->modifiermap[mod * map->max_keypermod + i];
            if (code == 0) continue;
            if (level3_keycode_ != 0 && code == level3_keycode_) level3_mask_ = 1u << mod;
            for (int level = 0; level < 2; ++level) {
                const KeySym sym = XkbKeycodeToKeysym(dpy, code, 0, level);
                if (sym == XK_Alt_L || sym == XK_Alt_R || sym == XK_Meta_L || sym == XK_Meta_R ||
                    sym == XK_Super_L || sym == XK_Super_R)
                    shortcut_mask_ |= 1u << mod;
            }
        }
    }
    XFreeModifiermap(map);
    // A modifier shared with AltGr's level is not a shortcut's.
    shortcut_mask_ &= ~level3_mask_;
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
        const bool dead = (keysym >= XK_dead_grave && keysym <= XK_dead_currency) ||
                          (keysym >= XK_dead_a && keysym <= XK_dead_longsolidusoverlay);
        return keysym >= 0xfd00 && keysym <= 0xffff && !dead;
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

unsigned X11InputSynthesizer::own_mods() const {
    unsigned mods = 0;
    for (const auto& [key, keycode] : held_) {
        if (key.is(SpecialKey::Shift) || key.is(SpecialKey::ShiftR)) mods |= ShiftMask;
        if (key.is(SpecialKey::AltGr)) mods |= level3_mask_;
    }
    return mods;
}

std::vector<unsigned> X11InputSynthesizer::own_keycodes(unsigned mods) const {
    std::vector<unsigned> codes;
    for (const auto& [key, keycode] : held_) {
        const bool shift = key.is(SpecialKey::Shift) || key.is(SpecialKey::ShiftR);
        if (((mods & ShiftMask) != 0 && shift) ||
            ((mods & level3_mask_) != 0 && key.is(SpecialKey::AltGr)))
            codes.push_back(keycode);
    }
    return codes;
}

std::optional<X11InputSynthesizer::Placement> X11InputSynthesizer::place(
    std::span<const KeysymValue> keysyms, KeyboardState state, unsigned changes) {
    Display* dpy = connection_.get();
    const unsigned mods = state.mods;
    const unsigned group = state.group;
    changes &= ShiftMask | level3_mask_;
    // A modifier already in force can be taken off only when our own keys alone set it.
    const unsigned liftable = mods & own_mods();
    // Fewest changed modifiers first. Caps Lock is part of `mods`, so when it is on, Shift is
    // what turns a letter back to the case asked for.
    std::vector<unsigned> flips{0};
    for (unsigned flip : {unsigned{ShiftMask}, level3_mask_, ShiftMask | level3_mask_}) {
        if (flip == 0 || (flip & ~changes) != 0) continue;
        if ((flip & mods & ~liftable) != 0) continue;
        flips.push_back(flip);
    }
    for (unsigned flip : flips) {
        const unsigned want = mods ^ flip;
        for (KeysymValue keysym : keysyms) {
            for (int code = min_keycode_; code <= max_keycode_; ++code) {
                const auto kc = static_cast<unsigned>(code);
                if (spares_->owns(kc)) continue;
                unsigned consumed = 0;
                KeySym got = NoSymbol;
                if (!XkbLookupKeySym(dpy, static_cast<KeyCode>(kc), XkbBuildCoreState(want, group),
                                     &consumed, &got))
                    continue;
                if (got == keysym) return Placement{kc, flip & ~mods, flip & mods};
            }
        }
    }
    return std::nullopt;
}

void X11InputSynthesizer::press_on(const Key& key, unsigned keycode, unsigned extra,
                                   unsigned lifted) {
    const std::vector<unsigned> lift = own_keycodes(lifted);
    const bool shift = (extra & ShiftMask) != 0 && shift_keycode_ != 0;
    const bool level3 = level3_mask_ != 0 && (extra & level3_mask_) != 0;
    for (unsigned code : lift) fake_key(code, false);
    if (shift) fake_key(shift_keycode_, true);
    if (level3) fake_key(level3_keycode_, true);
    fake_key(keycode, true);
    if (level3) fake_key(level3_keycode_, false);
    if (shift) fake_key(shift_keycode_, false);
    for (unsigned code : lift) fake_key(code, true);
    send();
    if (spares_->owns(keycode)) spares_->used(keycode, true);
    std::erase_if(held_, [&key](const auto& h) { return h.first == key; });
    held_.emplace_back(key, keycode);
}

bool X11InputSynthesizer::press(const Key& key, std::span<const KeysymValue> keysyms,
                                std::unique_lock<std::mutex>& lock) {
    const KeyboardState state = current_state();
    // A held Shift stays on a named key (Shift+Home); a dead key is an accent, like a character.
    const bool dead = key.kind() == Key::Kind::Special && is_dead_key(key.special_key());
    const unsigned changes =
        dead ? ShiftMask | level3_mask_ : (ShiftMask | level3_mask_) & ~state.mods;
    if (auto placement = place(keysyms, state, changes)) {
        press_on(key, placement->keycode, placement->extra_mods, placement->lifted_mods);
        return true;
    }
    const unsigned keycode = spares_->acquire(keysyms.front(), lock);
    if (keycode == 0) return false;
    press_on(key, keycode, 0, 0);
    return true;
}

bool X11InputSynthesizer::press_character(const Key& key, KeysymValue keysym,
                                          std::unique_lock<std::mutex>& lock) {
    const KeyboardState state = current_state();
    KeySym lower = NoSymbol, upper = NoSymbol;
    XConvertCase(keysym, &lower, &upper);
    const bool letter = lower != upper;
    // Under Control, Alt or Super (without Shift) a letter is a shortcut: its key as it is,
    // whatever case Caps Lock gives it, and never with an added Shift (Ctrl+C, not Ctrl+Shift+C).
    const bool shortcut =
        letter && (state.mods & shortcut_mask_) != 0 && (state.mods & ShiftMask) == 0;
    const std::array<KeysymValue, 2> both{lower, upper};
    const std::array<KeysymValue, 1> one{keysym};
    const std::span<const KeysymValue> keysyms =
        shortcut ? std::span<const KeysymValue>(both) : std::span<const KeysymValue>(one);
    const unsigned changes = shortcut ? level3_mask_ : ShiftMask | level3_mask_;
    if (auto placement = place(keysyms, state, changes)) {
        press_on(key, placement->keycode, placement->extra_mods, placement->lifted_mods);
        return true;
    }
    const unsigned keycode = spares_->acquire(keysym, lock);
    if (keycode == 0) return false;
    // A lent keycode holds a letter as lower and upper case, which Shift and Caps Lock pick
    // between as on any letter key.
    unsigned extra = 0, lifted = 0;
    const bool shifted = (state.mods & ShiftMask) != 0;
    const bool upper_now = shifted != ((state.mods & LockMask) != 0);
    if (letter && !shortcut && (keysym == upper) != upper_now) {
        if (!shifted)
            extra = ShiftMask;
        else if ((own_mods() & ShiftMask) != 0)
            lifted = ShiftMask;
    }
    press_on(key, keycode, extra, lifted);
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
        auto placement = place(keysyms, state, ShiftMask | level3_mask_);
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
            // Another platform's code names some other key here.
            if (!key.code_of(CodePlatform::X11)) return false;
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
            return press_it ? press_character(key, keysym, lock) : release(key, keysyms);
        }
    }
    return false;
}

}  // namespace vo::platform::x11
