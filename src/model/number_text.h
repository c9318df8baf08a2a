#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vo {

// An integer: decimal digits with an optional sign, blanks around allowed ("12.0" is not one).
std::optional<std::int64_t> parse_integer_text(std::string_view text);

// A real: decimal text with optional sign, fraction and exponent, blanks around allowed. Values
// too large for a double are refused; values too small become zero.
std::optional<double> parse_real_text(std::string_view text);

// A double in its shortest round-trip form with at least one decimal, switching to exponent
// form below 1e-4 and from 1e16 on: 1.0, 0.8123, 1e-05, 1e+16, -0.0.
std::string format_real(double value);

}  // namespace vo
