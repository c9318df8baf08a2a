#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "document/macro_document.h"
#include "fake_input.h"
#include "input/action_pump.h"
#include "input/hotkey_listener.h"
#include "input/recorder.h"
#include "platform/platform_error.h"

namespace vo {
namespace {

using namespace std::chrono_literals;
using testing::Clock;

class RecorderTest : public ::testing::Test {
protected:
    // The document empties the timeline for each recording, as in the program.
    MacroDocument document;
    Timeline& timeline = document.timeline();
    ActionQueue queue;
    BoolOption ignore_hotkeys{true};
    testing::FakeListenerHub hub;
    Recorder recorder{timeline, queue, ignore_hotkeys, hub.factory()};

    void start(bool record_move, bool record_scroll) {
        if (!recorder.is_recording()) document.finish_recording();
        document.start_recording([&] { recorder.start(record_move, record_scroll); });
    }

    // The listeners of the latest recording.
    testing::FakeListener& mouse() { return *hub.listener(hub.made() - 2); }
    testing::FakeListener& keyboard() { return *hub.listener(hub.made() - 1); }
    Clock::time_point at(double seconds) {
        return recorder.start_time() +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }
    std::vector<std::string> records() {
        std::vector<std::string> out;
        for (const auto& e : timeline.copy_all()) out.push_back(e.to_json().dump());
        return out;
    }
    std::vector<std::string> words() {
        std::vector<std::string> out;
        while (auto w = queue.try_pop()) out.push_back(*w);
        return out;
    }
};

TEST_F(RecorderTest, ListenersFollowTheOptionsAndEachRecordingGetsFreshOnes) {
    struct Row {
        bool move, scroll;
    };
    for (Row row : {Row{false, false}, Row{true, false}, Row{false, true}, Row{true, true}}) {
        SCOPED_TRACE(std::to_string(row.move) + std::to_string(row.scroll));
        const std::size_t before = hub.made();
        start(row.move, row.scroll);
        ASSERT_EQ(hub.made(), before + 2);
        EXPECT_TRUE(recorder.is_recording());
        EXPECT_TRUE(mouse().running());
        EXPECT_TRUE(mouse().wants_click());
        EXPECT_EQ(mouse().wants_move(), row.move);
        EXPECT_EQ(mouse().wants_scroll(), row.scroll);
        EXPECT_FALSE(mouse().wants_keys());
        EXPECT_TRUE(keyboard().running());
        EXPECT_TRUE(keyboard().callbacks().on_key_release);
        EXPECT_FALSE(keyboard().wants_click());

        start(true, true);  // already recording: nothing new
        EXPECT_EQ(hub.made(), before + 2);
        recorder.stop();
        EXPECT_FALSE(hub.any_running());
    }
}

TEST_F(RecorderTest, RecordsEachKindWithRoundedTimesInMemberOrder) {
    timeline.append(MacroEvent::move(9.0, 1, 1));  // the previous macro is replaced
    start(true, true);
    mouse().emit_click(10, 20, "left", true, at(0.123456));
    mouse().emit_click(10, 20, "right", false, at(0.2));
    mouse().emit_scroll(30, 40, 0, -1, at(1.00004));
    mouse().emit_move(50, 60, at(1.5));
    keyboard().emit_key_press(Key::character("ç"), at(2.25));
    keyboard().emit_key_release(Key::special(SpecialKey::Shift), at(2.5));
    keyboard().emit_key_press(Key::code(135, CodePlatform::X11), at(3.0));
    // Stamped just before the start: counts as at the start, not a negative time.
    mouse().emit_click(1, 2, "x1", true, recorder.start_time() - 5ms);
    EXPECT_EQ(recorder.stop(), 8u);
    EXPECT_EQ(
        records(),
        (std::vector<std::string>{
            R"({"type":"mouse_click","time":0.1235,"x":10,"y":20,"button":"left","pressed":true})",
            R"({"type":"mouse_click","time":0.2,"x":10,"y":20,"button":"right","pressed":false})",
            R"({"type":"mouse_scroll","time":1.0,"x":30,"y":40,"dx":0,"dy":-1})",
            R"({"type":"mouse_move","time":1.5,"x":50,"y":60})",
            R"({"type":"key_press","time":2.25,"key":"ç"})",
            R"({"type":"key_release","time":2.5,"key":"Key.shift"})",
            R"({"type":"key_press","time":3.0,"key":"<x11:135>"})",
            R"({"type":"mouse_click","time":0.0,"x":1,"y":2,"button":"x1","pressed":true})",
        }));
}

TEST_F(RecorderTest, MovesTenMillisecondsApartAreThinnedToAboutOnePer33ms) {
    start(true, false);
    // The first move of a recording always passes, however soon after the start.
    for (int k = 0; k < 100; ++k) mouse().emit_move(k, k, at(0.001 + 0.010 * k));
    recorder.stop();
    const EventList kept = timeline.copy_all();
    ASSERT_EQ(kept.size(), 25u);  // k = 0, 4, 8, ... 96
    EXPECT_EQ(kept.front().get_int("x"), 0);
    for (std::size_t i = 1; i < kept.size(); ++i) {
        const double gap = kept[i].time() - kept[i - 1].time();
        EXPECT_GE(gap, 0.033 - 1e-9);
        EXPECT_LE(gap, 0.0401);
    }

    // Exactly 33 ms later is far enough; 32.9 ms is not. Thinning restarts with each recording.
    start(true, false);
    mouse().emit_move(1, 1, at(0.5));
    mouse().emit_move(2, 2, at(0.5329));
    mouse().emit_move(3, 3, at(0.533));
    recorder.stop();
    ASSERT_EQ(timeline.size(), 2u);
    EXPECT_EQ(timeline.at(1)->get_int("x"), 3);
}

TEST_F(RecorderTest, HotkeysAreLeftOutOnlyWhenIgnoringThemAndEscAlwaysQueuesStop) {
    struct Row {
        bool ignore;
        std::vector<std::string> keys;
    };
    const Row rows[] = {
        {true, {"+a", "-a"}},
        {false, {"-Key.f8", "+a", "-a", "+Key.f9", "-Key.f9", "+Key.esc", "-Key.esc"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ignore);
        ignore_hotkeys.set(row.ignore);
        start(false, false);
        auto& kb = keyboard();
        kb.emit_key_release(Key::special(SpecialKey::F8), at(0.01));  // the key that started it
        kb.emit_key_press(Key::character("a"), at(0.1));
        kb.emit_key_release(Key::character("a"), at(0.2));
        kb.emit_key_press(Key::special(SpecialKey::F9), at(0.3));
        kb.emit_key_release(Key::special(SpecialKey::F9), at(0.4));
        kb.emit_key_press(Key::special(SpecialKey::Esc), at(0.5));
        kb.emit_key_release(Key::special(SpecialKey::Esc), at(0.6));
        recorder.stop();
        std::vector<std::string> keys;
        for (const auto& e : timeline.copy_all())
            keys.push_back((e.type() == EventType::KeyPress ? "+" : "-") + *e.get_string("key"));
        EXPECT_EQ(keys, row.keys);
        // Only Esc queues a word here; F9's "play" comes from the hot-key listener.
        EXPECT_EQ(words(), std::vector<std::string>{"stop"});
    }
}

TEST_F(RecorderTest, IgnoreHotkeysIsReadAtEachEvent) {
    start(false, false);
    keyboard().emit_key_press(Key::special(SpecialKey::F10), at(0.1));
    ignore_hotkeys.set(false);
    keyboard().emit_key_release(Key::special(SpecialKey::F10), at(0.2));
    recorder.stop();
    ASSERT_EQ(timeline.size(), 1u);
    EXPECT_EQ(timeline.at(0)->type(), EventType::KeyRelease);
}

TEST_F(RecorderTest, StopEndsListeningEvenWhenAListenerFailsToStop) {
    hub.fail_stop_of(0);  // the mouse listener
    start(true, true);
    mouse().emit_click(1, 1, "left", true, at(0.1));
    EXPECT_EQ(recorder.stop(), 1u);
    EXPECT_FALSE(recorder.is_recording());
    EXPECT_FALSE(keyboard().running());
    EXPECT_FALSE(mouse().emit_click(1, 1, "left", false, at(0.2)));
    // Callbacks still in flight after the stop append nothing.
    recorder._on_click({1, 1, "left", false, at(0.3)});
    recorder._on_key_press({Key::special(SpecialKey::Esc), at(0.3)});
    EXPECT_EQ(timeline.size(), 1u);
    EXPECT_TRUE(words().empty());
    EXPECT_EQ(recorder.stop(), 1u);  // not recording: only the count
}

TEST_F(RecorderTest, AnEmptyRecordingLeavesAnEmptyTimeline) {
    timeline.append(MacroEvent::move(1.0, 1, 1));
    start(false, true);
    EXPECT_EQ(recorder.stop(), 0u);
    EXPECT_EQ(timeline.size(), 0u);
}

TEST_F(RecorderTest, AListenerThatCannotStartUndoesTheStart) {
    timeline.append(MacroEvent::move(1.0, 7, 7));
    for (std::size_t failing : {0u, 1u}) {  // mouse, then keyboard
        SCOPED_TRACE(failing);
        const std::size_t base = hub.made();
        hub.fail_start_of(base + failing);
        EXPECT_THROW(start(true, true), platform::PlatformError);
        EXPECT_FALSE(recorder.is_recording());
        EXPECT_FALSE(hub.any_running());
        // The mouse listener is started first: when it fails the keyboard is never started.
        EXPECT_EQ(hub.listener(base)->started_once(), failing == 1);
        EXPECT_FALSE(hub.listener(base + 1)->started_once());
        ASSERT_EQ(timeline.size(), 1u);
        EXPECT_EQ(timeline.at(0)->get_int("x"), 7);
    }
    start(false, false);  // and a later start works
    EXPECT_TRUE(recorder.is_recording());
    recorder.stop();
}

TEST_F(RecorderTest, NothingLandsAfterTheStopWhileSeveralThreadsAppend) {
    start(true, true);
    std::atomic<bool> go{true};
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            while (go.load()) {
                const auto now = Clock::now();
                if (t % 2)
                    recorder._on_click({t, t, "left", true, now});
                else
                    recorder._on_key_press({Key::character("k"), now});
                calls.fetch_add(1);
            }
        });
    }
    while (timeline.size() < 1000) std::this_thread::yield();
    const std::size_t count = recorder.stop();
    const int calls_at_stop = calls.load();
    while (calls.load() < calls_at_stop + 2000) std::this_thread::yield();
    go.store(false);
    for (auto& th : threads) th.join();
    EXPECT_EQ(timeline.size(), count);
}

