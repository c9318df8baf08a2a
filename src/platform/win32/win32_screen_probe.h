#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/screen_probe.h"
#include "platform/win32/windows_api.h"

namespace vo::platform::win32 {

// Reads the screen through GDI (a BitBlt from the screen into a DIB section) and the
// top-level windows through user32, in the virtual desktop's physical pixels.
class Win32ScreenProbe final : public ScreenProbe {
public:
    Win32ScreenProbe();

    std::optional<ScreenPatch> grab(int x, int y, int width, int height) override;
    std::optional<std::pair<int, int>> pointer() override;
    std::optional<WindowPlace> window_at(int x, int y) override;
    std::vector<WindowPlace> windows() override;

private:
    static WindowPlace place_of(HWND window);
    // The desktop's own windows, which show where no program's window does.
    static bool is_desktop(HWND window);
};

}  // namespace vo::platform::win32
