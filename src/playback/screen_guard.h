#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "model/macro_event.h"
#include "platform/screen_probe.h"

namespace vo {

// What a replay checks at each press whose record kept the screen around it.
struct ScreenGuardOptions {
    bool wait_for_screen = false;  // the picture must match
    bool follow_window = false;    // press where the recorded window is now
    double limit = 10.0;           // seconds to wait for a match before pausing

    bool any() const { return wait_for_screen || follow_window; }
};

// Looks at the screen before a recorded press: is it as it was, and where has its window gone?
// The probe is made at the first look and kept for the rest of the replay.
class ScreenGuard {
public:
    using ProbeFactory = std::function<std::unique_ptr<platform::ScreenProbe>()>;
    // Where to press, and whether the screen there is as recorded.
    struct Look {
        int x = 0, y = 0;
        bool matches = false;
    };

    ScreenGuard() = default;
    ScreenGuard(const ScreenGuard&) = delete;
    ScreenGuard& operator=(const ScreenGuard&) = delete;
    ~ScreenGuard();

    // Without a factory, nothing is checked.
    void set_factory(ProbeFactory factory);

    // A button press that carries what these options check; nothing else is looked at.
    static bool applies(const MacroEvent& record, const ScreenGuardOptions& options);
    // One look at the screen for such a press. A picture or a window member that cannot be read
    // is no check at all; so is a screen the probe cannot look at.
    Look look(const MacroEvent& record, const ScreenGuardOptions& options);
    // Forgets the probe (the end of a replay).
    void reset();

private:
    platform::ScreenProbe* probe();

    ProbeFactory factory_;
    std::unique_ptr<platform::ScreenProbe> probe_;
    bool probe_failed_ = false;
};

}  // namespace vo
