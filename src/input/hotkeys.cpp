#include "input/hotkeys.h"

#include "input/action_words.h"

namespace vo {

bool _is_hotkey(const Key& key) noexcept {
    return key.is(SpecialKey::F8) || key.is(SpecialKey::F9) || key.is(SpecialKey::F10) ||
           key.is(SpecialKey::Esc);
}

std::optional<std::string_view> hotkey_word(const Key& key, bool is_playing) noexcept {
    if (key.is(SpecialKey::F8)) return action_words::toggle_record;
    if (key.is(SpecialKey::F9)) return is_playing ? action_words::toggle_pause : action_words::play;
    if (key.is(SpecialKey::Esc) || key.is(SpecialKey::F10)) return action_words::stop;
    return std::nullopt;
}

}  // namespace vo
