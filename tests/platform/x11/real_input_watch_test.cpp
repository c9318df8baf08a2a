#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// After GoogleTest: Xlib defines Bool.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include "platform/input_synthesizer.h"
#include "platform/real_input_watch.h"
#include "platform/x11/x11_connection.h"
#include "private_server.h"
#include "real_input_log.h"

namespace vo::platform::x11 {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

using InputLog = vo::testing::RealInputLog;

// A nested Xephyr shown in a window of the test's display. Input the test synthesises on the
// outer display over that window reaches the inner server through Xephyr's own devices, as a
// person's input would; XTest input on the inner server stays synthesised.
class RealInputWatchTest : public ::testing::Test {
protected:
    static constexpr int kLeft = 300, kTop = 200, kWidth = 640, kHeight = 480;

    void SetUp() override {
        outer_ = std::make_unique<X11Connection>();
        Display* dpy = outer_->get();
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        host_ = XCreateWindow(dpy, DefaultRootWindow(dpy), kLeft, kTop, kWidth, kHeight, 0,
                              CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect,
                              &attributes);
        XMapRaised(dpy, host_);
        XSync(dpy, False);
        outer_synth_ = create_input_synthesizer();

        inner_ = std::make_unique<PrivateServer>(
            "Xephyr",
            std::vector<std::string>{"-parent", std::to_string(host_), "-screen",
                                     std::to_string(kWidth) + "x" + std::to_string(kHeight)});
        if (inner_->name().empty()) {
            if (std::system("command -v Xephyr >/dev/null") != 0) GTEST_SKIP() << "no Xephyr";
            FAIL() << "Xephyr did not start";
        }
        // Keys typed on the outer display go to Xephyr.
        XSetInputFocus(dpy, host_, RevertToParent, CurrentTime);
        XSync(dpy, False);
        on_inner_ = std::make_unique<DisplayOverride>(inner_->name());
        inner_synth_ = create_input_synthesizer();
        watch_ = create_real_input_watch(log_.callback());
        watch_->start();
    }

    void TearDown() override {
        if (watch_) watch_->stop();
        inner_synth_.reset();
        on_inner_.reset();
        if (inner_) inner_->kill_now();
        if (outer_) {
            XDestroyWindow(outer_->get(), host_);
            XSync(outer_->get(), False);
        }
    }

    // A person's click at (x, y) of the inner screen.
    void real_click(int x, int y) {
        outer_synth_->move_pointer(kLeft + x, kTop + y);
        outer_synth_->button("left", true);
        outer_synth_->button("left", false);
    }

    // Puts the pointer over the inner screen by hand, so that keys typed go there too.
    void point_at(int x, int y) {
        outer_synth_->move_pointer(kLeft + x, kTop + y);
        const std::string line = "motion " + std::to_string(x) + " " + std::to_string(y);
        ASSERT_TRUE(log_.wait_for(line)) << line;
        log_.clear();
    }

    // Input is delivered in order: once a real key typed now is in, and a little more time
    // for a pointer report, any synthesised input before it would be too.
    void expect_only_the_real_key() {
        real_key(Key::character("z"));
        ASSERT_TRUE(log_.wait_for("key z"));
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(log_.lines(), Lines{"key z"});
    }

    void real_key(const Key& key) {
        outer_synth_->key(key, true);
        outer_synth_->key(key, false);
    }

    InputLog log_;
    std::unique_ptr<X11Connection> outer_;
    unsigned long host_ = 0;
    std::unique_ptr<InputSynthesizer> outer_synth_;
    std::unique_ptr<PrivateServer> inner_;
    std::unique_ptr<DisplayOverride> on_inner_;
    std::unique_ptr<InputSynthesizer> inner_synth_;
    std::unique_ptr<RealInputWatch> watch_;
};

TEST_F(RealInputWatchTest, ReportsInputFromARealDevice) {
    point_at(100, 80);

    real_click(120, 90);
    outer_synth_->scroll(0, 1);  // the wheel is buttons 4 to 7
    real_key(Key::character("b"));
    real_key(Key::special(SpecialKey::F9));
    ASSERT_TRUE(log_.wait_for("key Key.f9"));
    Lines presses;
    for (const std::string& line : log_.lines())
        if (line.rfind("motion", 0) != 0) presses.push_back(line);
    EXPECT_EQ(presses, (Lines{"button 120 90", "button 120 90", "key b", "key Key.f9"}));
}

TEST_F(RealInputWatchTest, LeavesSynthesisedInputOut) {
    point_at(50, 60);
    inner_synth_->move_pointer(10, 10);
    inner_synth_->move_pointer(400, 300);
    inner_synth_->button("left", true);
    inner_synth_->button("left", false);
    inner_synth_->scroll(0, -1);
    inner_synth_->key(Key::character("a"), true);
    inner_synth_->key(Key::character("a"), false);
    expect_only_the_real_key();
}

TEST_F(RealInputWatchTest, LeavesOutTheXTestDevicesOfAMasterAddedLater) {
    point_at(50, 60);
    X11Connection other(inner_->name());
    Display* dpy = other.get();
    XIAddMasterInfo add{XIAddMaster, const_cast<char*>("second"), True, True};
    XIChangeHierarchy(dpy, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&add), 1);
    XSync(dpy, False);
    int second = -1, count = 0;
    XIDeviceInfo* devices = XIQueryDevice(dpy, XIAllMasterDevices, &count);
    for (int i = 0; i < count; ++i)
        if (devices[i].use == XIMasterPointer && std::string(devices[i].name) == "second pointer")
            second = devices[i].deviceid;
    XIFreeDeviceInfo(devices);
    ASSERT_GE(second, 0);

    // This connection's XTest input now goes through the new master's own XTEST devices.
    XISetClientPointer(dpy, None, second);
    XTestFakeMotionEvent(dpy, 0, 200, 200, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);
    expect_only_the_real_key();

    XIRemoveMasterInfo remove{XIRemoveMaster, second, XIFloating, 0, 0};
    XIChangeHierarchy(dpy, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&remove), 1);
    XSync(dpy, False);
}

TEST_F(RealInputWatchTest, ReportsNothingOnceStopped) {
    InputLog still;
    auto other = create_real_input_watch(still.callback());
    other->start();
    watch_->stop();
    real_click(70, 80);
    ASSERT_TRUE(still.wait_for("button 70 80"));
    EXPECT_EQ(log_.lines(), Lines{});

    // And it starts again.
    watch_->start();
    real_key(Key::character("c"));
    ASSERT_TRUE(log_.wait_for("key c"));
    EXPECT_EQ(log_.lines(), Lines{"key c"});
    other->stop();
}

}  // namespace
}  // namespace vo::platform::x11
