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

namespace vo::platform::x11 {
namespace {

using namespace std::chrono_literals;

// A nested Xephyr server on the test's display: unlike Xvfb, it places its screens side by
// side, so with +xinerama it is a two-head server.
class NestedServer {
public:
    explicit NestedServer(const std::vector<std::string>& layout) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 3);
            std::vector<std::string> args{"Xephyr",   "-displayfd", "3",
                                          "-noreset", "-nolisten",  "tcp"};
            args.insert(args.end(), layout.begin(), layout.end());
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            std::freopen("/dev/null", "w", stderr);
            execvp("Xephyr", argv.data());
            _exit(127);
        }
        close(fds[1]);
        char buffer[32] = {};
        const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
        close(fds[0]);
        if (n <= 0) return;
        const std::string name = ":" + std::string(buffer, buffer + n - (buffer[n - 1] == '\n'));
        for (int attempt = 0; attempt < 50 && name_.empty(); ++attempt) {
            try {
                X11Connection probe(name);
                name_ = name;
            } catch (const PlatformError&) {
                std::this_thread::sleep_for(100ms);
            }
        }
    }
    ~NestedServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

class DisplayOverride {
public:
    explicit DisplayOverride(const std::string& value) {
        if (const char* old = std::getenv("DISPLAY")) old_ = old;
        setenv("DISPLAY", value.c_str(), 1);
    }
    ~DisplayOverride() {
        if (old_)
            setenv("DISPLAY", old_->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

private:
    std::optional<std::string> old_;
};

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
    NestedServer server(GetParam().args);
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
