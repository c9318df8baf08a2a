#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fake_input.h"
#include "playback/player.h"
#include "playback/steady_playback_clock.h"
#include "playback/virtual_clock.h"

namespace vo {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

// What the player reported, with the virtual time of each report.
class RecordingObserver : public PlaybackObserver {
public:
    explicit RecordingObserver(VirtualClock& clock) : clock_(clock) {}
    Player* player = nullptr;

    struct Report {
        std::string text;
        double time;
    };
    void on_pass_started(std::int64_t pass, const std::string& label) override {
        add("pass " + std::to_string(pass) + " " + label + " count " +
            std::to_string(player->loop_count()) + "/" + player->loops_total());
    }
    void on_record_replayed(std::size_t replayed, std::size_t total,
                            const std::string& label) override {
        add("record " + std::to_string(replayed) + "/" + std::to_string(total) + " " + label);
    }
    void on_finished() override {
        add(std::string("finished") + (player->is_playing() ? " still playing" : "") + " count " +
            std::to_string(player->loop_count()));
    }
    std::vector<Report> reports() {
        std::lock_guard lock(mutex_);
        return reports_;
    }
    Texts texts() {
        Texts out;
        for (const auto& r : reports()) out.push_back(r.text);
        return out;
    }
    double time_of(const std::string& text) {
        for (const auto& r : reports())
            if (r.text == text) return r.time;
        ADD_FAILURE() << "no report " << text;
        return -1;
    }

private:
    void add(std::string text) {
        std::lock_guard lock(mutex_);
        reports_.push_back({std::move(text), clock_.elapsed()});
    }
    VirtualClock& clock_;
    std::mutex mutex_;
    std::vector<Report> reports_;
};

class PlayerTest : public ::testing::Test {
protected:
    PlayerTest() { observer.player = &player; }

    Timeline timeline;
    VirtualClock clock;
    testing::FakeSynthesizer synth{[this] { return clock.now(); }};
    RecordingObserver observer{clock};
    Player player{timeline, synth, observer, clock};

    void play(std::int64_t loops, bool infinite, double speed, double pause) {
        ASSERT_TRUE(player.start({loops, infinite, speed, pause, {}, false}));
        player.join();
        EXPECT_FALSE(player.is_playing());
    }
    // Virtual times of the synthesiser's moves, and their x.
    std::vector<double> move_times() {
        std::vector<double> out;
        for (const auto& c : synth.calls())
            if (c.kind == testing::SynthCall::Kind::Move)
                out.push_back(VirtualClock::seconds_since_origin(c.when));
        return out;
    }
    std::vector<int> move_xs() {
        std::vector<int> out;
        for (const auto& c : synth.calls())
            if (c.kind == testing::SynthCall::Kind::Move) out.push_back(c.x);
        return out;
    }
};

constexpr double eps = 1e-6;

TEST_F(PlayerTest, DelaysAreDividedByTheSpeed) {
    timeline.append(MacroEvent::move(1.0, 1, 0));
    timeline.append(MacroEvent::move(3.0, 2, 0));
    play(1, false, 2.0, 0.0);
    auto times = move_times();
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[0], 0.5, eps);
    EXPECT_NEAR(times[1], 1.5, eps);
    EXPECT_EQ(observer.texts(), (Texts{"pass 1 Loop 1/1 count 1/1", "record 1/2 Loop 1/1",
                                       "record 2/2 Loop 1/1", "finished count 0"}));
}

TEST_F(PlayerTest, AnEarlierTimeReplaysAtOnceAndBecomesTheNewReference) {
    for (double t : {1.0, 0.4, 0.9}) timeline.append(MacroEvent::move(t, 0, 0));
    play(1, false, 1.0, 0.0);
    auto times = move_times();
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[0], 1.0, eps);
    EXPECT_NEAR(times[1], 1.0, eps);
    EXPECT_NEAR(times[2], 1.5, eps);
}

