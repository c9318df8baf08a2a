#pragma once

#include <optional>
#include <string_view>

namespace vo {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// The code point of a text that is exactly one well-formed UTF-8 character; nothing otherwise.
std::optional<char32_t> single_code_point(std::string_view text);

}  // namespace vo
