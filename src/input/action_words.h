#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace vo {

// The words carried by the action queue from any thread to the pump on the UI thread.
enum class ActionWord { ToggleRecord, TogglePause, Play, Stop };

namespace action_words {

// Each word and the text it travels as.
inline constexpr std::array<std::pair<ActionWord, std::string_view>, 4> kTexts{{
    {ActionWord::ToggleRecord, "toggle_record"},
    {ActionWord::TogglePause, "toggle_pause"},
    {ActionWord::Play, "play"},
    {ActionWord::Stop, "stop"},
}};

}  // namespace action_words

constexpr std::string_view action_text(ActionWord word) {
    for (const auto& [w, text] : action_words::kTexts)
        if (w == word) return text;
    return {};
}

// The word a text stands for; nothing for any other text (case counts).
constexpr std::optional<ActionWord> action_word(std::string_view text) {
    for (const auto& [w, t] : action_words::kTexts)
        if (t == text) return w;
    return std::nullopt;
}

}  // namespace vo