// Each record is due its delay after the previous one was replayed, the moment its input went
// out: time the synthesiser takes before that is not made up, while what follows (the call
// returning, the report, reading the next record) is no part of the delay.
TEST(PlayerTiming, EachRecordIsDueItsDelayAfterThePreviousRecordsInputWentOut) {
    struct Case {
        double before_s, after_s, report_s;
        std::vector<double> sent;  // when each record's input went out
    };
    const std::vector<Case> cases{
        {0.0, 0.0, 0.0, {1.0, 2.0, 3.0}},    {0.25, 0.0, 0.0, {1.25, 2.5, 3.75}},
        {0.0, 0.25, 0.0, {1.0, 2.0, 3.0}},   {0.0, 0.0, 0.4, {1.0, 2.0, 3.0}},
        {0.25, 0.3, 0.4, {1.25, 2.5, 3.75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "before " << c.before_s << " s, after " << c.after_s
                                          << " s, report " << c.report_s);
        VirtualClock clock;
        const auto span = [](double s) {
            return std::chrono::duration_cast<PlaybackClock::duration>(
                std::chrono::duration<double>(s));
        };
        struct SlowSynth : testing::FakeSynthesizer {
            SlowSynth(VirtualClock& clock, PlaybackClock::duration before,
                      PlaybackClock::duration after)
                : FakeSynthesizer([&clock] { return clock.now(); }),
                  clock(clock),
                  before(before),
                  after(after) {}
            void move_pointer(int x, int y) override {
                clock.sleep_for(before);
                FakeSynthesizer::move_pointer(x, y);
                clock.sleep_for(after);
            }
            VirtualClock& clock;
            PlaybackClock::duration before, after;
        } synth(clock, span(c.before_s), span(c.after_s));
        struct SlowObserver : PlaybackObserver {
            SlowObserver(VirtualClock& clock, PlaybackClock::duration takes)
                : clock(clock), takes(takes) {}
            void on_pass_started(std::int64_t, const std::string&) override {}
            void on_record_replayed(std::size_t, std::size_t, const std::string&) override {
                clock.sleep_for(takes);
            }
            void on_finished() override {}
            VirtualClock& clock;
            PlaybackClock::duration takes;
        } observer(clock, span(c.report_s));
        Timeline timeline;
        for (double t : {1.0, 2.0, 3.0}) timeline.append(MacroEvent::move(t, 1, 1));
        Player player(timeline, synth, observer, clock);
        ASSERT_TRUE(player.start({1, false, 1.0, 0.0, {}, false}));
        player.join();
        std::vector<double> sent;
        for (const auto& call : synth.calls())
            sent.push_back(VirtualClock::seconds_since_origin(call.when));
        ASSERT_EQ(sent.size(), c.sent.size());
        for (std::size_t k = 0; k < sent.size(); ++k) EXPECT_NEAR(sent[k], c.sent[k], eps);
    }
}

// The clock learns how late each record's input went out after the wait for it: the moment the
// synthesiser reports, once per record that sent something.
TEST(PlayerTiming, TheClockIsToldWhenEachRecordsInputWentOut) {
    struct TellingClock : VirtualClock {
        void took_effect(time_point when) override { told.push_back(seconds_since_origin(when)); }
        std::vector<double> told;
    } clock;
    testing::FakeSynthesizer synth([&clock] { return clock.now(); });
    synth.untypable = {"ç"};
    struct : PlaybackObserver {
        void on_pass_started(std::int64_t, const std::string&) override {}
        void on_record_replayed(std::size_t, std::size_t, const std::string&) override {}
        void on_finished() override {}
    } observer;
    Timeline timeline;
    timeline.append(MacroEvent::move(0.5, 1, 1));
    timeline.append(MacroEvent::key(EventType::KeyPress, 1.0, "ç"));  // sends nothing
    timeline.append(MacroEvent::move(2.0, 2, 2));
    Player player(timeline, synth, observer, clock);
    ASSERT_TRUE(player.start({1, false, 1.0, 0.0, {}, false}));
    player.join();
    EXPECT_EQ(clock.told, (std::vector<double>{0.5, 2.0}));
}

TEST_F(PlayerTest, PassesWaitThePauseBetweenThemButNotAfterTheLast) {
    timeline.append(MacroEvent::move(0.2, 1, 0));
    timeline.append(MacroEvent::move(1.0, 2, 0));
    play(3, false, 1.0, 0.5);
    EXPECT_NEAR(observer.time_of("pass 1 Loop 1/3 count 1/3"), 0.0, eps);
    EXPECT_NEAR(observer.time_of("pass 2 Loop 2/3 count 2/3"), 1.5, eps);
    EXPECT_NEAR(observer.time_of("pass 3 Loop 3/3 count 3/3"), 3.0, eps);
    EXPECT_NEAR(observer.time_of("finished count 0"), 4.0, eps);
    EXPECT_EQ(move_times().size(), 6u);
}

TEST_F(PlayerTest, EndlessPassesPauseAfterEveryPassUntilStopped) {
    timeline.append(MacroEvent::move(1.0, 1, 0));
    clock.at(5.7, [this] { player.stop(); });  // in the wait after the fourth pass
    play(1, true, 1.0, 0.5);
    Texts passes;
    for (const auto& r : observer.reports())
        if (r.text.starts_with("pass")) passes.push_back(r.text + " @" + std::to_string(r.time));
    EXPECT_EQ(
        passes,
        (Texts{"pass 1 Loop 1/∞ count 1/∞ @0.000000", "pass 2 Loop 2/∞ count 2/∞ @1.500000",
               "pass 3 Loop 3/∞ count 3/∞ @3.000000", "pass 4 Loop 4/∞ count 4/∞ @4.500000"}));
    const double finished = observer.time_of("finished count 0");
    EXPECT_GE(finished, 5.7 - eps);
    EXPECT_LE(finished, 5.75 + eps);
}

TEST_F(PlayerTest, TimePausedInsideADelayIsAddedToIt) {
    timeline.append(MacroEvent::move(1.0, 1, 0));
    timeline.append(MacroEvent::move(5.0, 2, 0));
    clock.at(3.0, [this] { EXPECT_TRUE(player.toggle_pause()); });
    clock.at(5.0, [this] { EXPECT_FALSE(player.toggle_pause()); });
    play(1, false, 1.0, 0.0);
    auto times = move_times();
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[1] - times[0], 6.0, 0.051);  // noticed within one polling step
}

