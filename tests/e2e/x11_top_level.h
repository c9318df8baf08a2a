#pragma once
// What the end-to-end tests' own X windows share: the geometry they are given and the window
// the window manager must put exactly there.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

namespace vo::e2e {

// "WxH+X+Y", all four given.
inline bool parse_geometry(const char* text, int& x, int& y, unsigned& w, unsigned& h) {
    const int flags = XParseGeometry(text, &x, &y, &w, &h);
    return (flags & (WidthValue | HeightValue | XValue | YValue)) ==
           (WidthValue | HeightValue | XValue | YValue);
}

// A top-level window the window manager puts exactly at the given place, with a fixed size, a
// UTF-8 title and a class, that takes the focus and is asked (not forced) to close.
inline Window make_top_level(Display* dpy, const std::string& title, int x, int y, unsigned w,
                             unsigned h, unsigned long background, long event_mask,
                             const char* res_name, const char* res_class, Atom wm_delete) {
    XSetWindowAttributes attrs{};
    attrs.background_pixel = background;
    attrs.event_mask = event_mask;
    Window win = XCreateWindow(dpy, DefaultRootWindow(dpy), x, y, w, h, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attrs);
    XStoreName(dpy, win, title.c_str());
    XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_NAME", False),
                    XInternAtom(dpy, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    XClassHint class_hint{const_cast<char*>(res_name), const_cast<char*>(res_class)};
    XSetClassHint(dpy, win, &class_hint);
    XSizeHints size_hints{};
    size_hints.flags = USPosition | USSize | PMinSize | PMaxSize;
    size_hints.x = x;
    size_hints.y = y;
    size_hints.min_width = size_hints.max_width = static_cast<int>(w);
    size_hints.min_height = size_hints.max_height = static_cast<int>(h);
    XSetWMNormalHints(dpy, win, &size_hints);
    XWMHints wm_hints{};
    wm_hints.flags = InputHint | StateHint;
    wm_hints.input = True;
    wm_hints.initial_state = NormalState;
    XSetWMHints(dpy, win, &wm_hints);
    XSetWMProtocols(dpy, win, &wm_delete, 1);
    return win;
}

}  // namespace vo::e2e
