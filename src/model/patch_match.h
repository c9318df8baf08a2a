#pragma once

#include "model/screen_patch.h"

namespace vo {

// How far one channel of a pixel may be from the recording's and still count as the same: a
// sixteenth of the range, enough for colours rounded by a 16-bit display or blended a little
// lighter, not enough for a button's hover or pressed colour (22 to 26 away from its face).
inline constexpr int kPatchChannelTolerance = 16;

// How many pixels in each this many may differ beyond the tolerance (1 in 20: 115 of a 48 × 48
// patch): a text caret two pixels wide over the whole patch is 96, a label whose strokes moved by
// part of a pixel about as many; another label or colour of a button, or a dialog that is not
// there yet, differ in well over 150.
inline constexpr int kPatchDifferingShare = 20;

// Whether the screen now shows what was recorded: the same size, and few enough pixels that
// differ by more than the tolerance in some channel.
bool patches_match(const ScreenPatch& recorded, const ScreenPatch& now);

}  // namespace vo
