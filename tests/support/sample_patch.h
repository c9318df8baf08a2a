#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/screen_patch.h"

namespace vo::test {

// Grey levels of the sample patch.
inline constexpr int kInk = 30;
inline constexpr int kFace = 225;
inline constexpr int kEdge = 128;  // where a stroke covers half a pixel

inline void set_pixel(ScreenPatch& p, int x, int y, int r, int g, int b) {
    std::uint8_t* px = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
    px[0] = static_cast<std::uint8_t>(r);
    px[1] = static_cast<std::uint8_t>(g);
    px[2] = static_cast<std::uint8_t>(b);
}

inline int grey_at(const ScreenPatch& p, int x, int y) {
    return p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
}

// What a press on a button looks like, 48 × 48: a blue title bar, the window's face, a framed
// button of colour `button` with a label of 1-pixel strokes whose sides are anti-aliased. Each
// character of the label is a glyph 5 pixels wide and 11 high, made from its code.
inline ScreenPatch sample_patch(std::string_view label = "Salvar", int button = kFace) {
    ScreenPatch p{48, 48, std::vector<std::uint8_t>(48 * 48 * 3)};
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            if (y < 8)
                set_pixel(p, x, y, 0, 90 + x, 200 + y);
            else if (x < 3 || x > 44 || y < 12 || y > 43)
                set_pixel(p, x, y, 240, 240, 240);
            else if (x == 3 || x == 44 || y == 12 || y == 43)
                set_pixel(p, x, y, 173, 173, 173);
            else
                set_pixel(p, x, y, button, button, button);
        }
    for (std::size_t c = 0; c < label.size() && c < 6; ++c) {
        const unsigned code = static_cast<unsigned char>(label[c]) * 2654435761u;
        const int left = 6 + static_cast<int>(c) * 6;
        for (int col = 0; col < 5; ++col)
            for (int row = 0; row < 11; ++row) {
                const bool ink = (code >> ((col * 11 + row) % 31)) & 1;
                if (!ink) continue;
                const int x = left + col, y = 22 + row;
                set_pixel(p, x, y, kInk, kInk, kInk);
                for (int side : {-1, 1})
                    if (grey_at(p, x + side, y) == button)
                        set_pixel(p, x + side, y, kEdge, kEdge, kEdge);
            }
    }
    return p;
}

}  // namespace vo::test
