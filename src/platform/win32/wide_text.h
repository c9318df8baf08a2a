#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vo::platform::win32 {

// UTF-16 ⇄ UTF-8 through the system's converters. Invalid input gives an empty result.
std::string to_utf8(std::wstring_view text);
std::wstring to_wide(std::string_view utf8);

// The UTF-16 units of a text that is exactly one Unicode character (one unit, or a surrogate
// pair); nothing for an empty text, several characters or invalid UTF-8.
std::optional<std::wstring> single_character(std::string_view utf8);

}  // namespace vo::platform::win32
