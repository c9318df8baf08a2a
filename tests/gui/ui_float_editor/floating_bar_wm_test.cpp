#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <memory>

#include "recording_prompts.h"
#include "ui/event_dialog.h"
#include "ui/floating_bar.h"

// Last: Xlib defines macros such as KeyPress.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

// Under a real window manager: minimising the main window must leave the bar on screen.
namespace vo::ui {
namespace {

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};

class FloatingBarWm : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
        dpy.reset(XOpenDisplay(nullptr));
        ASSERT_NE(dpy, nullptr);
        if (!window_manager_running()) GTEST_SKIP() << "needs a window manager (openbox)";
    }

    bool window_manager_running() {
        const Atom check = XInternAtom(dpy.get(), "_NET_SUPPORTING_WM_CHECK", True);
        if (check == None) return false;
        return !long_property(DefaultRootWindow(dpy.get()), check, XA_WINDOW).empty();
    }

    std::vector<long> long_property(Window w, Atom prop, Atom type) {
        Atom actual = None;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<long> out;
        if (XGetWindowProperty(dpy.get(), w, prop, 0, 64, False, type, &actual, &format, &n, &after,
                               &data) == Success &&
            data) {
            if (format == 32) {
                auto* v = reinterpret_cast<long*>(data);
                out.assign(v, v + n);
            }
            XFree(data);
        }
        return out;
    }

    bool viewable(QWidget* w) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(dpy.get(), static_cast<Window>(w->winId()), &a)) return false;
        return a.map_state == IsViewable;
    }

    bool has_state(QWidget* w, const char* state) {
        const Atom net_state = XInternAtom(dpy.get(), "_NET_WM_STATE", False);
        const Atom wanted = XInternAtom(dpy.get(), state, False);
        for (long a : long_property(static_cast<Window>(w->winId()), net_state, XA_ATOM))
            if (static_cast<Atom>(a) == wanted) return true;
        return false;
    }

    Window transient_for(QWidget* w) {
        Window for_window = None;
        if (!XGetTransientForHint(dpy.get(), static_cast<Window>(w->winId()), &for_window))
            return None;
        return for_window;
    }
    bool transient(QWidget* w) { return transient_for(w) != None; }

    // Waits (loosely) until `done` holds, syncing with the server between looks.
    template <class F>
    bool eventually(F done) {
        for (int i = 0; i < 250; ++i) {
            QTest::qWait(20);
            XSync(dpy.get(), False);
            if (done()) return true;
        }
        return false;
    }

    std::unique_ptr<Display, DisplayCloser> dpy;
};

TEST_F(FloatingBarWm, BarStaysVisibleWhileTheMainWindowIsMinimised) {
    auto main = std::make_unique<QWidget>();
    main->resize(400, 300);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));

    auto* bar = new FloatingBar(FloatingBar::Mode::Record, "medium", std::nullopt, main.get());
    bar->show();
    ASSERT_TRUE(eventually([&] { return viewable(bar); }));
    EXPECT_FALSE(transient(bar));
    EXPECT_TRUE(eventually([&] { return has_state(bar, "_NET_WM_STATE_ABOVE"); }))
        << "always on top through the window manager";

    // A window that Qt marks transient for the main one (a tool window here; any owned window
    // on Windows) goes with it: this shows that the check below can fail.
    auto* owned = new QWidget(main.get(), Qt::Tool | Qt::FramelessWindowHint);
    owned->resize(80, 30);
    owned->show();
    ASSERT_TRUE(eventually([&] { return viewable(owned); }));
    EXPECT_TRUE(transient(owned));

    main->showMinimized();
    ASSERT_TRUE(eventually([&] { return !viewable(main.get()); }))
        << "the main window is minimised";
    EXPECT_TRUE(eventually([&] { return !viewable(owned); }))
        << "the window manager hides transient windows with their owner";
    // Give the window manager time to act on the bar too, then look.
    QTest::qWait(300);
    XSync(dpy.get(), False);
    EXPECT_TRUE(viewable(bar));
    EXPECT_FALSE(bar->isMinimized());

    QPointer<FloatingBar> alive(bar);
    main.reset();
    EXPECT_TRUE(alive.isNull()) << "the bar goes with its owner";
}

TEST_F(FloatingBarWm, EditorIsAModalTopmostWindowOfTheMainWindow) {
    QWidget main;
    main.resize(400, 300);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    test::RecordingPrompts prompts;
    EventDialog dialog(
        &main, std::nullopt, [](MacroEvent) { return true; }, prompts);
    dialog.show();
    ASSERT_TRUE(eventually([&] { return viewable(&dialog); }));
    EXPECT_EQ(transient_for(&dialog), static_cast<Window>(main.winId()));
    EXPECT_TRUE(eventually([&] { return has_state(&dialog, "_NET_WM_STATE_ABOVE"); }));
    EXPECT_TRUE(has_state(&dialog, "_NET_WM_STATE_MODAL"));
    EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
}

}  // namespace
}  // namespace vo::ui
