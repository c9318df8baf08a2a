#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace vo {

// Keys that yield no character. Both platform back ends map their key codes onto this one table,
// so a macro recorded on one platform replays on the other.
// clang-format off
enum class SpecialKey : unsigned char {
    Esc,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    F13, F14, F15, F16, F17, F18, F19, F20, F21, F22, F23, F24,
    Enter, Space, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    Up, Down, Left, Right,
    Shift, ShiftR, CtrlL, CtrlR, AltL, AltR, Cmd, CmdR,
    CapsLock, NumLock, ScrollLock,
    PrintScreen, Pause, Menu,
    MediaPlayPause, MediaNext, MediaPrevious, MediaVolumeUp, MediaVolumeDown, MediaVolumeMute,
    AltGr,
    // Dead keys, last: the accent waits for the next key, which the receiving program combines
    // with it.
    DeadGrave, DeadAcute, DeadCircumflex, DeadTilde, DeadMacron, DeadBreve, DeadAboveDot,
    DeadDiaeresis, DeadAboveRing, DeadDoubleAcute, DeadCaron, DeadCedilla, DeadOgonek, DeadIota,
    DeadVoicedSound, DeadSemivoicedSound, DeadBelowDot, DeadHook, DeadHorn, DeadStroke,
    DeadAboveComma, DeadAboveReversedComma, DeadDoubleGrave, DeadBelowRing, DeadBelowMacron,
    DeadBelowCircumflex, DeadBelowTilde, DeadBelowBreve, DeadBelowDiaeresis, DeadInvertedBreve,
    DeadBelowComma, DeadCurrency, DeadLowLine, DeadAboveVerticalLine, DeadBelowVerticalLine,
    DeadLongSolidusOverlay, DeadSmallA, DeadCapitalA, DeadSmallE, DeadCapitalE, DeadSmallI,
    DeadCapitalI, DeadSmallO, DeadCapitalO, DeadSmallU, DeadCapitalU, DeadSmallSchwa,
    DeadCapitalSchwa, DeadGreek,
};
// clang-format on

// The name written after "Key." in a macro ("esc", "f8", "shift", "page_up", ...).
std::string_view special_key_name(SpecialKey key);

// Looks a name up, accepting the aliases too ("shift_l", "ctrl", "alt", "cmd_l").
std::optional<SpecialKey> special_key_from_name(std::string_view name);

// A key that only marks the next character with an accent.
bool is_dead_key(SpecialKey key);

// Every key of the table, in declaration order.
std::span<const SpecialKey> all_special_keys();

}  // namespace vo
