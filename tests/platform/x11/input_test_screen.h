#pragma once

#include <vector>

struct _XDisplay;

namespace vo::platform {

// A borderless window over the whole screen that takes the focus and swallows the test's
// clicks and keys, so a window manager's root menu or another program never acts on them.
// It also counts the key presses the server delivers to it.
class InputTestScreen {
public:
    InputTestScreen();
    InputTestScreen(const InputTestScreen&) = delete;
    InputTestScreen& operator=(const InputTestScreen&) = delete;
    ~InputTestScreen();

    int width() const { return width_; }
    int height() const { return height_; }
    _XDisplay* display() const { return display_; }

    // Key presses of `keycode` delivered to the window so far.
    int presses_delivered(unsigned keycode);
    bool caps_lock_on();
    unsigned caps_lock_keycode();
    // Locks the keyboard to a layout group (0 the first), as another client; returns once
    // the change had time to reach the other clients.
    void lock_group(unsigned group);
    // Sets Caps Lock as another client (no key event), likewise.
    void set_caps_lock(bool on);
    std::vector<unsigned long> keymap();

private:
    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<unsigned> presses_;
};

}  // namespace vo::platform
