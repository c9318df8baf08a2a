#pragma once

#include <optional>
#include <string_view>

namespace vo {

// Button names in records: "left", "right", "middle", "x1", "x2", and "button" + N for the
// further buttons a platform numbers (N from 1 to 255, as X11 does).

// N of a "buttonN" name; nothing for any other name.
std::optional<unsigned> numbered_button(std::string_view name) noexcept;
// True for a name some platform can produce.
bool is_known_button(std::string_view name) noexcept;

}  // namespace vo
