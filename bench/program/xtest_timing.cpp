// The outside half of bench/program/replay_timing.py.
//
//   vo_xtest_timing window LOG          a window that logs every key event it receives, one line
//                                       each: "press|release KEYSYM SERVER_MS STEADY_NS"; prints
//                                       "ready WINDOW_ID" once mapped. It reads its connection
//                                       awake, so each event is stamped on the steady clock
//                                       within microseconds of the server sending it (the
//                                       server's own times have 1 ms resolution). Give it a core
//                                       of its own.
//   vo_xtest_timing send SCRIPT         sends key events through XTest, one line of SCRIPT each:
//                                       "SECONDS KEYSYM_NAME press|release", each at its time
//                                       after the start, sleeping to absolute deadlines: the
//                                       limit a replay that does not make up lateness can reach.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <sys/prctl.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t stop_requested = 0;

long long steady_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

int run_window(const char* log_path) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    std::FILE* log = std::fopen(log_path, "w");
    if (!log) {
        std::perror(log_path);
        return 1;
    }
    const int screen = DefaultScreen(dpy);
    Window w = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 200, 200, 400, 300, 0,
                                   BlackPixel(dpy, screen), WhitePixel(dpy, screen));
    XStoreName(dpy, w, "vo-xtest-timing");
    XSelectInput(dpy, w, KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask);
    XMapWindow(dpy, w);
    for (;;) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == MapNotify) break;
    }
    std::printf("ready %lu\n", w);
    std::fflush(stdout);
    std::signal(SIGTERM, [](int) { stop_requested = 1; });
    std::signal(SIGINT, [](int) { stop_requested = 1; });
    while (!stop_requested) {
        // Awake on purpose: a sleeping reader would add its own wake-up delay to every stamp.
        if (XEventsQueued(dpy, QueuedAfterReading) == 0) continue;
        const long long now = steady_ns();
        while (XPending(dpy) > 0) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == KeyPress || ev.type == KeyRelease) {
                const char* name = XKeysymToString(XLookupKeysym(&ev.xkey, 0));
                std::fprintf(log, "%s %s %lu %lld\n", ev.type == KeyPress ? "press" : "release",
                             name ? name : "?", ev.xkey.time, now);
                std::fflush(log);
            } else if (ev.type == FocusIn || ev.type == FocusOut) {
                std::fprintf(log, "%s - 0 %lld\n", ev.type == FocusIn ? "focus_in" : "focus_out",
                             now);
                std::fflush(log);
            }
        }
    }
    std::fclose(log);
    XCloseDisplay(dpy);
    return 0;
}

struct Step {
    double seconds;
    unsigned keycode;
    bool press;
};

int run_send(const char* script_path) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    std::ifstream in(script_path);
    std::vector<Step> steps;
    double t = 0;
    std::string name, what;
    while (in >> t >> name >> what) {
        const KeySym sym = XStringToKeysym(name.c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
        if (code == 0) {
            std::fprintf(stderr, "no key for %s\n", name.c_str());
            return 1;
        }
        steps.push_back({t, code, what == "press"});
    }
    prctl(PR_SET_TIMERSLACK, 1, 0, 0, 0);
    const long long start = steady_ns();
    for (const Step& s : steps) {
        const long long due = start + static_cast<long long>(s.seconds * 1e9);
        timespec ts{static_cast<time_t>(due / 1000000000LL), static_cast<long>(due % 1000000000LL)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
        }
        XTestFakeKeyEvent(dpy, s.keycode, s.press ? True : False, CurrentTime);
        XFlush(dpy);
    }
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "window") == 0) return run_window(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "send") == 0) return run_send(argv[2]);
    std::fprintf(stderr, "usage: %s window LOG | send SCRIPT\n", argv[0]);
    return 2;
}
