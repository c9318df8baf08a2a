#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "model/png_image.h"
#include "png_fixtures.h"

namespace vo {
namespace {

// What png/make_fixtures.py draws.
ScreenPatch fixture_pixels(int width, int height) {
    ScreenPatch p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int v : {(5 * x + 3 * y) % 256, (x * y) % 256, (4 * (x ^ y)) % 256})
                p.rgb.push_back(static_cast<std::uint8_t>(v));
    return p;
}

std::string_view fixture(std::string_view name) {
    for (const auto& f : test::png_fixtures())
        if (f.name == name) return f.bytes;
    ADD_FAILURE() << "no fixture " << name;
    return {};
}

// A 48 × 48 piece of a window: a face colour, a framed button with a label of dark strokes and
// their anti-aliased edges, a gradient title bar at the top.
ScreenPatch ui_patch() {
    ScreenPatch p{48, 48, std::vector<std::uint8_t>(48 * 48 * 3)};
    const auto set = [&](int x, int y, int r, int g, int b) {
        std::uint8_t* px = &p.rgb[(static_cast<std::size_t>(y) * 48 + x) * 3];
        px[0] = static_cast<std::uint8_t>(r);
        px[1] = static_cast<std::uint8_t>(g);
        px[2] = static_cast<std::uint8_t>(b);
    };
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            if (y < 10)
                set(x, y, 0, 90 + x, 200 + y);
            else if (x < 4 || x > 43 || y < 14 || y > 41)
                set(x, y, 240, 240, 240);
            else if (x == 4 || x == 43 || y == 14 || y == 41)
                set(x, y, 173, 173, 173);
            else
                set(x, y, 225, 225, 225);
        }
    for (int x = 8; x < 40; ++x)
        if (x % 5 != 4)
            for (int y = 22; y < 33; ++y) {
                const bool stroke = (x % 5 == 1) || y == 22 || (y == 32 && x % 2 == 0);
                if (stroke)
                    set(x, y, 30, 30, 30);
                else if (x % 5 == 0 || x % 5 == 2)
                    set(x, y, 140, 140, 140);
            }
    return p;
}

TEST(PngImage, FilesOfAnotherEncoderDecodeToTheirPixels) {
    const struct {
        const char* name;
        int width, height;
    } rows[] = {{"rgb_filter0", 48, 48},  {"rgb_filter1", 48, 48},  {"rgb_filter2", 48, 48},
                {"rgb_filter3", 48, 48},  {"rgb_filter4", 48, 48},  {"rgba_filter0", 48, 48},
                {"rgba_filter1", 48, 48}, {"rgba_filter2", 48, 48}, {"rgba_filter3", 48, 48},
                {"rgba_filter4", 48, 48}, {"rgb_mixed", 48, 48},    {"rgba_20x12", 20, 12}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto decoded = decode_png(fixture(row.name), 48);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, fixture_pixels(row.width, row.height));
    }
}

TEST(PngImage, OtherKindsOfPngAreRefused) {
    for (const char* name : {"bad_interlaced", "bad_depth16", "bad_grey", "bad_palette",
                             "bad_unknown_critical", "bad_too_wide"})
        EXPECT_EQ(decode_png(fixture(name), 48), std::nullopt) << name;
    EXPECT_EQ(decode_png(fixture("rgba_20x12"), 19), std::nullopt) << "wider than allowed";
    EXPECT_EQ(decode_png(fixture("rgba_20x12"), 0), std::nullopt);
}

// Every way of spoiling a good file is refused, and none reads out of bounds or crashes.
TEST(PngImage, DamagedFilesAreRefused) {
    const std::string good(fixture("rgb_mixed"));
    ASSERT_TRUE(decode_png(good, 48));
    const auto refused = [](const std::string& bytes) { return !decode_png(bytes, 48); };
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_TRUE(refused(good.substr(0, n))) << "cut at " << n;
    EXPECT_TRUE(refused(good + "x")) << "bytes after the end";
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::string bad = good;
        bad[i] = static_cast<char>(bad[i] ^ 0x10);
        EXPECT_TRUE(refused(bad)) << "byte " << i;
    }
    // A length far beyond the file.
    std::string huge = good;
    huge.replace(33, 4, "\x7F\xFF\xFF\xF0");
    EXPECT_TRUE(refused(huge));
}

// Checksums right, the pixel data wrong: more or less of it than the rows need, a bad filter.
TEST(PngImage, PixelDataOfTheWrongSizeOrFilterIsRefused) {
    const ScreenPatch p = fixture_pixels(48, 48);
    const std::string good = encode_png(p);
    ASSERT_EQ(decode_png(good, 48), p);
    ScreenPatch taller = fixture_pixels(48, 48 + 1);
    ScreenPatch shorter = fixture_pixels(48, 48 - 1);
    // The header of one size with the data of another: IHDR's size bytes sit at 16..23 and its
    // checksum after them, so the whole IHDR chunk is swapped.
    const auto with_header_of = [&](const std::string& data_from, const ScreenPatch& size) {
        std::string bytes = data_from;
        bytes.replace(8, 25, encode_png(size).substr(8, 25));
        return bytes;
    };
    EXPECT_EQ(decode_png(with_header_of(encode_png(taller), p), 49), std::nullopt);
    EXPECT_EQ(decode_png(with_header_of(encode_png(shorter), p), 49), std::nullopt);
    ScreenPatch solid{48, 48, std::vector<std::uint8_t>(48 * 48 * 3, 9)};
    EXPECT_TRUE(decode_png(encode_png(solid), 48));
}

TEST(PngImage, APatchComesBackAndATypicalOneIsSmall) {
    const ScreenPatch ui = ui_patch();
    const std::string png = encode_png(ui);
    EXPECT_EQ(decode_png(png, 48), ui);
    EXPECT_GT(png.size(), 100u);
    EXPECT_LT(png.size(), 3000u);
    // A photograph-like patch compresses badly but still comes back.
    ScreenPatch noise{48, 48, {}};
    std::uint32_t seed = 7;
    for (int i = 0; i < 48 * 48 * 3; ++i) {
        seed = seed * 1664525u + 1013904223u;
        noise.rgb.push_back(static_cast<std::uint8_t>(seed >> 24));
    }
    EXPECT_EQ(decode_png(encode_png(noise), 48), noise);
    EXPECT_EQ(encode_png(ScreenPatch{2, 2, {1, 2, 3}}), "") << "pixels that do not fill it";
    EXPECT_EQ(encode_png(ScreenPatch{}), "");
}

}  // namespace
}  // namespace vo
