#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// After GoogleTest: Xlib defines Bool.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/screen_probe.h"
#include "platform/x11/x11_connection.h"
#include "private_server.h"

namespace vo {

void PrintTo(const WindowPlace& w, std::ostream* out) {
    *out << '"' << w.title << "\" " << w.window_class << ' ' << w.x << ',' << w.y << ' ' << w.width
         << 'x' << w.height;
}

namespace platform::x11 {
namespace {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

const std::string kTitle = "Relatório — ação ✓ 日本";

// Windows made on the test's own connection to a private server.
class Scene {
public:
    explicit Scene(const std::string& name) : connection_(name), dpy_(connection_.get()) {}

    Display* display() const { return dpy_; }
    Window root() const { return DefaultRootWindow(dpy_); }

    // The pixel for a colour, and the colour the server actually shows for it.
    std::pair<unsigned long, Rgb> colour(Rgb want) {
        XColor c{};
        c.red = static_cast<unsigned short>(want.r * 257);
        c.green = static_cast<unsigned short>(want.g * 257);
        c.blue = static_cast<unsigned short>(want.b * 257);
        if (!XAllocColor(dpy_, DefaultColormap(dpy_, DefaultScreen(dpy_)), &c)) return {0, {}};
        return {c.pixel,
                {static_cast<std::uint8_t>(c.red >> 8), static_cast<std::uint8_t>(c.green >> 8),
                 static_cast<std::uint8_t>(c.blue >> 8)}};
    }

    // A window whose left half shows `left` and right half `right`, named as given.
    Window window(Window parent, int x, int y, int width, int height, Rgb left = {},
                  Rgb right = {}) {
        const Window w =
            XCreateSimpleWindow(dpy_, parent, x, y, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), 0, 0, colour(left).first);
        const Window half =
            XCreateSimpleWindow(dpy_, w, width / 2, 0, static_cast<unsigned>(width - width / 2),
                                static_cast<unsigned>(height), 0, 0, colour(right).first);
        XMapWindow(dpy_, half);
        return w;
    }

