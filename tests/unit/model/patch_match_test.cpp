#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include "model/patch_match.h"
#include "sample_patch.h"

namespace vo {
namespace {

using test::grey_at;
using test::kEdge;
using test::kFace;
using test::sample_patch;
using test::set_pixel;

// Changes each pixel of the patch: fn(x, y, r, g, b) may change the channels.
ScreenPatch changed(ScreenPatch p, const std::function<void(int, int, int&, int&, int&)>& fn) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            std::uint8_t* px = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
            int r = px[0], g = px[1], b = px[2];
            fn(x, y, r, g, b);
            set_pixel(p, x, y, r, g, b);
        }
    return p;
}

ScreenPatch with_caret(int width) {
    return changed(sample_patch(), [&](int x, int, int& r, int& g, int& b) {
        if (x >= 40 && x < 40 + width) r = g = b = 0;
    });
}

int differing(const ScreenPatch& a, const ScreenPatch& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.rgb.size(); i += 3)
        for (std::size_t k = 0; k < 3; ++k)
            if (std::abs(a.rgb[i + k] - b.rgb[i + k]) > kPatchChannelTolerance) {
                ++n;
                break;
            }
    return n;
}

struct MatchRow {
    const char* name;
    std::function<ScreenPatch()> now;
    bool matches;
};

const MatchRow kRows[] = {
    {"the same", [] { return sample_patch(); }, true},
    {"a caret one pixel wide over the whole height", [] { return with_caret(1); }, true},
    {"a caret two pixels wide", [] { return with_caret(2); }, true},
    // The same label blended a little lighter or darker at its sides.
    {"anti-aliased sides a little lighter",
     [] {
         return changed(sample_patch(), [](int, int, int& r, int& g, int& b) {
             if (r == kEdge) r = g = b = kEdge + kPatchChannelTolerance;
         });
     },
     true},
    // Half of the label's blended sides gone fully to the ink or the face: a stroke that moved
    // by a fraction of a pixel.
    {"anti-aliased sides of half the label shifted",
     [] {
         ScreenPatch p = sample_patch();
         const ScreenPatch before = p;
         for (int y = 0; y < 48; ++y)
             for (int x = 1; x < 24; ++x)
                 if (grey_at(before, x, y) == kEdge) {
                     const int v = grey_at(before, x - 1, y) == test::kInk ? test::kInk : kFace;
                     set_pixel(p, x, y, v, v, v);
                 }
         return p;
     },
     true},
    {"colours rounded by a 16-bit display",
     [] {
         return changed(sample_patch(), [](int, int, int& r, int& g, int& b) {
             r &= 0xF8;
             g &= 0xFC;
             b &= 0xF8;
         });
     },
     true},
    {"the caret and rounded colours together",
     [] {
         return changed(with_caret(2), [](int, int, int& r, int& g, int& b) {
             r &= 0xF8;
             g &= 0xFC;
             b &= 0xF8;
         });
     },
     true},
    {"the button in its hover colour",
     [] {
         return changed(sample_patch(), [](int, int, int& r, int& g, int& b) {
             if (r == kFace && g == kFace) r = 229, g = 241, b = 251;
         });
     },
     false},
    {"the button pressed",
     [] {
         return changed(sample_patch(), [](int, int, int& r, int& g, int& b) {
             if (r == kFace && g == kFace) r = 204, g = 228, b = 247;
         });
     },
     false},
    {"the dialog not there yet: the desktop behind it",
     [] {
         return changed(sample_patch(),
                        [](int, int, int& r, int& g, int& b) { r = 0, g = 99, b = 177; });
     },
     false},
    {"another label", [] { return sample_patch("Sair"); }, false},
    {"another label of the same length", [] { return sample_patch("Editar"); }, false},
    {"a caret three pixels wide", [] { return with_caret(3); }, false},
    {"another size",
     [] {
         ScreenPatch p = sample_patch();
         p.height = 47;
         p.rgb.resize(48 * 47 * 3);
         return p;
     },
     false},
};

void PrintTo(const MatchRow& row, std::ostream* os) {
    *os << row.name;
}

class PatchMatch : public testing::TestWithParam<MatchRow> {};

TEST_P(PatchMatch, SmallDifferencesMatchAndOtherScreensDoNot) {
    const ScreenPatch recorded = sample_patch();
    const ScreenPatch now = GetParam().now();
    if (now.rgb.size() == recorded.rgb.size())
        RecordProperty("differing", differing(recorded, now));
    EXPECT_EQ(patches_match(recorded, now), GetParam().matches)
        << (now.rgb.size() == recorded.rgb.size() ? differing(recorded, now) : -1)
        << " pixels differ";
    EXPECT_EQ(patches_match(now, recorded), GetParam().matches) << "either way round";
}

INSTANTIATE_TEST_SUITE_P(Cases, PatchMatch, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<MatchRow>& info) {
                             std::string name;
                             for (char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

TEST(PatchMatchBounds, PixelsThatDoNotFillThePatchNeverMatch) {
    ScreenPatch a = sample_patch();
    ScreenPatch b = a;
    b.rgb.pop_back();
    EXPECT_FALSE(patches_match(a, b));
    a.rgb.pop_back();
    EXPECT_FALSE(patches_match(a, b));
}

}  // namespace
}  // namespace vo
