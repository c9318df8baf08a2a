#include "fake_screen.h"

namespace vo::testing {

namespace {

bool inside(int x, int y, int left, int top, int width, int height) {
    return x >= left && y >= top && x < left + width && y < top + height;
}

class FakeProbe : public platform::ScreenProbe {
public:
    explicit FakeProbe(FakeScreen& screen) : screen_(screen) {}
    std::optional<ScreenPatch> grab(int x, int y, int width, int height) override {
        ++screen_.grabs;
        return screen_.grab(x, y, width, height);
    }
    std::optional<std::pair<int, int>> pointer() override { return screen_.pointer; }
    std::optional<WindowPlace> window_at(int x, int y) override { return screen_.window_at(x, y); }
    std::vector<WindowPlace> windows() override {
        std::vector<WindowPlace> out;
        for (const auto& w : screen_.windows()) out.push_back(w.place);
        return out;
    }

private:
    FakeScreen& screen_;
};

}  // namespace

void FakeScreen::set_size(int width, int height) {
    std::lock_guard lock(mutex_);
    width_ = width;
    height_ = height;
}

void FakeScreen::set_windows(std::vector<Window> windows) {
    std::lock_guard lock(mutex_);
    windows_ = std::move(windows);
}

std::vector<FakeScreen::Window> FakeScreen::windows() const {
    std::lock_guard lock(mutex_);
    return windows_;
}

Colour FakeScreen::colour_at(int x, int y) const {
    for (const Window& w : windows_) {
        const WindowPlace& p = w.place;
        if (!inside(x, y, p.x, p.y, p.width, p.height)) continue;
        if (inside(x - p.x, y - p.y, w.cx, w.cy, w.cw, w.ch)) return w.control;
        return w.colour;
    }
    return {40, 40, 48};
}

std::optional<ScreenPatch> FakeScreen::grab(int x, int y, int width, int height) const {
    std::lock_guard lock(mutex_);
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > width_ || y + height > height_)
        return std::nullopt;
    ScreenPatch patch{width, height, {}};
    patch.rgb.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            for (std::uint8_t c : colour_at(x + col, y + row)) patch.rgb.push_back(c);
    return patch;
}

std::optional<WindowPlace> FakeScreen::window_at(int x, int y) const {
    std::lock_guard lock(mutex_);
    for (const Window& w : windows_)
        if (inside(x, y, w.place.x, w.place.y, w.place.width, w.place.height)) return w.place;
    return std::nullopt;
}

std::unique_ptr<platform::ScreenProbe> FakeScreen::probe() {
    ++probes_made;
    return std::make_unique<FakeProbe>(*this);
}

}  // namespace vo::testing
