#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "fake_input.h"
#include "fake_screen.h"
#include "model/press_scene.h"
#include "playback/player.h"
#include "playback/virtual_clock.h"

namespace vo {
namespace {

using testing::FakeScreen;
using Texts = std::vector<std::string>;

class GuardObserver : public PlaybackObserver {
public:
    explicit GuardObserver(VirtualClock& clock) : clock_(clock) {}
    void on_pass_started(std::int64_t, const std::string&) override {}
    void on_record_replayed(std::size_t, std::size_t, const std::string&) override {}
    void on_finished() override {}
    void on_guard_paused(const GuardPause& why) override {
        {
            std::lock_guard lock(mutex_);
            pauses.push_back({why.event, clock_.elapsed()});
        }
        if (then) then();
    }
    struct Pause {
        std::size_t event;
        double time;
    };
    std::vector<Pause> pauses;
    // What the user does when the guard pauses (on the playback thread).
    std::function<void()> then;

private:
    VirtualClock& clock_;
    std::mutex mutex_;
};

// A dialog with a button, as a test puts it on the fake screen.
FakeScreen::Window dialog(int x, int y) {
    FakeScreen::Window w;
    w.place = {"Salvar como — Relatório ✓", "editor", x, y, 400, 300};
    w.cx = 300;
    w.cy = 250;
    w.cw = 80;
    w.ch = 30;
    return w;
}

// The dialog's button centre when the dialog is at (100, 100).
constexpr int kButtonX = 100 + 340, kButtonY = 100 + 265;

class ScreenGuardTest : public ::testing::Test {
protected:
    ScreenGuardTest() {
        player.set_screen_probe_factory([this] { return screen.probe(); });
        screen.set_windows({dialog(100, 100)});
    }

    // A click at 1.0 s, released 0.1 s later, with the screen as it is now kept at its press.
    void record_click(int x = kButtonX, int y = kButtonY) {
        const auto patch = screen.grab(x - 24, y - 24, kPressPatchSize, kPressPatchSize);
        const auto window = screen.window_at(x, y);
        timeline.append(with_scene(MacroEvent::click(1.0, x, y, "left", true),
                                   patch ? &*patch : nullptr, window ? &*window : nullptr));
        timeline.append(MacroEvent::click(1.1, x, y, "left", false));
    }

    Player::End play(bool wait, bool follow, double limit = 10.0) {
        PlaybackRequest request;
        request.screen = {wait, follow, limit};
        EXPECT_TRUE(player.start(request));
        player.join();
        return player.last_end();
    }

    // The virtual moment of the first call with this text; -1 when there is none.
    double time_of(const std::string& text) {
        for (const auto& call : synth.calls())
            if (call.text() == text) return VirtualClock::seconds_since_origin(call.when);
        return -1;
    }
    Texts buttons() {
        Texts out;
        for (const auto& call : synth.calls())
            if (call.kind == testing::SynthCall::Kind::Button) out.push_back(call.text());
        return out;
    }
    // Where the pointer went for the press and for the release.
    Texts press_places() {
        Texts out;
        std::string last_move;
        for (const auto& call : synth.calls()) {
            if (call.kind == testing::SynthCall::Kind::Move) last_move = call.text();
            if (call.kind == testing::SynthCall::Kind::Button) out.push_back(last_move);
        }
        return out;
    }

