#pragma once

#include <array>
#include <string_view>

#include "model/float_bar_size.h"

namespace vo::ui {

// Fonts (points) and paddings (pixels) of the floating bar at one size.
struct FloatSize {
    int handle_font;
    int dot_font;
    int button_font;
    int button_padx;
    int button_pady;
    int handle_padx;
};

struct FloatSizeEntry {
    std::string_view key;
    FloatSize size;
};

inline constexpr std::array<FloatSizeEntry, 3> FLOAT_SIZES{{
    {float_bar_size_key(FloatBarSize::Small), {9, 10, 9, 6, 1, 4}},
    {float_bar_size_key(FloatBarSize::Medium), {11, 13, 11, 10, 3, 6}},
    {float_bar_size_key(FloatBarSize::Large), {14, 17, 14, 14, 6, 9}},
}};

// The key itself when it names a size, else the default size's key.
std::string_view float_size_key(std::string_view key);
// The sizes for a key; unknown keys give the default size's.
const FloatSize& float_size(std::string_view key);

}  // namespace vo::ui
