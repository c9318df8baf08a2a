#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "model/screen_patch.h"
#include "platform/screen_probe.h"

namespace vo::testing {

using Colour = std::array<std::uint8_t, 3>;

// A desktop drawn from flat rectangles, for probes that look at it: top-level windows of one
// colour, each with an optional control of another colour at a place of its own.
class FakeScreen {
public:
    struct Window {
        WindowPlace place;
        Colour colour{200, 200, 200};
        // The control, relative to the window.
        int cx = 0, cy = 0, cw = 0, ch = 0;
        Colour control{0, 120, 215};
    };

    FakeScreen(int width = 1280, int height = 800) : width_(width), height_(height) {}

    // A screen of another size from now on.
    void set_size(int width, int height);
    // Topmost first. Any thread.
    void set_windows(std::vector<Window> windows);
    std::vector<Window> windows() const;

    // What the screen shows there; nothing outside it.
    std::optional<ScreenPatch> grab(int x, int y, int width, int height) const;
    std::optional<WindowPlace> window_at(int x, int y) const;
    // A probe on this screen; counts what it is asked.
    std::unique_ptr<platform::ScreenProbe> probe();

    std::atomic<int> probes_made{0};
    std::atomic<int> grabs{0};
    std::optional<std::pair<int, int>> pointer;

private:
    Colour colour_at(int x, int y) const;
    int width_, height_;
    mutable std::mutex mutex_;
    std::vector<Window> windows_;
};

}  // namespace vo::testing
