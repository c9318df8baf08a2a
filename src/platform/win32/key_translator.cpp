#include "platform/win32/key_translator.h"

#include "platform/dead_key_marks.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_keys.h"

namespace vo::platform::win32 {
namespace {

constexpr UINT kKeepKeyboardState = 0x4;  // ToUnicodeEx: leave the dead-key state alone
// The Control that Windows sends ahead of an AltGr press, and after its release, carries this
// scan code: it is part of AltGr, not a Control press of the user's.
constexpr std::uint32_t kAltGrControlScan = 0x21D;

bool is_down_now(int vk) {
    return (GetAsyncKeyState(vk) & 0x8000) != 0;
}

// Some input sources report the generic modifier codes; the left and right keys are separate
// keys here.
std::uint32_t sided(const HookedKey& event) {
    const bool extended = (event.flags & LLKHF_EXTENDED) != 0;
    switch (event.vk) {
        case VK_SHIFT:
            return (event.scan & 0xFF) == 0x36 ? VK_RSHIFT : VK_LSHIFT;
        case VK_CONTROL:
            return extended ? VK_RCONTROL : VK_LCONTROL;
        case VK_MENU:
            return extended ? VK_RMENU : VK_LMENU;
        default:
            return event.vk & 0xFF;
    }
}

}  // namespace

void KeyTranslator::seed_from_system() {
    shift_l_ = is_down_now(VK_LSHIFT);
    shift_r_ = is_down_now(VK_RSHIFT);
    alt_gr_ = is_down_now(VK_RMENU);
    caps_lock_ = (GetKeyState(VK_CAPITAL) & 1) != 0;
}

namespace {

// ToUnicodeEx with the given modifiers: the count it returns (-1 for a dead key) and the text.
int to_unicode(std::uint32_t vk, std::uint32_t scan, HKL layout, bool shift, bool caps_lock,
               bool alt_gr, wchar_t (&buffer)[8]) {
    BYTE state[256] = {};
    if (shift) state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
    if (caps_lock) state[VK_CAPITAL] = 0x01;
    if (alt_gr) state[VK_CONTROL] = state[VK_LCONTROL] = state[VK_MENU] = state[VK_RMENU] = 0x80;
    if (scan == 0) scan = MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC, layout);
    return ToUnicodeEx(vk, scan, state, buffer, 8, kKeepKeyboardState, layout);
}

}  // namespace

std::optional<SpecialKey> KeyTranslator::dead_key_of(std::uint32_t vk, std::uint32_t scan,
                                                     HKL layout, bool shift, bool caps_lock,
                                                     bool alt_gr) {
    wchar_t buffer[8] = {};
    if (to_unicode(vk, scan, layout, shift, caps_lock, alt_gr, buffer) >= 0 || buffer[0] == 0)
        return std::nullopt;
    return dead_key_for_mark(static_cast<char32_t>(buffer[0]));
}

bool KeyTranslator::has_alt_gr(HKL layout) {
    for (std::uint32_t vk = 0x30; vk <= 0xE2; ++vk) {
        wchar_t buffer[8] = {};
        if (to_unicode(vk, 0, layout, false, false, true, buffer) != 0 && buffer[0] >= 0x20)
            return true;
    }
    return false;
}

std::wstring KeyTranslator::character_of(std::uint32_t vk, std::uint32_t scan, HKL layout,
                                         bool shift, bool caps_lock, bool alt_gr) {
    wchar_t buffer[8] = {};
    const int count = to_unicode(vk, scan, layout, shift, caps_lock, alt_gr, buffer);
    // A dead key is a key of its own (dead_key_of), not the character it shows.
    if (count <= 0) return {};
    std::wstring text(buffer, static_cast<std::size_t>(count));
    for (wchar_t c : text)
        if (c < 0x20 || c == 0x7F) return {};  // control characters are not texts
    return text;
}