// The hot-key listener and the recorder both see Esc: "stop" arrives twice and the second one
// finds nothing to stop. F9 during the recording queues "play".
TEST_F(RecorderTest, EscDuringARecordingQueuesStopTwice) {
    HotkeyListener hotkeys(
        queue, [] { return false; }, hub.factory());
    hotkeys.start();
    auto& hk = *hub.listener(0);
    start(false, false);
    const auto esc = Key::special(SpecialKey::Esc);
    hk.emit_key_press(esc, at(0.5));
    keyboard().emit_key_press(esc, at(0.5));
    int stops = 0;
    ActionPump pump(queue, {.stop = [&] {
                        if (recorder.is_recording()) {
                            recorder.stop();
                            ++stops;
                        }
                    }});
    EXPECT_TRUE(pump.run_once());
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(recorder.is_recording());

    start(false, false);
    hk.emit_key_press(Key::special(SpecialKey::F9), at(0.1));
    keyboard().emit_key_press(Key::special(SpecialKey::F9), at(0.1));
    EXPECT_EQ(words(), std::vector<std::string>{"play"});
    recorder.stop();
}

// A hot-key press reaches both the hot-key listener and the recording's keyboard listener, in
// either order. Here the UI thread is always quicker than the other listener: a queued word is
// carried out before the listener that queued it goes on, so a word queued before the key's
// record is in loses that record every time.
enum class FirstToSee { RecordingListener, HotkeyListener };

