#include "playback/screen_guard.h"

#include "model/patch_match.h"
#include "model/press_scene.h"

namespace vo {

namespace {

// Of the windows with the recorded title and class, the one at the recorded place if it is
// still there, else the topmost.
std::optional<WindowPlace> find_window(const std::vector<WindowPlace>& windows,
                                       const WindowPlace& recorded) {
    std::optional<WindowPlace> found;
    for (const WindowPlace& w : windows) {
        if (w.title != recorded.title || w.window_class != recorded.window_class) continue;
        if (w.x == recorded.x && w.y == recorded.y) return w;
        if (!found) found = w;
    }
    return found;
}

}  // namespace

void ScreenGuard::set_factory(ProbeFactory factory) {
    factory_ = std::move(factory);
    reset();
}

ScreenGuard::~ScreenGuard() = default;

bool ScreenGuard::applies(const MacroEvent& record, const ScreenGuardOptions& options) {
    if (record.type() != EventType::MouseClick || !options.any()) return false;
    if (record.get_truth(members::kPressed.name) != true) return false;
    return (options.wait_for_screen && record.has(members::kScreen.name)) ||
           (options.follow_window && record.has(members::kWindow.name));
}

platform::ScreenProbe* ScreenGuard::probe() {
    if (!probe_ && !probe_failed_ && factory_) {
        try {
            probe_ = factory_();
        } catch (...) {
        }
        probe_failed_ = !probe_;
    }
    return probe_.get();
}

void ScreenGuard::reset() {
    probe_.reset();
    probe_failed_ = false;
}

ScreenGuard::Look ScreenGuard::look(const MacroEvent& record, const ScreenGuardOptions& options) {
    Look look;
    look.x = static_cast<int>(record.get_int(members::kX.name).value_or(0));
    look.y = static_cast<int>(record.get_int(members::kY.name).value_or(0));
    look.matches = true;
    platform::ScreenProbe* screen = probe();
    if (!screen) return look;
    try {
        if (options.follow_window) {
            if (const auto recorded = recorded_window(record)) {
                const auto now = find_window(screen->windows(), *recorded);
                if (!now) {
                    look.matches = false;
                    return look;
                }
                look.x += now->x - recorded->x;
                look.y += now->y - recorded->y;
            }
        }
        if (options.wait_for_screen) {
            if (const auto picture = recorded_screen(record)) {
                const int half = picture->width / 2;
                const auto shown =
                    screen->grab(look.x - half, look.y - half, picture->width, picture->height);
                look.matches = shown && patches_match(*picture, *shown);
            }
        }
    } catch (...) {
        // A probe that fails mid-replay checks nothing more.
        probe_.reset();
        probe_failed_ = true;
        look.matches = true;
    }
    return look;
}

}  // namespace vo