    void name(Window w, const std::string& utf8_title, const char* window_class) {
        XChangeProperty(dpy_, w, XInternAtom(dpy_, "_NET_WM_NAME", False),
                        XInternAtom(dpy_, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(utf8_title.data()),
                        static_cast<int>(utf8_title.size()));
        set_class(w, window_class);
    }

    void set_class(Window w, const char* window_class) {
        XClassHint hint{};
        std::string res_name = "vo-probe-test", res_class = window_class;
        hint.res_name = res_name.data();
        hint.res_class = res_class.data();
        XSetClassHint(dpy_, w, &hint);
    }

    void set_atom_property(Window w, const char* property, const char* value) {
        const Atom atom = XInternAtom(dpy_, value, False);
        XChangeProperty(dpy_, w, XInternAtom(dpy_, property, False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&atom), 1);
    }

    // What a window manager puts on the client it manages.
    void mark_managed(Window client) {
        const long state[2] = {NormalState, None};
        const Atom wm_state = XInternAtom(dpy_, "WM_STATE", False);
        XChangeProperty(dpy_, client, wm_state, wm_state, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(state), 2);
    }

    void show(Window w) {
        XMapWindow(dpy_, w);
        XSync(dpy_, False);
    }

private:
    X11Connection connection_;
    Display* dpy_;
};

std::vector<std::uint8_t> rows_of(Rgb left, Rgb right, int left_columns, int right_columns,
                                  int rows) {
    std::vector<std::uint8_t> out;
    for (int row = 0; row < rows; ++row) {
        for (int i = 0; i < left_columns; ++i) out.insert(out.end(), {left.r, left.g, left.b});
        for (int i = 0; i < right_columns; ++i) out.insert(out.end(), {right.r, right.g, right.b});
    }
    return out;
}

struct Depth {
    const char* name;
    const char* screen;
    Rgb left, right;
    bool readable;
};

void PrintTo(const Depth& d, std::ostream* out) {
    *out << d.name;
}

class ScreenGrab : public ::testing::TestWithParam<Depth> {};

// A 20x4 rectangle across the border of a window's two halves: ten columns of each colour,
// converted from whatever the visual's masks are.
TEST_P(ScreenGrab, GivesTheExactColoursAcrossABorder) {
    const Depth& d = GetParam();
    PrivateServer server("Xvfb", {"-screen", "0", d.screen});
    if (server.name().empty()) GTEST_SKIP() << "Xvfb could not be started";
    Scene scene(server.name());
    const auto [left_pixel, left] = scene.colour(d.left);
    const auto [right_pixel, right] = scene.colour(d.right);
    scene.show(scene.window(scene.root(), 100, 50, 200, 100, d.left, d.right));
    DisplayOverride use(server.name());
    auto probe = create_screen_probe();

    const auto patch = probe->grab(190, 80, 20, 4);
    if (!d.readable) {
        EXPECT_FALSE(patch.has_value());
        return;
    }
    ASSERT_TRUE(patch.has_value());
    EXPECT_EQ(patch->width, 20);
    EXPECT_EQ(patch->height, 4);
    EXPECT_EQ(patch->rgb, rows_of(left, right, 10, 10, 4));
    // Each visual shows the colours chosen for it exactly.
    EXPECT_EQ(rows_of(left, right, 1, 1, 1), rows_of(d.left, d.right, 1, 1, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Visuals, ScreenGrab,
    ::testing::Values(Depth{"Depth24", "640x480x24", {0x12, 0x34, 0x56}, {0xfe, 0x80, 0x01}, true},
                      Depth{"Depth30", "640x480x30", {0x12, 0x34, 0x56}, {0xfe, 0x80, 0x01}, true},
                      Depth{"Depth16", "640x480x16", {0xff, 0x00, 0x00}, {0x00, 0x00, 0xff}, true},
                      Depth{"Depth8", "640x480x8", {0xff, 0x00, 0x00}, {0x00, 0x00, 0xff}, false}),
    [](const auto& info) { return std::string(info.param.name); });

class ScreenProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (server_.name().empty()) GTEST_SKIP() << "Xvfb could not be started";
        scene_.emplace(server_.name());
        use_.emplace(server_.name());
        probe_ = create_screen_probe();
    }

    PrivateServer server_{"Xvfb", {"-screen", "0", "640x480x24"}};
    std::optional<Scene> scene_;
    std::optional<DisplayOverride> use_;
    std::unique_ptr<ScreenProbe> probe_;
};

TEST_F(ScreenProbeTest, ARectangleOffTheScreenGivesNothing) {
    struct Row {
        int x, y, width, height;
        bool inside;
    };
    const std::vector<Row> rows{{0, 0, 640, 480, true},    {592, 432, 48, 48, true},
                                {600, 10, 48, 48, false},  {-1, 10, 48, 48, false},
                                {10, -24, 48, 48, false},  {10, 440, 48, 48, false},
                                {700, 700, 48, 48, false}, {10, 10, 0, 0, false}};
    for (const Row& r : rows)
        EXPECT_EQ(probe_->grab(r.x, r.y, r.width, r.height).has_value(), r.inside)
            << r.x << "," << r.y << " " << r.width << "x" << r.height;
    // The connection survived every refusal.
    EXPECT_TRUE(probe_->grab(0, 0, 1, 1).has_value());
}

TEST_F(ScreenProbeTest, TellsWhereThePointerIs) {
    XWarpPointer(scene_->display(), None, scene_->root(), 0, 0, 0, 0, 123, 45);
    XSync(scene_->display(), False);
    EXPECT_EQ(probe_->pointer(), std::make_pair(123, 45));
}

TEST_F(ScreenProbeTest, NamesTheTopLevelClientAtAPoint) {
    Scene& s = *scene_;
    // Bottom to top: a desktop over the lower part of the screen, a plain client, a client in a
    // window manager's frame, an old client named in Latin-1 only, and an input-only window
    // over everything that must not count.
    const Window desktop = s.window(s.root(), 0, 300, 640, 180);
    s.name(desktop, "Área de trabalho", "Desktop");
    s.set_atom_property(desktop, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DESKTOP");
    s.show(desktop);
    const Window plain = s.window(s.root(), 100, 50, 200, 100, {200, 0, 0}, {0, 200, 0});
    s.name(plain, kTitle, "VoProbe");
    s.show(plain);
    const Window frame = s.window(s.root(), 350, 40, 220, 150);
    const Window framed = s.window(frame, 10, 30, 200, 110);
    s.name(framed, "Framed", "VoFramed");
    s.mark_managed(framed);
    XMapWindow(s.display(), framed);
    s.show(frame);
    const Window latin1 = s.window(s.root(), 20, 200, 100, 60);
    XStoreName(s.display(), latin1, "Relat\xf3rio");  // WM_NAME is Latin-1 STRING
    s.set_class(latin1, "VoOld");
    s.show(latin1);
    XSetWindowAttributes input_only{};
    const Window cover = XCreateWindow(s.display(), s.root(), 0, 0, 640, 480, 0, 0, InputOnly,
                                       CopyFromParent, 0, &input_only);
    s.show(cover);

    struct Row {
        int x, y;
        std::optional<WindowPlace> expected;
    };
    const std::vector<Row> rows{
        {150, 80, WindowPlace{kTitle, "VoProbe", 100, 50, 200, 100}},
        {299, 149, WindowPlace{kTitle, "VoProbe", 100, 50, 200, 100}},
        // On the frame's title bar: the client it holds, at its place on the screen.
        {355, 45, WindowPlace{"Framed", "VoFramed", 360, 70, 200, 110}},
        {30, 210, WindowPlace{"Relatório", "VoOld", 20, 200, 100, 60}},
        {300, 150, std::nullopt},  // the bare root
        {400, 400, std::nullopt},  // the desktop
        {-5, 10, std::nullopt},
    };
    for (const Row& r : rows)
        EXPECT_EQ(probe_->window_at(r.x, r.y), r.expected) << r.x << "," << r.y;
}

TEST_F(ScreenProbeTest, ListsTheShownWindowsTopmostFirst) {
    Scene& s = *scene_;
    const Window first = s.window(s.root(), 10, 10, 100, 100);
    s.name(first, kTitle, "First");
    s.show(first);
    const Window second = s.window(s.root(), 50, 50, 100, 100);
    s.name(second, "Segunda", "Second");
    s.show(second);
    const Window hidden = s.window(s.root(), 0, 0, 30, 30);
    s.name(hidden, "Oculta", "Hidden");
    XSync(s.display(), False);

    auto classes = [&] {
        std::vector<std::string> out;
        for (const WindowPlace& w : probe_->windows()) out.push_back(w.window_class);
        return out;
    };
    EXPECT_EQ(classes(), (std::vector<std::string>{"Second", "First"}));
    XRaiseWindow(s.display(), first);
    XSync(s.display(), False);
    EXPECT_EQ(classes(), (std::vector<std::string>{"First", "Second"}));
    ASSERT_FALSE(probe_->windows().empty());
    EXPECT_EQ(probe_->windows().front(), (WindowPlace{kTitle, "First", 10, 10, 100, 100}));
}

// Xephyr puts its screens side by side; with +xinerama they are two monitors of one root, the
// second shorter than the first, which leaves a gap below it that no monitor shows.
TEST(ScreenProbeMonitors, TheGapBetweenMonitorsGivesNothing) {
    PrivateServer server("Xephyr", {"+xinerama", "-screen", "640x480", "-screen", "640x240"});
    if (server.name().empty()) {
        if (std::system("command -v Xephyr >/dev/null") != 0) GTEST_SKIP() << "no Xephyr";
        FAIL() << "Xephyr did not start";
    }
    DisplayOverride use(server.name());
    X11Connection test;
    ASSERT_EQ(DisplayWidth(test.get(), DefaultScreen(test.get())), 1280);
    ASSERT_EQ(DisplayHeight(test.get(), DefaultScreen(test.get())), 480);
    auto probe = create_screen_probe();
    EXPECT_TRUE(probe->grab(100, 400, 48, 48).has_value());
    EXPECT_TRUE(probe->grab(620, 100, 48, 48).has_value());  // across the seam
    EXPECT_TRUE(probe->grab(1232, 192, 48, 48).has_value());
    EXPECT_FALSE(probe->grab(1000, 400, 48, 48).has_value());  // in the gap
    EXPECT_FALSE(probe->grab(1000, 220, 48, 48).has_value());  // reaching into it
}

}  // namespace
}  // namespace platform::x11
}  // namespace vo
