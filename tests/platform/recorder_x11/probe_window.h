#pragma once

#include <string>
#include <vector>

namespace vo::testing {

// A small window that takes the focus and notes the X server time of each input event it gets.
// Xlib stays out of this header: its macros clash with the engine's names.
class ProbeWindow {
public:
    ProbeWindow();
    ~ProbeWindow();
    ProbeWindow(const ProbeWindow&) = delete;
    ProbeWindow& operator=(const ProbeWindow&) = delete;
    bool ok() const { return display_ != nullptr; }

    struct Seen {
        std::string what;  // "button 1 down", "button 4 up", "key down", "key up"
        unsigned long time;
    };
    // Every input event that has reached the window since the last call.
    std::vector<Seen> drain();

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
};

}  // namespace vo::testing