class StoppingKey : public ::testing::TestWithParam<std::tuple<SpecialKey, FirstToSee>> {
protected:
    Timeline timeline;
    BoolOption ignore_hotkeys{false};
    testing::FakeListenerHub hub;
    std::atomic<int> stops{0};
    ActionQueue queue{[this] { run_pump_elsewhere(); }};
    Recorder recorder{timeline, queue, ignore_hotkeys, hub.factory()};
    ActionPump pump{
        queue,
        {.toggle_record = [this] { stop_recording(); }, .stop = [this] { stop_recording(); }}};
    // Wired as the main window wires it.
    HotkeyListener hotkeys{queue, [] { return false; }, hub.factory(),
                           [this](const platform::KeyEvent& event, std::string_view) {
                               recorder._on_hotkey_press(event);
                           }};
    std::vector<std::future<void>> runs;

    void stop_recording() {
        if (!recorder.is_recording()) return;
        recorder.stop();
        ++stops;
    }
    // On the queuing listener's thread: returns once the run has ended or has at least ended
    // the recording (whose stop then waits for this listener's callback to return).
    void run_pump_elsewhere() {
        for (auto& run : runs) run.wait();
        runs.push_back(std::async(std::launch::async, [this] { pump.run_once(); }));
        while (runs.back().wait_for(1ms) != std::future_status::ready && recorder.is_recording()) {
        }
    }
};

