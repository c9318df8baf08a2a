#include "platform/x11/x11_screen_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xinerama.h>

#include <bit>
#include <cstdint>
#include <deque>
#include <memory>

namespace vo::platform::x11 {
namespace {

// One colour channel of a TrueColor pixel, scaled to 8 bits.
class Channel {
public:
    explicit Channel(unsigned long mask)
        : shift_(mask ? std::countr_zero(mask) : 0),
          bits_(std::popcount(mask)),
          max_(mask >> shift_) {}

    bool usable() const { return bits_ > 0 && std::countr_one(max_) == bits_; }

    std::uint8_t operator()(unsigned long pixel) const {
        const unsigned long value = (pixel >> shift_) & max_;
        if (bits_ >= 8) return static_cast<std::uint8_t>(value >> (bits_ - 8));
        return static_cast<std::uint8_t>((value * 255 + max_ / 2) / max_);
    }

private:
    int shift_;
    int bits_;
    unsigned long max_;
};

struct ImageFree {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

struct XFreeDeleter {
    void operator()(void* data) const {
        if (data) XFree(data);
    }
};
template <typename T>
using XPtr = std::unique_ptr<T, XFreeDeleter>;

unsigned long read_pixel(const unsigned char* at, int bytes, bool msb_first) {
    unsigned long pixel = 0;
    for (int i = 0; i < bytes; ++i) {
        const int byte = msb_first ? i : bytes - 1 - i;
        pixel = (pixel << 8) | at[byte];
    }
    return pixel;
}

std::vector<Window> children_of(Display* dpy, Window window) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, window, &root, &parent, &children, &count)) return {};
    std::vector<Window> out(children, children + count);
    if (children) XFree(children);
    return out;
}

}  // namespace

X11ScreenProbe::X11ScreenProbe() : X11ScreenProbe(X11Connection::default_display_name()) {}

X11ScreenProbe::X11ScreenProbe(const std::string& display_name) : connection_(display_name) {
    Display* dpy = connection_.get();
    root_ = DefaultRootWindow(dpy);
    wm_state_ = XInternAtom(dpy, "WM_STATE", False);
    net_wm_name_ = XInternAtom(dpy, "_NET_WM_NAME", False);
    utf8_string_ = XInternAtom(dpy, "UTF8_STRING", False);
    window_type_ = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False);
    type_desktop_ = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
}

MonitorCover X11ScreenProbe::monitors() {
    Display* dpy = connection_.get();
    std::vector<MonitorCover::Rect> rects;
    int event_base = 0, error_base = 0;
    if (XineramaQueryExtension(dpy, &event_base, &error_base) && XineramaIsActive(dpy)) {
        int count = 0;
        XPtr<XineramaScreenInfo> screens(XineramaQueryScreens(dpy, &count));
        for (int i = 0; screens && i < count; ++i) {
            const XineramaScreenInfo& s = screens.get()[i];
            rects.push_back({s.x_org, s.y_org, s.width, s.height});
        }
    }
    // No monitors known: the screen is one.
    if (rects.empty())
        rects.push_back(
            {0, 0, DisplayWidth(dpy, DefaultScreen(dpy)), DisplayHeight(dpy, DefaultScreen(dpy))});
    return MonitorCover(std::move(rects));
}

std::optional<ScreenPatch> X11ScreenProbe::grab(int x, int y, int width, int height) {
    if (connection_.lost()) return std::nullopt;
    Display* dpy = connection_.get();
    const int screen = DefaultScreen(dpy);
    // XGetImage of anything beyond the root is a BadMatch: refuse before asking.
    const MonitorCover root({{0, 0, DisplayWidth(dpy, screen), DisplayHeight(dpy, screen)}});
    if (!root.covers({x, y, width, height}) || !monitors().covers({x, y, width, height}))
        return std::nullopt;

    const Visual* visual = DefaultVisual(dpy, screen);
    const Channel red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
    if (visual->c_class != TrueColor || !red.usable() || !green.usable() || !blue.usable())
        return std::nullopt;

    std::unique_ptr<XImage, ImageFree> image(
        XGetImage(dpy, root_, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                  AllPlanes, ZPixmap));
    if (!image) return std::nullopt;
    const int bytes = image->bits_per_pixel / 8;
    if (image->bits_per_pixel % 8 != 0 || bytes < 1 || bytes > 4) return std::nullopt;
    const bool msb_first = image->byte_order == MSBFirst;

    ScreenPatch patch;
    patch.width = width;
    patch.height = height;
    patch.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    std::uint8_t* out = patch.rgb.data();
    for (int row = 0; row < height; ++row) {
        const auto* at = reinterpret_cast<const unsigned char*>(image->data) +
                         static_cast<std::ptrdiff_t>(row) * image->bytes_per_line;
        for (int column = 0; column < width; ++column, at += bytes) {
            const unsigned long pixel = read_pixel(at, bytes, msb_first);
            *out++ = red(pixel);
            *out++ = green(pixel);
            *out++ = blue(pixel);
        }
    }
    return patch;
}

