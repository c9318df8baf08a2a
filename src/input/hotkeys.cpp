#include "input/hotkeys.h"

#include "input/action_words.h"

namespace vo {

bool _is_hotkey(const Key& key) noexcept {
    return key.is(SpecialKey::F8) || key.is(SpecialKey::F9) || key.is(SpecialKey::F10) ||
           key.is(SpecialKey::Esc);
}

std::optional<ActionWord> hotkey_action(const Key& key, bool is_playing) noexcept {
    if (key.is(SpecialKey::F8)) return ActionWord::ToggleRecord;
    if (key.is(SpecialKey::F9)) return is_playing ? ActionWord::TogglePause : ActionWord::Play;
    if (key.is(SpecialKey::Esc) || key.is(SpecialKey::F10)) return ActionWord::Stop;
    return std::nullopt;
}

std::optional<std::string_view> hotkey_word(const Key& key, bool is_playing) noexcept {
    const auto word = hotkey_action(key, is_playing);
    if (!word) return std::nullopt;
    return action_text(*word);
}

}  // namespace vo
