#pragma once

#include <array>

#include "model/mouse_button.h"

namespace vo::platform::x11 {

// X11's numbers for the named buttons. 4 to 7 are the wheel's steps; further buttons keep
// their own numbers ("button10").
inline constexpr std::array<ButtonNumber, 5> kButtonTable{{
    {"left", 1},
    {"middle", 2},
    {"right", 3},
    {"x1", 8},
    {"x2", 9},
}};
static_assert(numbers_every_named_button(kButtonTable));

}  // namespace vo::platform::x11