std::optional<std::pair<int, int>> X11ScreenProbe::pointer() {
    if (connection_.lost()) return std::nullopt;
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
    unsigned mask = 0;
    // False: the pointer is on another screen of the server.
    if (!XQueryPointer(connection_.get(), root_, &root, &child, &root_x, &root_y, &win_x, &win_y,
                       &mask))
        return std::nullopt;
    return std::make_pair(root_x, root_y);
}

std::vector<X11ScreenProbe::TopLevel> X11ScreenProbe::top_levels() {
    Display* dpy = connection_.get();
    std::vector<TopLevel> out;
    const std::vector<Window> children = children_of(dpy, root_);
    // XQueryTree lists them bottom to top.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(dpy, *it, &attributes)) continue;  // gone meanwhile
        if (attributes.map_state != IsViewable || attributes.c_class == InputOnly) continue;
        const int border = 2 * attributes.border_width;
        out.push_back({*it, attributes.x, attributes.y, attributes.width + border,
                       attributes.height + border});
    }
    return out;
}

unsigned long X11ScreenProbe::client_of(unsigned long frame) {
    Display* dpy = connection_.get();
    auto has_state = [&](Window w) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const int status = XGetWindowProperty(dpy, w, wm_state_, 0, 0, False, AnyPropertyType,
                                              &type, &format, &count, &after, &data);
        if (data) XFree(data);
        return status == Success && type != None;
    };
    // The window manager's frame holds the client somewhere below it, most often right there.
    std::deque<Window> pending{frame};
    while (!pending.empty()) {
        const Window w = pending.front();
        pending.pop_front();
        if (has_state(w)) return w;
        for (Window child : children_of(dpy, w)) pending.push_back(child);
    }
    // Without a window manager nobody sets WM_STATE: the root's child is the client.
    return frame;
}

bool X11ScreenProbe::is_desktop(unsigned long client) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(connection_.get(), client, window_type_, 0, 16, False,
                                          XA_ATOM, &type, &format, &count, &after, &data);
    XPtr<unsigned char> owned(data);
    if (status != Success || type != XA_ATOM || format != 32) return false;
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i)
        if (atoms[i] == type_desktop_) return true;
    return false;
}

std::string X11ScreenProbe::title_of(unsigned long client) {
    Display* dpy = connection_.get();
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, client, net_wm_name_, 0, 1 << 16, False, utf8_string_, &type,
                           &format, &count, &after, &data) == Success) {
        XPtr<unsigned char> owned(data);
        if (type == utf8_string_ && format == 8 && data)
            return std::string(reinterpret_cast<const char*>(data), count);
    }
    // An older client names its window in WM_NAME, in Latin-1 or compound text.
    XTextProperty name{};
    if (!XGetWMName(dpy, client, &name)) return {};
    XPtr<unsigned char> owned(name.value);
    if (name.encoding == utf8_string_ && name.format == 8 && name.value)
        return std::string(reinterpret_cast<const char*>(name.value), name.nitems);
    char** list = nullptr;
    int pieces = 0;
    std::string title;
    if (Xutf8TextPropertyToTextList(dpy, &name, &list, &pieces) >= Success && list) {
        for (int i = 0; i < pieces; ++i) title += list[i];
        XFreeStringList(list);
    }
    return title;
}

std::string X11ScreenProbe::class_of(unsigned long client) {
    XClassHint hint{};
    if (!XGetClassHint(connection_.get(), client, &hint)) return {};
    std::string name = hint.res_class ? hint.res_class : "";
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return name;
}

std::optional<WindowPlace> X11ScreenProbe::place_of(unsigned long client) {
    Display* dpy = connection_.get();
    Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(dpy, client, &root, &x, &y, &width, &height, &border, &depth))
        return std::nullopt;
    if (!XTranslateCoordinates(dpy, client, root_, 0, 0, &x, &y, &child)) return std::nullopt;
    WindowPlace place;
    place.title = title_of(client);
    place.window_class = class_of(client);
    place.x = x;
    place.y = y;
    place.width = static_cast<int>(width);
    place.height = static_cast<int>(height);
    return place;
}

std::optional<WindowPlace> X11ScreenProbe::window_at(int x, int y) {
    if (connection_.lost()) return std::nullopt;
    for (const TopLevel& top : top_levels()) {
        if (x < top.x || y < top.y || x >= top.x + top.width || y >= top.y + top.height) continue;
        const unsigned long client = client_of(top.frame);
        if (is_desktop(client)) return std::nullopt;
        return place_of(client);
    }
    return std::nullopt;
}

std::vector<WindowPlace> X11ScreenProbe::windows() {
    std::vector<WindowPlace> out;
    if (connection_.lost()) return out;
    for (const TopLevel& top : top_levels()) {
        const unsigned long client = client_of(top.frame);
        if (is_desktop(client)) continue;
        if (auto place = place_of(client)) out.push_back(std::move(*place));
    }
    return out;
}

}  // namespace vo::platform::x11
