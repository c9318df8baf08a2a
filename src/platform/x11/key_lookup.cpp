#include "platform/x11/key_lookup.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>

#include "platform/x11/keymap_watch.h"
#include "platform/x11/keysym_table.h"

namespace vo::platform::x11 {

namespace {

// A change to at most this many keycodes is a synthesiser lending spares; more is a new layout.
constexpr int kLendingChange = 4;

}  // namespace

KeyLookup::KeyLookup(const std::string& display_name, bool exact)
    : connection_(display_name), exact_(exact), xkb_base_(xkb_event_base(connection_.get())) {
    watch_keymap(connection_.get());
    read_modifiers();
    read_unmapped();
}

void KeyLookup::read_unmapped() {
    Display* dpy = connection_.get();
    lendable_.reset();
    int min_code = 0, max_code = 0, per_code = 0;
    XDisplayKeycodes(dpy, &min_code, &max_code);
    KeySym* syms = XGetKeyboardMapping(dpy, static_cast<KeyCode>(min_code), max_code - min_code + 1,
                                       &per_code);
    if (syms == nullptr) {
        lendable_.set();
        return;
    }
    for (int code = min_code; code <= max_code; ++code) {
        const KeySym* row = syms + (code - min_code) * per_code;
        if (std::all_of(row, row + per_code, [](KeySym s) { return s == NoSymbol; }))
            lendable_.set(static_cast<std::size_t>(code));
    }
    XFree(syms);
}

void KeyLookup::note_change(unsigned first, int count) {
    if (count <= 0) return;
    if (count > kLendingChange) {
        read_unmapped();
        return;
    }
    for (unsigned code = first; code < first + static_cast<unsigned>(count); ++code)
        if (code < lendable_.size()) lendable_.set(code);
}

void KeyLookup::read_modifiers() {
    // Control is always ignored; Alt is whichever modifiers carry an Alt or Meta key.
    Display* dpy = connection_.get();
    ignored_mods_ = ControlMask;
    XModifierKeymap* map = XGetModifierMapping(dpy);
    if (map == nullptr) {
        ignored_mods_ |= Mod1Mask;
        return;
    }
    for (int mod = Mod1MapIndex; mod <= Mod5MapIndex; ++mod) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            const KeyCode code = map->modifiermap[mod * map->max_keypermod + i];
            if (code == 0) continue;
            for (int level = 0; level < 4; ++level) {
                const KeySym sym = XkbKeycodeToKeysym(dpy, code, 0, level);
                if (sym == XK_Alt_L || sym == XK_Alt_R || sym == XK_Meta_L || sym == XK_Meta_R)
                    ignored_mods_ |= 1u << mod;
            }
        }
    }
    XFreeModifiermap(map);
}

void KeyLookup::refresh(bool sync) {
    // A synthesiser may have remapped a spare keycode just before pressing it: the round trip
    // guarantees its MappingNotify is queued here before we look the key up.
    Display* dpy = connection_.get();
    if (sync) XSync(dpy, False);
    const bool changed = apply_keymap_changes(dpy, [this](const XEvent& event) {
        if (event.type == MappingNotify && event.xmapping.request == MappingKeyboard) {
            note_change(static_cast<unsigned>(event.xmapping.first_keycode), event.xmapping.count);
        } else if (xkb_base_ >= 0 && event.type == xkb_base_) {
            const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
            if (xkb.any.xkb_type == XkbNewKeyboardNotify)
                read_unmapped();
            else if (xkb.any.xkb_type == XkbMapNotify)
                note_change(xkb.map.first_key_sym, xkb.map.num_key_syms);
        }
    });
    if (changed) read_modifiers();
}

std::optional<Key> KeyLookup::key_for_keysym(unsigned long keysym) {
    if (keysym == NoSymbol) return std::nullopt;
    std::array<char, 16> utf8{};
    const int n = xkb_keysym_to_utf8(static_cast<xkb_keysym_t>(keysym), utf8.data(), utf8.size());
    // Control characters (Return, Tab, Escape, Delete...) are named keys, not characters.
    if (n > 1) {
        const auto first = static_cast<unsigned char>(utf8[0]);
        if (!(n == 2 && (first < 0x20 || first == 0x7f))) return Key::character(utf8.data());
    }
    if (auto special = special_key_for_keysym(keysym)) return Key::special(*special);
    return std::nullopt;
}

Key KeyLookup::key_for(unsigned keycode, unsigned state) {
    // A round trip for every key would fall behind a replay that types without pause.
    refresh(false);
    if (exact_ && (keycode >= lendable_.size() || lendable_.test(keycode))) refresh(true);
    KeySym keysym = NoSymbol;
    unsigned consumed = 0;
    XkbLookupKeySym(connection_.get(), static_cast<KeyCode>(keycode), state & ~ignored_mods_,
                    &consumed, &keysym);
    if (auto key = key_for_keysym(keysym)) return *key;
    return Key::code(keycode, CodePlatform::X11);
}

}  // namespace vo::platform::x11
