#pragma once

#include <string_view>

namespace vo::action_words {

// The words carried by the action queue from any thread to the pump on the UI thread.
inline constexpr std::string_view toggle_record = "toggle_record";
inline constexpr std::string_view toggle_pause = "toggle_pause";
inline constexpr std::string_view play = "play";
inline constexpr std::string_view stop = "stop";

}  // namespace vo::action_words
