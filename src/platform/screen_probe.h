#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "model/screen_patch.h"

namespace vo::platform {

// Looks at what the screen shows: pixels, the pointer, the top-level windows. One probe is used
// by one thread at a time; each thread that looks makes its own.
class ScreenProbe {
public:
    ScreenProbe() = default;
    ScreenProbe(const ScreenProbe&) = delete;
    ScreenProbe& operator=(const ScreenProbe&) = delete;
    virtual ~ScreenProbe() = default;

    // The pixels of the rectangle (virtual-desktop coordinates, as input uses), or nothing when
    // any part of it lies outside every monitor or the system refuses.
    virtual std::optional<ScreenPatch> grab(int x, int y, int width, int height) = 0;
    // Where the pointer is now; nothing when the system cannot say.
    virtual std::optional<std::pair<int, int>> pointer() = 0;
    // The top-level window that shows at that point; nothing over the desktop or no window.
    virtual std::optional<WindowPlace> window_at(int x, int y) = 0;
    // Every visible top-level window, the topmost first.
    virtual std::vector<WindowPlace> windows() = 0;
};

// The back end this build was made with; throws PlatformError when the screen cannot be read.
std::unique_ptr<ScreenProbe> create_screen_probe();

}  // namespace vo::platform
