#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/macro_event.h"

namespace vo {

// An integer too wide for 64 bits, in a member the program does not read: kept as its digits so
// that the file is written back as it was (a real would lose them). Held in a JSON binary value
// of its own subtype, which no JSON text produces.

// True for the text of a JSON integer: an optional minus sign, digits, no leading zero.
bool is_integer_literal(std::string_view token) noexcept;
// The value holding those digits.
Json wide_integer(std::string_view digits);
// The digits of a value made by wide_integer; nothing for any other value.
std::optional<std::string> wide_integer_digits(const Json& value);

}  // namespace vo
