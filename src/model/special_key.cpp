#include "model/special_key.h"

#include <array>

namespace vo {
namespace {

struct Row {
    SpecialKey key;
    std::string_view name;
    std::string_view alias;
};

// clang-format off
constexpr std::array kRows{
    Row{SpecialKey::Esc, "esc", ""},
    Row{SpecialKey::F1, "f1", ""},   Row{SpecialKey::F2, "f2", ""},   Row{SpecialKey::F3, "f3", ""},
    Row{SpecialKey::F4, "f4", ""},   Row{SpecialKey::F5, "f5", ""},   Row{SpecialKey::F6, "f6", ""},
    Row{SpecialKey::F7, "f7", ""},   Row{SpecialKey::F8, "f8", ""},   Row{SpecialKey::F9, "f9", ""},
    Row{SpecialKey::F10, "f10", ""}, Row{SpecialKey::F11, "f11", ""}, Row{SpecialKey::F12, "f12", ""},
    Row{SpecialKey::F13, "f13", ""}, Row{SpecialKey::F14, "f14", ""}, Row{SpecialKey::F15, "f15", ""},
    Row{SpecialKey::F16, "f16", ""}, Row{SpecialKey::F17, "f17", ""}, Row{SpecialKey::F18, "f18", ""},
    Row{SpecialKey::F19, "f19", ""}, Row{SpecialKey::F20, "f20", ""}, Row{SpecialKey::F21, "f21", ""},
    Row{SpecialKey::F22, "f22", ""}, Row{SpecialKey::F23, "f23", ""}, Row{SpecialKey::F24, "f24", ""},
    Row{SpecialKey::Enter, "enter", ""},
    Row{SpecialKey::Space, "space", ""},
    Row{SpecialKey::Tab, "tab", ""},
    Row{SpecialKey::Backspace, "backspace", ""},
    Row{SpecialKey::Delete, "delete", ""},
    Row{SpecialKey::Insert, "insert", ""},
    Row{SpecialKey::Home, "home", ""},
    Row{SpecialKey::End, "end", ""},
    Row{SpecialKey::PageUp, "page_up", ""},
    Row{SpecialKey::PageDown, "page_down", ""},
    Row{SpecialKey::Up, "up", ""},
    Row{SpecialKey::Down, "down", ""},
    Row{SpecialKey::Left, "left", ""},
    Row{SpecialKey::Right, "right", ""},
    Row{SpecialKey::Shift, "shift", "shift_l"},
    Row{SpecialKey::ShiftR, "shift_r", ""},
    Row{SpecialKey::CtrlL, "ctrl_l", "ctrl"},
    Row{SpecialKey::CtrlR, "ctrl_r", ""},
    Row{SpecialKey::AltL, "alt_l", "alt"},
    Row{SpecialKey::AltR, "alt_r", ""},
    Row{SpecialKey::Cmd, "cmd", "cmd_l"},
    Row{SpecialKey::CmdR, "cmd_r", ""},
    Row{SpecialKey::CapsLock, "caps_lock", ""},
    Row{SpecialKey::NumLock, "num_lock", ""},
    Row{SpecialKey::ScrollLock, "scroll_lock", ""},
    Row{SpecialKey::PrintScreen, "print_screen", ""},
    Row{SpecialKey::Pause, "pause", ""},
    Row{SpecialKey::Menu, "menu", ""},
    Row{SpecialKey::MediaPlayPause, "media_play_pause", ""},
    Row{SpecialKey::MediaNext, "media_next", ""},
    Row{SpecialKey::MediaPrevious, "media_previous", ""},
    Row{SpecialKey::MediaVolumeUp, "media_volume_up", ""},
    Row{SpecialKey::MediaVolumeDown, "media_volume_down", ""},
    Row{SpecialKey::MediaVolumeMute, "media_volume_mute", ""},
    // Right Alt on the layouts where it selects the third level; "alt_r" stays plain Right Alt.
    Row{SpecialKey::AltGr, "alt_gr", ""},
    // The names of the X dead keysyms; a capital vowel's, which X spells with a capital letter,
    // in the form X uses for the capital schwa.
    Row{SpecialKey::DeadGrave, "dead_grave", ""},
    Row{SpecialKey::DeadAcute, "dead_acute", ""},
    Row{SpecialKey::DeadCircumflex, "dead_circumflex", ""},
    Row{SpecialKey::DeadTilde, "dead_tilde", "dead_perispomeni"},
    Row{SpecialKey::DeadMacron, "dead_macron", ""},
    Row{SpecialKey::DeadBreve, "dead_breve", ""},
    Row{SpecialKey::DeadAboveDot, "dead_abovedot", ""},
    Row{SpecialKey::DeadDiaeresis, "dead_diaeresis", ""},
    Row{SpecialKey::DeadAboveRing, "dead_abovering", ""},
    Row{SpecialKey::DeadDoubleAcute, "dead_doubleacute", ""},
    Row{SpecialKey::DeadCaron, "dead_caron", ""},
    Row{SpecialKey::DeadCedilla, "dead_cedilla", ""},
    Row{SpecialKey::DeadOgonek, "dead_ogonek", ""},
    Row{SpecialKey::DeadIota, "dead_iota", ""},
    Row{SpecialKey::DeadVoicedSound, "dead_voiced_sound", ""},
    Row{SpecialKey::DeadSemivoicedSound, "dead_semivoiced_sound", ""},
    Row{SpecialKey::DeadBelowDot, "dead_belowdot", ""},
    Row{SpecialKey::DeadHook, "dead_hook", ""},
    Row{SpecialKey::DeadHorn, "dead_horn", ""},
    Row{SpecialKey::DeadStroke, "dead_stroke", ""},
    Row{SpecialKey::DeadAboveComma, "dead_abovecomma", "dead_psili"},
    Row{SpecialKey::DeadAboveReversedComma, "dead_abovereversedcomma", "dead_dasia"},
    Row{SpecialKey::DeadDoubleGrave, "dead_doublegrave", ""},
    Row{SpecialKey::DeadBelowRing, "dead_belowring", ""},
    Row{SpecialKey::DeadBelowMacron, "dead_belowmacron", ""},
    Row{SpecialKey::DeadBelowCircumflex, "dead_belowcircumflex", ""},
    Row{SpecialKey::DeadBelowTilde, "dead_belowtilde", ""},
    Row{SpecialKey::DeadBelowBreve, "dead_belowbreve", ""},
    Row{SpecialKey::DeadBelowDiaeresis, "dead_belowdiaeresis", ""},
    Row{SpecialKey::DeadInvertedBreve, "dead_invertedbreve", ""},
    Row{SpecialKey::DeadBelowComma, "dead_belowcomma", ""},
    Row{SpecialKey::DeadCurrency, "dead_currency", ""},
    Row{SpecialKey::DeadLowLine, "dead_lowline", ""},
    Row{SpecialKey::DeadAboveVerticalLine, "dead_aboveverticalline", ""},
    Row{SpecialKey::DeadBelowVerticalLine, "dead_belowverticalline", ""},
    Row{SpecialKey::DeadLongSolidusOverlay, "dead_longsolidusoverlay", ""},
    Row{SpecialKey::DeadSmallA, "dead_a", ""},
    Row{SpecialKey::DeadCapitalA, "dead_capital_a", ""},
    Row{SpecialKey::DeadSmallE, "dead_e", ""},
    Row{SpecialKey::DeadCapitalE, "dead_capital_e", ""},
    Row{SpecialKey::DeadSmallI, "dead_i", ""},
    Row{SpecialKey::DeadCapitalI, "dead_capital_i", ""},
    Row{SpecialKey::DeadSmallO, "dead_o", ""},
    Row{SpecialKey::DeadCapitalO, "dead_capital_o", ""},
    Row{SpecialKey::DeadSmallU, "dead_u", ""},
    Row{SpecialKey::DeadCapitalU, "dead_capital_u", ""},
    Row{SpecialKey::DeadSmallSchwa, "dead_small_schwa", ""},
    Row{SpecialKey::DeadCapitalSchwa, "dead_capital_schwa", ""},
    Row{SpecialKey::DeadGreek, "dead_greek", ""},
};
// clang-format on

constexpr std::array<SpecialKey, kRows.size()> make_keys() {
    std::array<SpecialKey, kRows.size()> keys{};
    for (std::size_t i = 0; i < kRows.size(); ++i) keys[i] = kRows[i].key;
    return keys;
}
constexpr auto kKeys = make_keys();

// The rows are in enum order, so a key's row is found by its value.
constexpr bool rows_in_enum_order() {
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (static_cast<std::size_t>(kRows[i].key) != i) return false;
    return true;
}
static_assert(rows_in_enum_order());

}  // namespace

std::string_view special_key_name(SpecialKey key) {
    return kRows[static_cast<std::size_t>(key)].name;
}

std::optional<SpecialKey> special_key_from_name(std::string_view name) {
    if (name.empty()) return std::nullopt;
    for (const Row& row : kRows)
        if (row.name == name || row.alias == name) return row.key;
    return std::nullopt;
}

bool is_dead_key(SpecialKey key) {
    return key >= SpecialKey::DeadGrave;
}

std::span<const SpecialKey> all_special_keys() {
    return kKeys;
}

}  // namespace vo