TEST_F(PlayerTest, StopWhilePausedEndsWithinOneStep) {
    timeline.append(MacroEvent::move(1.0, 1, 0));
    timeline.append(MacroEvent::move(10.0, 2, 0));
    clock.at(2.0, [this] { player.toggle_pause(); });
    clock.at(4.0, [this] {
        EXPECT_TRUE(player.is_paused());
        EXPECT_TRUE(player.stop());
        EXPECT_FALSE(player.is_paused());
    });
    play(1, false, 1.0, 0.0);
    EXPECT_EQ(move_xs(), std::vector<int>{1});
    const double finished = observer.time_of("finished count 0");
    EXPECT_GE(finished, 4.0 - eps);
    EXPECT_LE(finished, 4.05 + eps);
    EXPECT_FALSE(player.is_paused());
    EXPECT_FALSE(player.stop_requested());
    EXPECT_FALSE(player.stop());  // idle now
    EXPECT_EQ(player.last_end(), Player::End::Stopped);
}

// A pause in the middle of a Ctrl and button hold must hand the user back an unmodified
// keyboard and mouse; the resume takes the hold up again where the replay left it. A character
// key caught between its press and release is let go but not pressed again, which would type it
// a second time.
TEST_F(PlayerTest, APauseLetsGoOfWhatTheReplayHoldsAndTheResumePressesItAgain) {
    timeline.append(MacroEvent::key(EventType::KeyPress, 0.1, "Key.ctrl_l"));
    timeline.append(MacroEvent::click(0.2, 5, 6, "left", true));
    timeline.append(MacroEvent::key(EventType::KeyPress, 0.3, "c"));
    timeline.append(MacroEvent::key(EventType::KeyRelease, 3.0, "Key.ctrl_l"));
    timeline.append(MacroEvent::click(3.1, 5, 6, "left", false));
    timeline.append(MacroEvent::key(EventType::KeyRelease, 3.2, "c"));
    std::vector<std::pair<double, Texts>> seen;  // what was synthesised by each moment
    clock.at(1.0, [this] { player.toggle_pause(); });
    clock.at(1.5, [&] { seen.emplace_back(1.5, synth.texts()); });
    clock.at(2.0, [this] { player.toggle_pause(); });
    clock.at(2.5, [&] { seen.emplace_back(2.5, synth.texts()); });
    play(1, false, 1.0, 0.0);

    Texts paused{"key Key.ctrl_l down", "move 5,6", "button left down", "key c down"};
    for (const char* t : {"key c up", "key Key.ctrl_l up", "button left up"}) paused.push_back(t);
    Texts resumed = paused;
    for (const char* t : {"key Key.ctrl_l down", "move 5,6", "button left down"})
        resumed.push_back(t);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].second, paused);
    EXPECT_EQ(seen[1].second, resumed);
    Texts all = resumed;
    for (const char* t : {"key Key.ctrl_l up", "move 5,6", "button left up", "key c up"})
        all.push_back(t);
    EXPECT_EQ(synth.texts(), all);
}