TEST_P(StoppingKey, ItsPressIsInTheRecordingBeforeTheRecordingStops) {
    const auto [special, first] = GetParam();
    hotkeys.start();
    recorder.start(false, false);
    ASSERT_EQ(hub.made(), 3u);
    testing::FakeListener& hk = *hub.listener(0);
    testing::FakeListener& kb = *hub.listener(2);
    const Key key = Key::special(special);
    const auto when = recorder.start_time() + 500ms;
    if (first == FirstToSee::HotkeyListener) {
        hk.emit_key_press(key, when);
        kb.emit_key_press(key, when);
    } else {
        kb.emit_key_press(key, when);
        hk.emit_key_press(key, when);
    }
    for (auto& run : runs) run.wait();
    EXPECT_FALSE(recorder.is_recording());
    EXPECT_EQ(stops.load(), 1);
    ASSERT_EQ(timeline.size(), 1u);  // once, though both listeners saw it
    const MacroEvent record = *timeline.at(0);
    EXPECT_EQ(record.type(), EventType::KeyPress);
    EXPECT_EQ(record.get_string("key"), _key_to_str(key));
    EXPECT_EQ(record.time(), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Keys, StoppingKey,
                         ::testing::Combine(::testing::Values(SpecialKey::Esc, SpecialKey::F10,
                                                              SpecialKey::F8),
                                            ::testing::Values(FirstToSee::RecordingListener,
                                                              FirstToSee::HotkeyListener)),
                         [](const auto& info) {
                             const SpecialKey key = std::get<0>(info.param);
                             const std::string name = key == SpecialKey::Esc   ? "Esc"
                                                      : key == SpecialKey::F10 ? "F10"
                                                                               : "F8";
                             return name + (std::get<1>(info.param) == FirstToSee::HotkeyListener
                                                ? "_HotkeyListenerFirst"
                                                : "_RecordingListenerFirst");
                         });

}  // namespace
}  // namespace vo
