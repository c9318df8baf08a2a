#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vo {

// The first place where a text stops being JSON, or holds a number out of a double's range,
// and why (one of the kCause texts).
struct JsonSyntaxError {
    std::string_view cause;
    std::size_t offset;  // in bytes from the start of the text
};

// Scans the whole text (without nesting limits, without building anything) for its first
// syntax error; nothing when it is well-formed JSON. Both macro readers word their syntax
// errors after it, so that they name the same cause at the same place.
std::optional<JsonSyntaxError> find_json_syntax_error(std::string_view text);

}  // namespace vo