    FakeScreen screen;
    Timeline timeline;
    VirtualClock clock;
    testing::FakeSynthesizer synth{[this] { return clock.now(); }};
    GuardObserver observer{clock};
    Player player{timeline, synth, observer, clock};
};

TEST_F(ScreenGuardTest, AScreenAsRecordedIsPressedOnTime) {
    record_click();
    EXPECT_EQ(play(true, true), Player::End::Finished);
    EXPECT_TRUE(observer.pauses.empty());
    EXPECT_EQ(buttons(), (Texts{"button left down", "button left up"}));
    EXPECT_NEAR(time_of("button left down"), 1.0, 1e-6);
    EXPECT_NEAR(time_of("button left up"), 1.1, 1e-6);
}

TEST_F(ScreenGuardTest, ALateDialogIsWaitedForAndTheWaitIsReplayTime) {
    record_click();
    screen.set_windows({});
    clock.at(3.0, [this] { screen.set_windows({dialog(100, 100)}); });
    EXPECT_EQ(play(true, false), Player::End::Finished);
    EXPECT_TRUE(observer.pauses.empty());
    const double pressed = time_of("button left down");
    EXPECT_GE(pressed, 3.0);
    EXPECT_LT(pressed, 3.1);  // polled at least every 50 ms
    EXPECT_NEAR(time_of("button left up") - pressed, 0.1, 1e-6);
}

TEST_F(ScreenGuardTest, WithoutTheOptionTheEmptySpotIsPressed) {
    record_click();
    screen.set_windows({});
    EXPECT_EQ(play(false, false), Player::End::Finished);
    EXPECT_NEAR(time_of("button left down"), 1.0, 1e-6);
    EXPECT_EQ(screen.probes_made.load(), 0);
}

TEST_F(ScreenGuardTest, AtTheLimitTheReplayPausesHoldingNothing) {
    record_click();
    timeline.append(MacroEvent::click(1.2, 10, 10, "left", true));
    screen.set_windows({});
    observer.then = [this] { player.stop(); };
    EXPECT_EQ(play(true, false, 2.0), Player::End::StoppedAtGuard);
    ASSERT_EQ(observer.pauses.size(), 1u);
    EXPECT_EQ(observer.pauses[0].event, 1u);
    EXPECT_NEAR(observer.pauses[0].time, 3.0, 0.06);
    EXPECT_TRUE(buttons().empty());
}

TEST_F(ScreenGuardTest, F9AfterTheGuardPausedPressesAnyway) {
    record_click();
    screen.set_windows({});
    observer.then = [this] { player.toggle_pause(); };
    EXPECT_EQ(play(true, false, 2.0), Player::End::Finished);
    ASSERT_EQ(observer.pauses.size(), 1u);
    EXPECT_EQ(buttons(), (Texts{"button left down", "button left up"}));
    EXPECT_GE(time_of("button left down"), 3.0);
}

TEST_F(ScreenGuardTest, AMovedWindowIsFollowedWithItsRelease) {
    record_click();
    screen.set_windows({dialog(500, 350)});
    for (bool wait : {true, false}) {
        synth.clear();
        EXPECT_EQ(play(wait, true), Player::End::Finished) << wait;
        EXPECT_TRUE(observer.pauses.empty()) << wait;
        EXPECT_EQ(press_places(), (Texts{"move 840,615", "move 840,615"})) << wait;
    }
    // Without following, the picture is not where it was.
    synth.clear();
    observer.then = [this] { player.stop(); };
    EXPECT_EQ(play(true, false, 1.0), Player::End::StoppedAtGuard);
}

TEST_F(ScreenGuardTest, AWindowThatIsGoneIsAMismatch) {
    record_click();
    auto other = dialog(100, 100);
    other.place.title = "Outra janela";
    screen.set_windows({other});
    observer.then = [this] { player.stop(); };
    EXPECT_EQ(play(false, true, 1.0), Player::End::StoppedAtGuard);
    EXPECT_EQ(observer.pauses.size(), 1u);
    EXPECT_TRUE(buttons().empty());
}

TEST_F(ScreenGuardTest, ASpotOffASmallerScreenIsAMismatch) {
    screen.set_windows({dialog(800, 500)});
    record_click(1140, 765);
    screen.set_size(1024, 768);
    observer.then = [this] { player.stop(); };
    EXPECT_EQ(play(true, false, 1.0), Player::End::StoppedAtGuard);
}

TEST_F(ScreenGuardTest, AnUnreadablePictureIsNoCheck) {
    for (const char* bad : {"não é base64", "aGVsbG8=", ""}) {
        timeline.reset();
        synth.clear();
        Json record = MacroEvent::click(1.0, kButtonX, kButtonY, "left", true).to_json();
        record["screen"] = bad;
        timeline.append(MacroEvent::from_json(record));
        screen.set_windows({});
        const double began = clock.elapsed();
        EXPECT_EQ(play(true, false), Player::End::Finished) << bad;
        EXPECT_NEAR(time_of("button left down") - began, 1.0, 1e-6) << bad;
        EXPECT_TRUE(observer.pauses.empty());
    }
}

}  // namespace
}  // namespace vo
