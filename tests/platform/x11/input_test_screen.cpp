#include "input_test_screen.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace vo::platform {
namespace {

// The server has handled the change once XSync returns; its notice to the other clients may
// still be on the way.
void settle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace

InputTestScreen::InputTestScreen() {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) throw std::runtime_error("no X display for the input tests");
    width_ = DisplayWidth(display_, DefaultScreen(display_));
    height_ = DisplayHeight(display_, DefaultScreen(display_));
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = KeyPressMask;
    attributes.do_not_propagate_mask =
        KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    window_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0,
                            static_cast<unsigned>(width_), static_cast<unsigned>(height_), 0,
                            CopyFromParent, InputOutput, CopyFromParent,
                            CWOverrideRedirect | CWEventMask | CWDontPropagate, &attributes);
    XMapRaised(display_, window_);
    XSync(display_, False);
    XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
}

InputTestScreen::~InputTestScreen() {
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}

int InputTestScreen::presses_delivered(unsigned keycode) {
    XSync(display_, False);
    int count = 0;
    XEvent event;
    while (XCheckWindowEvent(display_, window_, KeyPressMask, &event))
        if (event.type == KeyPress && event.xkey.keycode == keycode) ++count;
    return count;
}

bool InputTestScreen::caps_lock_on() {
    XkbStateRec state{};
    XkbGetState(display_, XkbUseCoreKbd, &state);
    return (state.locked_mods & LockMask) != 0;
}

unsigned InputTestScreen::caps_lock_keycode() {
    return XKeysymToKeycode(display_, XK_Caps_Lock);
}

void InputTestScreen::lock_group(unsigned group) {
    XkbLockGroup(display_, XkbUseCoreKbd, group);
    XSync(display_, False);
    settle();
}

void InputTestScreen::set_caps_lock(bool on) {
    XkbLockModifiers(display_, XkbUseCoreKbd, LockMask, on ? LockMask : 0);
    XSync(display_, False);
    settle();
}

std::vector<unsigned long> InputTestScreen::keymap() {
    int min_code = 0, max_code = 0, per = 0;
    XDisplayKeycodes(display_, &min_code, &max_code);
    KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(min_code),
                                      max_code - min_code + 1, &per);
    std::vector<unsigned long> rows(map, map + (max_code - min_code + 1) * per);
    XFree(map);
    return rows;
}

}  // namespace vo::platform