std::optional<Key> KeyTranslator::packet(const HookedKey& event) {
    // Characters typed with KEYEVENTF_UNICODE: the UTF-16 unit is in the scan code.
    const auto unit = static_cast<wchar_t>(event.scan & 0xFFFF);
    wchar_t& pending = high_surrogate_[event.up ? 1 : 0];
    if (IS_HIGH_SURROGATE(unit)) {
        pending = unit;
        return std::nullopt;
    }
    std::wstring text;
    if (IS_LOW_SURROGATE(unit)) {
        if (!pending) return std::nullopt;
        text = {pending, unit};
    } else {
        text = {unit};
    }
    pending = 0;
    std::string utf8 = to_utf8(text);
    if (utf8.empty()) return std::nullopt;
    return Key::character(std::move(utf8));
}

void KeyTranslator::follow_modifiers(const HookedKey& event, bool repeat) {
    const bool down = !event.up;
    switch (event.vk) {
        case VK_LSHIFT:
            shift_l_ = down;
            break;
        case VK_RSHIFT:
            shift_r_ = down;
            break;
        case VK_RMENU:
            alt_gr_ = down;
            break;
        case VK_CAPITAL:
            if (down && !repeat) caps_lock_ = !caps_lock_;
            break;
        default:
            break;
    }
}

bool KeyTranslator::layout_has_alt_gr(HKL layout) {
    if (layout != alt_gr_layout_) {
        alt_gr_layout_ = layout;
        layout_has_alt_gr_ = has_alt_gr(layout);
    }
    return layout_has_alt_gr_;
}

std::optional<Key> KeyTranslator::translate(const HookedKey& hooked, HKL layout) {
    if (hooked.vk == VK_PACKET) return packet(hooked);
    if ((hooked.vk == VK_LCONTROL || hooked.vk == VK_CONTROL) && hooked.scan == kAltGrControlScan)
        return std::nullopt;
    HookedKey event = hooked;
    event.vk = sided(hooked);
    const std::uint32_t vk = event.vk;

    const bool repeat = !event.up && down_[vk];
    follow_modifiers(event, repeat);
    // Windows does not repeat an injected key that is held down, so a replay has a held key's
    // repeats only when they were recorded: each is a press again, of the key first pressed.
    if (repeat) return pressed_as_[vk];

    if (event.up) {
        down_[vk] = false;
        if (pressed_as_[vk]) {
            Key key = std::move(*pressed_as_[vk]);
            pressed_as_[vk].reset();
            return key;
        }
    }

    const bool extended = (event.flags & LLKHF_EXTENDED) != 0;
    std::optional<SpecialKey> special = special_key_for(vk, event.scan, extended);
    std::optional<Key> key;
    if (special == SpecialKey::AltR && layout_has_alt_gr(layout)) special = SpecialKey::AltGr;
    const bool shift = shift_l_ || shift_r_;
    std::optional<SpecialKey> dead;
    if (!special) dead = dead_key_of(vk, event.scan, layout, shift, caps_lock_, alt_gr_);
    if (dead) {
        key = Key::special(*dead);
    } else if (special && *special != SpecialKey::Space) {
        key = Key::special(*special);
    } else {
        std::wstring text = character_of(vk, event.scan, layout, shift, caps_lock_, alt_gr_);
        // Right Alt on a layout without AltGr: the plain character, as for Control and Alt.
        if (text.empty() && alt_gr_)
            text = character_of(vk, event.scan, layout, shift, caps_lock_, false);
        std::string utf8 = to_utf8(text);
        if (!utf8.empty()) {
            key = Key::character(std::move(utf8));
        } else if (special) {
            key = Key::special(*special);
        } else {
            key = Key::code(vk, CodePlatform::Windows);
        }
    }
    if (!event.up) {
        down_[vk] = true;
        pressed_as_[vk] = key;
    }
    return key;
}

}  // namespace vo::platform::win32