TEST_F(PlayerTest, AStopWhilePausedPressesNothingAgain) {
    timeline.append(MacroEvent::key(EventType::KeyPress, 0.1, "Key.shift"));
    timeline.append(MacroEvent::move(5.0, 1, 1));
    clock.at(1.0, [this] { player.toggle_pause(); });
    clock.at(2.0, [this] { player.stop(); });
    play(1, false, 1.0, 0.0);
    EXPECT_EQ(synth.texts(), (Texts{"key Key.shift down", "key Key.shift up"}));
}

TEST_F(PlayerTest, APauseRequestedBetweenPassesHoldsTheNextPassNotTheWait) {
    timeline.append(MacroEvent::move(0.5, 1, 0));
    clock.at(1.0, [this] { player.toggle_pause(); });
    clock.at(3.0, [this] { player.toggle_pause(); });
    play(2, false, 1.0, 1.0);
    EXPECT_NEAR(observer.time_of("pass 2 Loop 2/2 count 2/2"), 1.5, eps);
    auto times = move_times();
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[1], 3.5, 0.051);
}

TEST_F(PlayerTest, EditsInPlaceShowFromTheNextPositionAndANewTimelineFromTheNextPass) {
    for (int i = 1; i <= 3; ++i) timeline.append(MacroEvent::move(i, i, 0));
    clock.at(1.5, [this] {  // during the wait for record 2
        timeline.edit([](EventList& list) {
            list[1] = MacroEvent::move(2.0, 20, 0);
            list[2] = MacroEvent::move(3.0, 30, 0);
        });
        timeline.append(MacroEvent::move(3.5, 40, 0));
    });
    clock.at(3.2, [this] { timeline.adopt({MacroEvent::move(0.5, 99, 0)}); });
    play(2, false, 1.0, 0.0);
    EXPECT_EQ(move_xs(), (std::vector<int>{1, 2, 30, 40, 99}));
    // Progress counts against the length when the playback began.
    EXPECT_EQ(observer.texts()[4], "record 4/3 Loop 1/2");
}

TEST_F(PlayerTest, RecordsRemovedUnderThePassEndIt) {
    for (int i = 1; i <= 4; ++i) timeline.append(MacroEvent::move(i, i, 0));
    clock.at(1.5, [this] {
        timeline.edit([](EventList& list) { list.erase(list.begin() + 2, list.end()); });
    });
    play(1, false, 1.0, 0.0);
    EXPECT_EQ(move_xs(), (std::vector<int>{1, 2}));
}

