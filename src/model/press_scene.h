#pragma once

#include <cstddef>
#include <optional>

#include "model/macro_event.h"
#include "model/screen_patch.h"

namespace vo {

// The longest "screen" text read: far beyond a 48 × 48 PNG from any encoder (uncompressed RGBA
// with metadata is under 16 KB), so a huge value is dropped without being decoded.
inline constexpr std::size_t kMaxScreenText = 256 * 1024;

// The picture a click record kept of the screen around the press: a kPressPatchSize square.
// Nothing when the record has none, or its "screen" is not base64 of such a PNG.
std::optional<ScreenPatch> recorded_screen(const MacroEvent& event);

// The window a click record went to. Nothing when the record has none, or its "window" is not an
// object with text "title" and "class" and integer "x", "y", "width", "height" (the last two
// above zero).
std::optional<WindowPlace> recorded_window(const MacroEvent& event);

// The click with its "screen" and "window" (either may be null: left out), after its other
// members in that order; members of those names it had already are replaced. Any other record
// comes back as it is.
MacroEvent with_scene(const MacroEvent& click, const ScreenPatch* screen,
                      const WindowPlace* window);

}  // namespace vo
