#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/screen_patch.h"

namespace vo {

// A patch as a PNG: 8-bit RGB, not interlaced, one IDAT chunk, each row with the filter that
// suits it best. Empty for a patch whose size does not match its pixels.
std::string encode_png(const ScreenPatch& patch);

// The pixels of a PNG that is 8-bit RGB or RGBA (the alpha is dropped: the screen has none), not
// interlaced, with neither side above max_side. Nothing for anything else, and for a damaged
// file: a wrong signature, chunk length or checksum, a missing or unknown critical chunk, pixel
// data too short or too long.
std::optional<ScreenPatch> decode_png(std::string_view bytes, int max_side);

}  // namespace vo