TEST_F(PlayerTest, AnUnknownTypeOnlyDelaysAndABadRecordDoesNotStopThePass) {
    timeline.append(MacroEvent::from_json(Json::parse(R"({"type":"focus","time":2.0})")));
    timeline.append(MacroEvent::key(EventType::KeyPress, 2.5, "Key.no_such_key"));
    timeline.append(MacroEvent::move(3.0, 3, 0));
    play(1, false, 1.0, 0.0);
    EXPECT_EQ(synth.texts(), Texts{"move 3,0"});
    EXPECT_NEAR(move_times()[0], 3.0, eps);
    EXPECT_NEAR(observer.time_of("record 1/3 Loop 1/1"), 2.0, eps);
}

TEST_F(PlayerTest, KeysAndButtonsHeldWhenAPlaybackEndsAreReleased) {
    timeline.append(MacroEvent::key(EventType::KeyPress, 0.1, "Key.shift"));
    timeline.append(MacroEvent::click(0.2, 5, 5, "left", true));
    timeline.append(MacroEvent::key(EventType::KeyPress, 0.3, "a"));
    timeline.append(MacroEvent::key(EventType::KeyRelease, 0.4, "a"));
    timeline.append(MacroEvent::move(10.0, 9, 9));
    clock.at(1.0, [this] { player.stop(); });
    play(1, false, 1.0, 0.0);
    Texts calls = synth.texts();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(Texts(calls.end() - 2, calls.end()), (Texts{"key Key.shift up", "button left up"}));
    EXPECT_EQ(calls.size(), 7u);  // shift, move+press, a down, a up, then the two releases

    // A macro that ends with a key down lets go of it too.
    synth.clear();
    timeline.adopt({MacroEvent::key(EventType::KeyPress, 0.1, "Key.ctrl_l")});
    play(1, false, 1.0, 0.0);
    EXPECT_EQ(synth.texts(), (Texts{"key Key.ctrl_l down", "key Key.ctrl_l up"}));
}

// What a pass leaves held (a macro recorded up to a key's press) is let go before the pause
// between passes: held through it, the key would auto-repeat all the while. The next pass
// presses it again itself.
TEST_F(PlayerTest, WhatAPassLeavesHeldIsReleasedBeforeThePauseBetweenPasses) {
    timeline.append(MacroEvent::click(0.1, 5, 5, "left", true));
    timeline.append(MacroEvent::key(EventType::KeyPress, 0.2, "."));
    play(2, false, 1.0, 1.0);
    std::vector<std::string> seen;
    for (const auto& c : synth.calls()) {
        char at[32];
        std::snprintf(at, sizeof at, " @%.3f", VirtualClock::seconds_since_origin(c.when));
        seen.push_back(c.text() + at);
    }
    EXPECT_EQ(seen, (Texts{"move 5,5 @0.100", "button left down @0.100", "key . down @0.200",
                           "key . up @0.200", "button left up @0.200",
                           // the pause: 1.0 s with nothing held
                           "move 5,5 @1.300", "button left down @1.300", "key . down @1.400",
                           "key . up @1.400", "button left up @1.400"}));
}

TEST_F(PlayerTest, AFailingPassEndsThroughTheFinalSteps) {
    timeline.append(MacroEvent::key(EventType::KeyPress, 0.1, "Key.shift"));
    // No time at all: the pass cannot be paced.
    timeline.append(MacroEvent::from_json(Json::parse(R"({"type":"mouse_move","x":1,"y":1})")));
    timeline.append(MacroEvent::move(0.3, 2, 2));
    play(3, false, 1.0, 0.0);
    EXPECT_EQ(synth.texts(), (Texts{"key Key.shift down", "key Key.shift up"}));
    EXPECT_EQ(observer.texts().back(), "finished count 0");
    EXPECT_FALSE(player.is_paused());
    EXPECT_EQ(player.last_end(), Player::End::Failed);
    // And the player can play again.
    timeline.adopt({MacroEvent::move(0.1, 4, 4)});
    play(1, false, 1.0, 0.0);
    EXPECT_EQ(move_xs(), std::vector<int>{4});
    EXPECT_EQ(player.last_end(), Player::End::Finished);
}

