#include "platform/x11/key_lookup.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

#include <array>

#include "platform/x11/keymap_watch.h"
#include "platform/x11/keysym_table.h"

namespace vo::platform {

KeyLookup::KeyLookup(const std::string& display_name) : connection_(display_name) {
    watch_keymap(connection_.get());
    read_modifiers();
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

void KeyLookup::refresh() {
    // A synthesiser may have remapped a spare keycode just before pressing it: the round trip
    // guarantees its MappingNotify is queued here before we look the key up.
    Display* dpy = connection_.get();
    XSync(dpy, False);
    const bool changed = apply_keymap_changes(dpy);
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
    refresh();
    KeySym keysym = NoSymbol;
    unsigned consumed = 0;
    XkbLookupKeySym(connection_.get(), static_cast<KeyCode>(keycode), state & ~ignored_mods_,
                    &consumed, &keysym);
    if (auto key = key_for_keysym(keysym)) return *key;
    return Key::code(keycode);
}

}  // namespace vo::platform
