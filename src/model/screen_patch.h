#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vo {

// The side of the square kept around the pointer at each recorded press, centred on the press:
// its top-left is (x - 24, y - 24).
inline constexpr int kPressPatchSize = 48;

// A rectangle of screen pixels: 8-bit red, green, blue, rows from the top, no padding.
struct ScreenPatch {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3 bytes

    friend bool operator==(const ScreenPatch&, const ScreenPatch&) = default;
};

// The top-level window a press went to, as the recording saw it: its title, its class (X11's
// WM_CLASS class, the executable's file name on Windows) and its rectangle on the screen.
struct WindowPlace {
    std::string title;         // UTF-8
    std::string window_class;  // UTF-8
    int x = 0, y = 0, width = 0, height = 0;

    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

}  // namespace vo