TEST_F(PlayerTest, AnEmptyTimelinePlaysNothingAndEndlessEmptyPassesDoNotSpin) {
    play(2, false, 1.0, 0.0);
    EXPECT_TRUE(synth.calls().empty());
    // An empty pass ends a finite playback.
    EXPECT_EQ(observer.texts(), (Texts{"pass 1 Loop 1/2 count 1/2", "finished count 0"}));

    clock.at(clock.elapsed() + 1.0, [this] { player.stop(); });
    const auto before = observer.reports().size();
    play(1, true, 1.0, 0.0);
    // One pass per polling step (50 ms) at most, not thousands.
    EXPECT_LE(observer.reports().size() - before, 1.0 / 0.05 + 2);
}

TEST_F(PlayerTest, ATimelineEmptiedUnderAFinitePlaybackEndsItAtTheNextPass) {
    timeline.append(MacroEvent::move(0.5, 1, 0));
    clock.at(0.2, [this] { timeline.reset(); });  // "Novo" in pass 1
    play(9999, false, 1.0, 0.0);
    EXPECT_EQ(move_xs(), std::vector<int>{1});  // pass 1 goes on with the list it began with
    EXPECT_NEAR(observer.time_of("finished count 0"), 0.5, eps);
    EXPECT_EQ(observer.texts().size(), 4u);  // pass 1, its record, pass 2, the end
}

TEST_F(PlayerTest, OnlyOnePlaybackAtATimeAndIdleCommandsDoNothing) {
    EXPECT_FALSE(player.toggle_pause());
    EXPECT_FALSE(player.stop());
    timeline.append(MacroEvent::move(1.0, 1, 0));
    clock.at(0.5, [this] {
        EXPECT_TRUE(player.is_playing());
        EXPECT_FALSE(player.start({1, false, 1.0, 0.0, {}, false}));
    });
    play(1, false, 1.0, 0.0);
    EXPECT_EQ(move_xs(), std::vector<int>{1});
}

TEST(PlayerRestart, APlaybackCanBeStartedFromTheFinishedReportOfTheLastOne) {
    Timeline timeline;
    timeline.append(MacroEvent::move(0.1, 1, 1));
    VirtualClock clock;
    testing::FakeSynthesizer synth;
    struct Restarter : PlaybackObserver {
        void on_pass_started(std::int64_t, const std::string&) override {}
        void on_record_replayed(std::size_t, std::size_t, const std::string&) override {}
        void on_finished() override {
            if (finished.fetch_add(1) == 0) {
                restarted.store(player->start({1, false, 1.0, 0.0, {}, false}));
                restart_done.store(true);
            }
        }
        Player* player = nullptr;
        std::atomic<int> finished{0};
        std::atomic<bool> restarted{false}, restart_done{false};
    } observer;
    Player player(timeline, synth, observer, clock);
    observer.player = &player;
    ASSERT_TRUE(player.start({1, false, 1.0, 0.0, {}, false}));
    while (observer.finished.load() < 2 || !observer.restart_done.load()) std::this_thread::yield();
    player.join();
    EXPECT_TRUE(observer.restarted);
    EXPECT_EQ(synth.calls().size(), 2u);
}

TEST(PlayerRealTime, DestroyingThePlayerStopsAndJoinsItsThread) {
    Timeline timeline;
    timeline.append(MacroEvent::move(100.0, 1, 1));
    testing::FakeSynthesizer synth;
    struct : PlaybackObserver {
        void on_pass_started(std::int64_t, const std::string&) override {}
        void on_record_replayed(std::size_t, std::size_t, const std::string&) override {}
        void on_finished() override { finished = true; }
        bool finished = false;
    } observer;
    SteadyPlaybackClock clock;
    const auto begin = std::chrono::steady_clock::now();
    {
        Player player(timeline, synth, observer, clock);
        ASSERT_TRUE(player.start({1, false, 1.0, 0.0, {}, false}));
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(observer.finished);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
    EXPECT_TRUE(synth.calls().empty());
}

}  // namespace
}  // namespace vo
