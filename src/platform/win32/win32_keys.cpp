#include "platform/win32/win32_keys.h"

#include <array>

#include "platform/win32/windows_api.h"

namespace vo::platform::win32 {
namespace {

struct Row {
    SpecialKey key;
    std::uint16_t vk;
    bool extended;
};

constexpr std::array kRows{
    Row{SpecialKey::Esc, VK_ESCAPE, false},
    Row{SpecialKey::F1, VK_F1, false},
    Row{SpecialKey::F2, VK_F2, false},
    Row{SpecialKey::F3, VK_F3, false},
    Row{SpecialKey::F4, VK_F4, false},
    Row{SpecialKey::F5, VK_F5, false},
    Row{SpecialKey::F6, VK_F6, false},
    Row{SpecialKey::F7, VK_F7, false},
    Row{SpecialKey::F8, VK_F8, false},
    Row{SpecialKey::F9, VK_F9, false},
    Row{SpecialKey::F10, VK_F10, false},
    Row{SpecialKey::F11, VK_F11, false},
    Row{SpecialKey::F12, VK_F12, false},
    Row{SpecialKey::F13, VK_F13, false},
    Row{SpecialKey::F14, VK_F14, false},
    Row{SpecialKey::F15, VK_F15, false},
    Row{SpecialKey::F16, VK_F16, false},
    Row{SpecialKey::F17, VK_F17, false},
    Row{SpecialKey::F18, VK_F18, false},
    Row{SpecialKey::F19, VK_F19, false},
    Row{SpecialKey::F20, VK_F20, false},
    Row{SpecialKey::F21, VK_F21, false},
    Row{SpecialKey::F22, VK_F22, false},
    Row{SpecialKey::F23, VK_F23, false},
    Row{SpecialKey::F24, VK_F24, false},
    Row{SpecialKey::Enter, VK_RETURN, false},
    Row{SpecialKey::Space, VK_SPACE, false},
    Row{SpecialKey::Tab, VK_TAB, false},
    Row{SpecialKey::Backspace, VK_BACK, false},
    Row{SpecialKey::Delete, VK_DELETE, true},
    Row{SpecialKey::Insert, VK_INSERT, true},
    Row{SpecialKey::Home, VK_HOME, true},
    Row{SpecialKey::End, VK_END, true},
    Row{SpecialKey::PageUp, VK_PRIOR, true},
    Row{SpecialKey::PageDown, VK_NEXT, true},
    Row{SpecialKey::Up, VK_UP, true},
    Row{SpecialKey::Down, VK_DOWN, true},
    Row{SpecialKey::Left, VK_LEFT, true},
    Row{SpecialKey::Right, VK_RIGHT, true},
    Row{SpecialKey::Shift, VK_LSHIFT, false},
    Row{SpecialKey::ShiftR, VK_RSHIFT, false},
    Row{SpecialKey::CtrlL, VK_LCONTROL, false},
    Row{SpecialKey::CtrlR, VK_RCONTROL, true},
    Row{SpecialKey::AltL, VK_LMENU, false},
    Row{SpecialKey::AltR, VK_RMENU, true},
    Row{SpecialKey::Cmd, VK_LWIN, true},
    Row{SpecialKey::CmdR, VK_RWIN, true},
    Row{SpecialKey::CapsLock, VK_CAPITAL, false},
    Row{SpecialKey::NumLock, VK_NUMLOCK, true},
    Row{SpecialKey::ScrollLock, VK_SCROLL, false},
    Row{SpecialKey::PrintScreen, VK_SNAPSHOT, true},
    Row{SpecialKey::Pause, VK_PAUSE, false},
    Row{SpecialKey::Menu, VK_APPS, true},
    Row{SpecialKey::MediaPlayPause, VK_MEDIA_PLAY_PAUSE, true},
    Row{SpecialKey::MediaNext, VK_MEDIA_NEXT_TRACK, true},
    Row{SpecialKey::MediaPrevious, VK_MEDIA_PREV_TRACK, true},
    Row{SpecialKey::MediaVolumeUp, VK_VOLUME_UP, true},
    Row{SpecialKey::MediaVolumeDown, VK_VOLUME_DOWN, true},
    Row{SpecialKey::MediaVolumeMute, VK_VOLUME_MUTE, true},
};

// The rows are in enum order, so a key's row is found by its value.
constexpr bool rows_in_enum_order() {
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (static_cast<std::size_t>(kRows[i].key) != i) return false;
    return true;
}
static_assert(rows_in_enum_order());

constexpr std::uint32_t kRightShiftScan = 0x36;

}  // namespace

VirtualKey virtual_key_for(SpecialKey key) {
    const Row& row = kRows[static_cast<std::size_t>(key)];
    return {row.vk, row.extended};
}

std::optional<SpecialKey> special_key_for(std::uint32_t vk, std::uint32_t scan, bool extended) {
    switch (vk) {
        case VK_SHIFT:
            return (scan & 0xFF) == kRightShiftScan ? SpecialKey::ShiftR : SpecialKey::Shift;
        case VK_CONTROL:
            return extended ? SpecialKey::CtrlR : SpecialKey::CtrlL;
        case VK_MENU:
            return extended ? SpecialKey::AltR : SpecialKey::AltL;
        default:
            break;
    }
    for (const Row& row : kRows)
        if (row.vk == vk) return row.key;
    return std::nullopt;
}

}  // namespace vo::platform::win32
