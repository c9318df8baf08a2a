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
// A keysym is recorded as the key of its first row.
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
    Row{SpecialKey::AltR, XK_Meta_R},
    // A layout with AltGr on the right has no Right Alt: the left one is Alt all the same.
    Row{SpecialKey::AltR, XK_Alt_L},
    Row{SpecialKey::AltR, XK_Meta_L},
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
    Row{SpecialKey::AltGr, XK_ISO_Level3_Shift},
    Row{SpecialKey::AltGr, XK_Mode_switch},
    Row{SpecialKey::DeadGrave, XK_dead_grave},
    Row{SpecialKey::DeadAcute, XK_dead_acute},
    Row{SpecialKey::DeadCircumflex, XK_dead_circumflex},
    Row{SpecialKey::DeadTilde, XK_dead_tilde},
    Row{SpecialKey::DeadMacron, XK_dead_macron},
    Row{SpecialKey::DeadBreve, XK_dead_breve},
    Row{SpecialKey::DeadAboveDot, XK_dead_abovedot},
    Row{SpecialKey::DeadDiaeresis, XK_dead_diaeresis},
    Row{SpecialKey::DeadAboveRing, XK_dead_abovering},
    Row{SpecialKey::DeadDoubleAcute, XK_dead_doubleacute},
    Row{SpecialKey::DeadCaron, XK_dead_caron},
    Row{SpecialKey::DeadCedilla, XK_dead_cedilla},
    Row{SpecialKey::DeadOgonek, XK_dead_ogonek},
    Row{SpecialKey::DeadIota, XK_dead_iota},
    Row{SpecialKey::DeadVoicedSound, XK_dead_voiced_sound},
    Row{SpecialKey::DeadSemivoicedSound, XK_dead_semivoiced_sound},
    Row{SpecialKey::DeadBelowDot, XK_dead_belowdot},
    Row{SpecialKey::DeadHook, XK_dead_hook},
    Row{SpecialKey::DeadHorn, XK_dead_horn},
    Row{SpecialKey::DeadStroke, XK_dead_stroke},
    Row{SpecialKey::DeadAboveComma, XK_dead_abovecomma},
    Row{SpecialKey::DeadAboveReversedComma, XK_dead_abovereversedcomma},
    Row{SpecialKey::DeadDoubleGrave, XK_dead_doublegrave},
    Row{SpecialKey::DeadBelowRing, XK_dead_belowring},
    Row{SpecialKey::DeadBelowMacron, XK_dead_belowmacron},
    Row{SpecialKey::DeadBelowCircumflex, XK_dead_belowcircumflex},
    Row{SpecialKey::DeadBelowTilde, XK_dead_belowtilde},
    Row{SpecialKey::DeadBelowBreve, XK_dead_belowbreve},
    Row{SpecialKey::DeadBelowDiaeresis, XK_dead_belowdiaeresis},
    Row{SpecialKey::DeadInvertedBreve, XK_dead_invertedbreve},
    Row{SpecialKey::DeadBelowComma, XK_dead_belowcomma},
    Row{SpecialKey::DeadCurrency, XK_dead_currency},
    Row{SpecialKey::DeadLowLine, XK_dead_lowline},
    Row{SpecialKey::DeadAboveVerticalLine, XK_dead_aboveverticalline},
    Row{SpecialKey::DeadBelowVerticalLine, XK_dead_belowverticalline},
    Row{SpecialKey::DeadLongSolidusOverlay, XK_dead_longsolidusoverlay},
    Row{SpecialKey::DeadSmallA, XK_dead_a},
    Row{SpecialKey::DeadCapitalA, XK_dead_A},
    Row{SpecialKey::DeadSmallE, XK_dead_e},
    Row{SpecialKey::DeadCapitalE, XK_dead_E},
    Row{SpecialKey::DeadSmallI, XK_dead_i},
    Row{SpecialKey::DeadCapitalI, XK_dead_I},
    Row{SpecialKey::DeadSmallO, XK_dead_o},
    Row{SpecialKey::DeadCapitalO, XK_dead_O},
    Row{SpecialKey::DeadSmallU, XK_dead_u},
    Row{SpecialKey::DeadCapitalU, XK_dead_U},
    Row{SpecialKey::DeadSmallSchwa, XK_dead_small_schwa},
    Row{SpecialKey::DeadCapitalSchwa, XK_dead_capital_schwa},
    Row{SpecialKey::DeadGreek, XK_dead_greek},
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
