#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vo {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// The code point of a text that is exactly one well-formed UTF-8 character; nothing otherwise.
std::optional<char32_t> single_code_point(std::string_view text);

// A code point as UTF-8; empty for a surrogate or one above U+10FFFF.
std::string utf8_of(char32_t code_point);

}  // namespace vo
