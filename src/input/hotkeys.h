#pragma once

#include <optional>
#include <string_view>

#include "input/action_words.h"
#include "model/key.h"

namespace vo {

// F8, F9, F10 and Esc; anything else, or any failure, is not a hot-key.
bool _is_hotkey(const Key& key) noexcept;

// The action word a pressed key stands for: F8 toggle-record; F9 toggle-pause while a playback
// runs, else play; Esc and F10 stop; nothing for other keys.
std::optional<ActionWord> hotkey_action(const Key& key, bool is_playing) noexcept;
// The same word as the text the action queue carries.
std::optional<std::string_view> hotkey_word(const Key& key, bool is_playing) noexcept;

}  // namespace vo
