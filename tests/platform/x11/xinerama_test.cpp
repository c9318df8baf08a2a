#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// After GoogleTest: Xlib defines Bool.
#include <X11/Xlib.h>

#include "event_log.h"
#include "platform/input_listener.h"
#include "platform/input_synthesizer.h"
#include "platform/platform_error.h"
#include "platform/x11/x11_connection.h"
#include "private_server.h"

namespace vo::platform::x11 {
namespace {

using namespace std::chrono_literals;

struct Layout {
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.name;
}

class RootPositions : public ::testing::TestWithParam<Layout> {};

// Clicks on the right half of a 3840x1080 root window are recorded at their root positions,
// and a replay of those positions puts the pointer back there.
TEST_P(RootPositions, RecordedClicksAreAtTheRootPositions) {
    // Xephyr, unlike Xvfb, places its screens side by side: with +xinerama it has two heads.
    PrivateServer server("Xephyr", GetParam().args);
    if (server.name().empty()) {
        if (std::system("command -v Xephyr >/dev/null") != 0) GTEST_SKIP() << "no Xephyr";
        FAIL() << "Xephyr did not start";
    }
    DisplayOverride use(server.name());
    X11Connection test;
    Display* dpy = test.get();
    ASSERT_EQ(DisplayWidth(dpy, DefaultScreen(dpy)), 3840);

    const std::vector<std::pair<int, int>> points{{2500, 300}, {1920, 0}, {3839, 1079}};
    auto synth = create_input_synthesizer();
    EventLog log;
    ListenerCallbacks callbacks = log.callbacks();
    callbacks.on_move = nullptr;
    auto listener = create_input_listener(callbacks);
    listener->start();
    // Xephyr lets XTest move the pointer only within the head it is on: warp it over first.
    XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, points[0].first, points[0].second);
    XSync(dpy, False);
    std::vector<std::string> expected;
    for (const auto& [x, y] : points) {
        synth->move_pointer(x, y);
        synth->button("left", true);
        synth->button("left", false);
        const std::string at = " " + std::to_string(x) + " " + std::to_string(y);
        expected.push_back("click left down" + at);
        expected.push_back("click left up" + at);
    }
    EXPECT_EQ(log.wait_for(expected.size()), expected);
    listener->stop();

    for (const auto& [x, y] : points) {
        synth->move_pointer(x, y);
        Window root = 0, child = 0;
        int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
        unsigned mask = 0;
        XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &root_x, &root_y, &win_x, &win_y,
                      &mask);
        EXPECT_EQ(std::make_pair(root_x, root_y), std::make_pair(x, y));
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, RootPositions,
                         ::testing::Values(Layout{"XineramaTwoHeads",
                                                  {"+xinerama", "-screen", "1920x1080", "-origin",
                                                   "1920,0", "-screen", "1920x1080"}},
                                           Layout{"OneScreen", {"-screen", "3840x1080"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vo::platform::x11
