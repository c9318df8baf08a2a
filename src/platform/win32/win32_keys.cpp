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
    // Right Alt where the layout makes it AltGr; Windows adds the Control that goes with it.
    Row{SpecialKey::AltGr, VK_RMENU, true},
    // A dead key is on whichever key the layout puts it: none here.
    Row{SpecialKey::DeadGrave, 0, false},
    Row{SpecialKey::DeadAcute, 0, false},
    Row{SpecialKey::DeadCircumflex, 0, false},
    Row{SpecialKey::DeadTilde, 0, false},
    Row{SpecialKey::DeadMacron, 0, false},
    Row{SpecialKey::DeadBreve, 0, false},
    Row{SpecialKey::DeadAboveDot, 0, false},
    Row{SpecialKey::DeadDiaeresis, 0, false},
    Row{SpecialKey::DeadAboveRing, 0, false},
    Row{SpecialKey::DeadDoubleAcute, 0, false},
    Row{SpecialKey::DeadCaron, 0, false},
    Row{SpecialKey::DeadCedilla, 0, false},
    Row{SpecialKey::DeadOgonek, 0, false},
    Row{SpecialKey::DeadIota, 0, false},
    Row{SpecialKey::DeadVoicedSound, 0, false},
    Row{SpecialKey::DeadSemivoicedSound, 0, false},
    Row{SpecialKey::DeadBelowDot, 0, false},
    Row{SpecialKey::DeadHook, 0, false},
    Row{SpecialKey::DeadHorn, 0, false},
    Row{SpecialKey::DeadStroke, 0, false},
    Row{SpecialKey::DeadAboveComma, 0, false},
    Row{SpecialKey::DeadAboveReversedComma, 0, false},
    Row{SpecialKey::DeadDoubleGrave, 0, false},
    Row{SpecialKey::DeadBelowRing, 0, false},
    Row{SpecialKey::DeadBelowMacron, 0, false},
    Row{SpecialKey::DeadBelowCircumflex, 0, false},
    Row{SpecialKey::DeadBelowTilde, 0, false},
    Row{SpecialKey::DeadBelowBreve, 0, false},
    Row{SpecialKey::DeadBelowDiaeresis, 0, false},
    Row{SpecialKey::DeadInvertedBreve, 0, false},
    Row{SpecialKey::DeadBelowComma, 0, false},
    Row{SpecialKey::DeadCurrency, 0, false},
    Row{SpecialKey::DeadLowLine, 0, false},
    Row{SpecialKey::DeadAboveVerticalLine, 0, false},
    Row{SpecialKey::DeadBelowVerticalLine, 0, false},
    Row{SpecialKey::DeadLongSolidusOverlay, 0, false},
    Row{SpecialKey::DeadSmallA, 0, false},
    Row{SpecialKey::DeadCapitalA, 0, false},
    Row{SpecialKey::DeadSmallE, 0, false},
    Row{SpecialKey::DeadCapitalE, 0, false},
    Row{SpecialKey::DeadSmallI, 0, false},
    Row{SpecialKey::DeadCapitalI, 0, false},
    Row{SpecialKey::DeadSmallO, 0, false},
    Row{SpecialKey::DeadCapitalO, 0, false},
    Row{SpecialKey::DeadSmallU, 0, false},
    Row{SpecialKey::DeadCapitalU, 0, false},
    Row{SpecialKey::DeadSmallSchwa, 0, false},
    Row{SpecialKey::DeadCapitalSchwa, 0, false},
    Row{SpecialKey::DeadGreek, 0, false},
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
        if (row.vk != 0 && row.vk == vk) return row.key;
    return std::nullopt;
}

}  // namespace vo::platform::win32
