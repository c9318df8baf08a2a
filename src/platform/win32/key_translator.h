#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

#include "model/key.h"
#include "platform/win32/windows_api.h"

namespace vo::platform::win32 {

// One key event as the low-level hook saw it.
struct HookedKey {
    std::uint32_t vk = 0;
    std::uint32_t scan = 0;
    std::uint32_t flags = 0;  // LLKHF_*
    bool up = false;
};

// Turns hooked key events, in the order they happened, into keys: the special-key table first
// (Right Alt named AltGr on layouts where it is, the Control that comes with AltGr dropped),
// then the layout's dead keys, then the character the layout gives with Shift, Caps Lock and
// AltGr applied but Control and Alt ignored, then the virtual-key code. It follows the modifier and
// lock state from the events themselves, so a late delivery still reads the state of the moment of
// the event.
class KeyTranslator {
public:
    // Seeds the modifier and lock state from the system's current one.
    void seed_from_system();

    // The key of an event (an auto-repeated press of a key already down gives the key of its
    // first press again); nothing for the first half of a surrogate pair typed as VK_PACKET.
    std::optional<Key> translate(const HookedKey& event, HKL layout);

    // The character a key yields on a layout with the given modifiers; empty when none (a dead
    // key included).
    static std::wstring character_of(std::uint32_t vk, std::uint32_t scan, HKL layout, bool shift,
                                     bool caps_lock, bool alt_gr);
    // The dead key a key is on a layout with the given modifiers, if it is one.
    static std::optional<SpecialKey> dead_key_of(std::uint32_t vk, std::uint32_t scan, HKL layout,
                                                 bool shift, bool caps_lock, bool alt_gr);
    // Whether Right Alt is AltGr on the layout: some key gives a character with it.
    static bool has_alt_gr(HKL layout);

private:
    std::optional<Key> packet(const HookedKey& event);
    bool layout_has_alt_gr(HKL layout);
    void follow_modifiers(const HookedKey& event, bool repeat);

    std::bitset<256> down_;
    std::array<std::optional<Key>, 256> pressed_as_;  // a press's key, reused for its release
    bool shift_l_ = false, shift_r_ = false, alt_gr_ = false, caps_lock_ = false;
    std::array<wchar_t, 2> high_surrogate_{};  // per direction: [press, release]
    HKL alt_gr_layout_ = nullptr;              // the layout layout_has_alt_gr_ was found for
    bool layout_has_alt_gr_ = false;
};

}  // namespace vo::platform::win32
