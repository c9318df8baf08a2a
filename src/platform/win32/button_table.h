#pragma once

#include <array>

#include "model/mouse_button.h"

namespace vo::platform::win32 {

// The numbers the listener gives the buttons it hooks, and the names it reports them by; a
// further XBUTTON n is numbered n + 3.
inline constexpr std::array<ButtonNumber, 5> kButtonTable{{
    {"left", 1},
    {"right", 2},
    {"middle", 3},
    {"x1", 4},
    {"x2", 5},
}};
static_assert(numbers_every_named_button(kButtonTable));

}  // namespace vo::platform::win32
