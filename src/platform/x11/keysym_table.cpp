#include "platform/x11/keysym_table.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <array>
#include <vector>

namespace vo::platform::x11 {
namespace {

struct Row {
    SpecialKey key;
    KeysymValue keysym;
};

// Several keysyms may name one key (keypad twins, Shift+Tab, AltGr); the first row of a key
// is what the synthesiser types.
constexpr std::array kRows{
    Row{SpecialKey::Esc, XK_Escape},
    Row{SpecialKey::F1, XK_F1},
    Row{SpecialKey::F2, XK_F2},
    Row{SpecialKey::F3, XK_F3},
    Row{SpecialKey::F4, XK_F4},
    Row{SpecialKey::F5, XK_F5},
    Row{SpecialKey::F6, XK_F6},
    Row{SpecialKey::F7, XK_F7},
    Row{SpecialKey::F8, XK_F8},
    Row{SpecialKey::F9, XK_F9},
    Row{SpecialKey::F10, XK_F10},
    Row{SpecialKey::F11, XK_F11},
    Row{SpecialKey::F12, XK_F12},
    Row{SpecialKey::F13, XK_F13},
    Row{SpecialKey::F14, XK_F14},
    Row{SpecialKey::F15, XK_F15},
    Row{SpecialKey::F16, XK_F16},
    Row{SpecialKey::F17, XK_F17},
    Row{SpecialKey::F18, XK_F18},
    Row{SpecialKey::F19, XK_F19},
    Row{SpecialKey::F20, XK_F20},
    Row{SpecialKey::F21, XK_F21},
    Row{SpecialKey::F22, XK_F22},
    Row{SpecialKey::F23, XK_F23},
    Row{SpecialKey::F24, XK_F24},
    Row{SpecialKey::Enter, XK_Return},
    Row{SpecialKey::Enter, XK_KP_Enter},
    Row{SpecialKey::Space, XK_space},
    Row{SpecialKey::Tab, XK_Tab},
    Row{SpecialKey::Tab, XK_ISO_Left_Tab},
    Row{SpecialKey::Tab, XK_KP_Tab},
    Row{SpecialKey::Backspace, XK_BackSpace},
    Row{SpecialKey::Delete, XK_Delete},
    Row{SpecialKey::Delete, XK_KP_Delete},
    Row{SpecialKey::Insert, XK_Insert},
    Row{SpecialKey::Insert, XK_KP_Insert},
    Row{SpecialKey::Home, XK_Home},
    Row{SpecialKey::Home, XK_KP_Home},
    Row{SpecialKey::End, XK_End},
    Row{SpecialKey::End, XK_KP_End},
    Row{SpecialKey::PageUp, XK_Prior},
    Row{SpecialKey::PageUp, XK_KP_Prior},
    Row{SpecialKey::PageDown, XK_Next},
    Row{SpecialKey::PageDown, XK_KP_Next},
    Row{SpecialKey::Up, XK_Up},
    Row{SpecialKey::Up, XK_KP_Up},
    Row{SpecialKey::Down, XK_Down},
    Row{SpecialKey::Down, XK_KP_Down},
    Row{SpecialKey::Left, XK_Left},
    Row{SpecialKey::Left, XK_KP_Left},
    Row{SpecialKey::Right, XK_Right},
    Row{SpecialKey::Right, XK_KP_Right},
    Row{SpecialKey::Shift, XK_Shift_L},
    Row{SpecialKey::ShiftR, XK_Shift_R},
    Row{SpecialKey::CtrlL, XK_Control_L},
    Row{SpecialKey::CtrlR, XK_Control_R},
    Row{SpecialKey::AltL, XK_Alt_L},
    Row{SpecialKey::AltL, XK_Meta_L},
    Row{SpecialKey::AltR, XK_Alt_R},
    Row{SpecialKey::AltR, XK_ISO_Level3_Shift},
    Row{SpecialKey::AltR, XK_Meta_R},
    Row{SpecialKey::AltR, XK_Mode_switch},
    Row{SpecialKey::Cmd, XK_Super_L},
    Row{SpecialKey::CmdR, XK_Super_R},
    Row{SpecialKey::CapsLock, XK_Caps_Lock},
    Row{SpecialKey::NumLock, XK_Num_Lock},
    Row{SpecialKey::ScrollLock, XK_Scroll_Lock},
    Row{SpecialKey::PrintScreen, XK_Print},
    Row{SpecialKey::PrintScreen, XK_Sys_Req},
    Row{SpecialKey::Pause, XK_Pause},
    Row{SpecialKey::Pause, XK_Break},
    Row{SpecialKey::Menu, XK_Menu},
    Row{SpecialKey::MediaPlayPause, XF86XK_AudioPlay},
    Row{SpecialKey::MediaPlayPause, XF86XK_AudioPause},
    Row{SpecialKey::MediaNext, XF86XK_AudioNext},
    Row{SpecialKey::MediaPrevious, XF86XK_AudioPrev},
    Row{SpecialKey::MediaVolumeUp, XF86XK_AudioRaiseVolume},
    Row{SpecialKey::MediaVolumeDown, XF86XK_AudioLowerVolume},
    Row{SpecialKey::MediaVolumeMute, XF86XK_AudioMute},
};

// Per key, its keysyms in table order; built once.
const std::vector<std::vector<KeysymValue>>& keysyms_by_key() {
    static const auto table = [] {
        std::vector<std::vector<KeysymValue>> t(all_special_keys().size());
        for (const Row& row : kRows) t[static_cast<std::size_t>(row.key)].push_back(row.keysym);
        return t;
    }();
    return table;
}

}  // namespace

std::optional<SpecialKey> special_key_for_keysym(KeysymValue keysym) {
    for (const Row& row : kRows)
        if (row.keysym == keysym) return row.key;
    return std::nullopt;
}

std::span<const KeysymValue> keysyms_for_special_key(SpecialKey key) {
    return keysyms_by_key()[static_cast<std::size_t>(key)];
}

}  // namespace vo::platform::x11
