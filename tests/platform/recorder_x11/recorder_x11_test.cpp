// A real recording on the X display: xdotool clicks, scrolls and types into a window of the
// test's own, a real Esc ends it, and the timeline must hold exactly that input, in order, with
// the time gaps the X server saw.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "input/action_words.h"
#include "input/hotkey_listener.h"
#include "input/recorder.h"
#include "probe_window.h"

namespace vo {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

struct Sent {
    SteadyClock::time_point before, after;
};

Sent xdotool(const std::string& args) {
    Sent s;
    s.before = SteadyClock::now();
    const int rc = std::system(("xdotool " + args).c_str());
    s.after = SteadyClock::now();
    EXPECT_EQ(rc, 0) << args;
    std::this_thread::sleep_for(120ms);
    return s;
}

std::string describe(const MacroEvent& e) {
    switch (e.type()) {
        case EventType::MouseClick:
            return "click " + *e.get_string("button") +
                   (*e.get_truth("pressed") ? " down " : " up ") + std::to_string(*e.get_int("x")) +
                   "," + std::to_string(*e.get_int("y"));
        case EventType::MouseScroll:
            return "scroll " + std::to_string(*e.get_int("dx")) + "," +
                   std::to_string(*e.get_int("dy"));
        case EventType::MouseMove:
            return "move";
        case EventType::KeyPress:
            return "press " + *e.get_string("key");
        case EventType::KeyRelease:
            return "release " + *e.get_string("key");
        case EventType::Other:
            break;
    }
    return e.type_name();
}

TEST(RecorderX11, RecordsExactlyTheInputSentWithItsTiming) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "no xdotool";
    testing::ProbeWindow probe;
    ASSERT_TRUE(probe.ok());
    xdotool("mousemove 200 150");  // inside the window, before the recording
    probe.drain();

    Timeline timeline;
    ActionQueue queue;
    BoolOption ignore_hotkeys(true);
    HotkeyListener hotkeys(queue, [] { return false; });
    hotkeys.start();
    Recorder recorder(timeline, queue, ignore_hotkeys);
    recorder.start(/*record_move=*/false, /*record_scroll=*/true);
    std::this_thread::sleep_for(200ms);

    // Which records each command yields.
    std::vector<std::pair<Sent, int>> sends;
    sends.push_back({xdotool("click 1"), 2});
    sends.push_back({xdotool("click 4"), 1});
    sends.push_back({xdotool("mousemove 210 160"), 0});  // moves are not recorded
    sends.push_back({xdotool("click 5"), 1});
    sends.push_back({xdotool("click 3"), 2});
    sends.push_back({xdotool("type hi"), 4});
    sends.push_back({xdotool("key Return"), 2});
    xdotool("key Escape");

    // Esc reaches both the hot-key listener and the recorder.
    int stops = 0;
    for (auto until = SteadyClock::now() + 3s; stops < 2 && SteadyClock::now() < until;) {
        if (auto w = queue.try_pop())
            stops += *w == action_text(ActionWord::Stop);
        else
            std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(stops, 2);
    const std::size_t count = recorder.stop();
    xdotool("click 1");  // after the stop: not recorded
    hotkeys.stop();

    const EventList records = timeline.copy_all();
    std::vector<std::string> got;
    for (const auto& e : records) got.push_back(describe(e));
    EXPECT_EQ(got,
              (std::vector<std::string>{"click left down 200,150", "click left up 200,150",
                                        "scroll 0,1", "scroll 0,-1", "click right down 210,160",
                                        "click right up 210,160", "press h", "release h", "press i",
                                        "release i", "press Key.enter", "release Key.enter"}));
    EXPECT_EQ(count, records.size());
    ASSERT_EQ(records.size(), 12u);

    // Each record lies within the run of the command that sent it.
    std::size_t r = 0;
    for (const auto& [sent, n] : sends) {
        for (int i = 0; i < n; ++i, ++r) {
            const double t = records[r].time();
            const double lo =
                std::chrono::duration<double>(sent.before - recorder.start_time()).count();
            const double hi =
                std::chrono::duration<double>(sent.after - recorder.start_time()).count();
            EXPECT_GE(t, lo - 0.005) << got[r];
            EXPECT_LE(t, hi + 0.005) << got[r];
        }
    }

    // The gaps between records match those the window saw (wheel releases are not recorded;
    // the Esc and the click after the stop come last).
    std::vector<unsigned long> seen_times;
    for (const auto& s : probe.drain())
        if (s.what != "button 4 up" && s.what != "button 5 up") seen_times.push_back(s.time);
    ASSERT_GE(seen_times.size(), records.size());
    for (std::size_t k = 1; k < records.size(); ++k) {
        const double recorded = records[k].time() - records[k - 1].time();
        const double sent = (static_cast<double>(seen_times[k]) - seen_times[k - 1]) / 1000.0;
        EXPECT_NEAR(recorded, sent, 0.005) << got[k];
    }
}

}  // namespace
}  // namespace vo
