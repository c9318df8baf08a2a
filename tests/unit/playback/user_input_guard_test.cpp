#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "fake_real_input_watch.h"
#include "platform/platform_error.h"
#include "playback/user_input_guard.h"

namespace vo {
namespace {

using namespace std::chrono_literals;
using Cause = UserInputGuard::Cause;
using platform::RealInput;
using testing::FakeRealInputWatch;

// One piece of real input, `at` milliseconds after arming.
struct Step {
    int at;
    RealInput input;
};

Step motion(int at, int x, int y) {
    return {at, RealInput{RealInput::Kind::Motion, x, y, std::nullopt}};
}
Step button(int at) {
    return {at, RealInput{RealInput::Kind::Button, 5, 5, std::nullopt}};
}
Step key(int at, std::optional<Key> key) {
    return {at, RealInput{RealInput::Kind::Key, 0, 0, std::move(key)}};
}
Step special(int at, SpecialKey name) {
    return key(at, Key::special(name));
}

class GuardFixture : public ::testing::Test {
protected:
    explicit GuardFixture(bool fail_start = false)
        : guard_(
              [this, fail_start](std::function<void(const RealInput&)> on_input) {
                  auto watch =
                      std::make_unique<FakeRealInputWatch>(std::move(on_input), fail_start);
                  watch_ = watch.get();
                  ++watches_made_;
                  return watch;
              },
              [](const Key& k) {
                  return k.is(SpecialKey::F8) || k.is(SpecialKey::F9) || k.is(SpecialKey::F10) ||
                         k.is(SpecialKey::Esc);
              },
              [this](Cause cause) { trips_.push_back(cause); }, [this] { return now_; }) {}

    // Feeds the steps in order, the clock at each one's moment.
    void feed(const std::vector<Step>& steps) {
        const auto start = now_;
        for (const Step& step : steps) {
            now_ = start + std::chrono::milliseconds(step.at);
            watch_->emit(step.input);
        }
    }

    UserInputGuard::Clock::time_point now_{std::chrono::hours(1)};
    FakeRealInputWatch* watch_ = nullptr;
    int watches_made_ = 0;
    std::vector<Cause> trips_;
    UserInputGuard guard_;
};

struct TripRow {
    const char* name;
    std::vector<Step> steps;
    std::optional<Cause> trip;
};

TEST_F(GuardFixture, RealInputTripsItUnlessItIsAHotKeyOrJitter) {
    const TripRow rows[] = {
        {"a button press", {button(0)}, Cause::Button},
        {"a key press", {key(0, Key::character("a"))}, Cause::Key},
        {"a key the back end could not name", {key(0, std::nullopt)}, Cause::Key},
        {"a modifier", {special(0, SpecialKey::Shift)}, Cause::Key},
        {"the hot-keys",
         {special(0, SpecialKey::F9), special(10, SpecialKey::F8), special(20, SpecialKey::F10),
          special(30, SpecialKey::Esc)},
         std::nullopt},
        {"a button after a hot-key", {special(0, SpecialKey::F9), button(10)}, Cause::Button},
        {"one motion anywhere", {motion(0, 900, 700)}, std::nullopt},
        {"jitter within 8 px of where the motion began",
         {motion(0, 100, 100), motion(10, 104, 103), motion(20, 92, 100), motion(30, 108, 100),
          motion(40, 100, 92)},
         std::nullopt},
        {"motion beyond 8 px",
         {motion(0, 100, 100), motion(10, 105, 100), motion(20, 109, 100)},
         Cause::Motion},
        {"diagonal motion beyond 8 px", {motion(0, 100, 100), motion(10, 106, 106)}, Cause::Motion},
        {"a slow drift, a rest between each nudge",
         {motion(0, 100, 100), motion(100, 107, 100), motion(700, 114, 100), motion(1300, 121, 100),
          motion(1900, 128, 100)},
         std::nullopt},
        {"the same drift without rests",
         {motion(0, 100, 100), motion(100, 107, 100), motion(400, 114, 100)},
         Cause::Motion},
    };
    for (const TripRow& row : rows) {
        SCOPED_TRACE(row.name);
        trips_.clear();
        guard_.arm();
        feed(row.steps);
        if (row.trip) {
            EXPECT_EQ(trips_, std::vector<Cause>{*row.trip});
        } else {
            EXPECT_TRUE(trips_.empty());
        }
        EXPECT_EQ(guard_.tripped(), row.trip.has_value());
        guard_.disarm();
        now_ += 1h;
    }
}

TEST_F(GuardFixture, TripsOnceUntilRearmedWhichMeasuresMotionAfresh) {
    guard_.arm();
    feed({button(0), key(10, Key::character("x")), motion(20, 0, 0), motion(30, 500, 500)});
    EXPECT_EQ(trips_, std::vector<Cause>{Cause::Button});

    guard_.rearm();
    EXPECT_FALSE(guard_.tripped());
    // The motion before the rearm is no anchor for the motion after it.
    feed({motion(0, 100, 100), motion(10, 106, 100)});
    guard_.rearm();
    feed({motion(10, 112, 100)});
    EXPECT_EQ(trips_, std::vector<Cause>{Cause::Button});
    feed({key(10, Key::character("x"))});
    EXPECT_EQ(trips_, (std::vector<Cause>{Cause::Button, Cause::Key}));
}

TEST_F(GuardFixture, DisarmStopsTheWatchAndArmStartsItAgain) {
    guard_.arm();
    ASSERT_TRUE(watch_->running());
    guard_.disarm();
    EXPECT_FALSE(watch_->running());
    EXPECT_FALSE(guard_.armed());
    EXPECT_FALSE(watch_->emit(button(0).input));
    guard_.rearm();  // nothing while disarmed
    EXPECT_FALSE(watch_->running());

    guard_.arm();
    EXPECT_TRUE(watch_->running());
    feed({button(0)});
    EXPECT_EQ(trips_, std::vector<Cause>{Cause::Button});
    EXPECT_EQ(watches_made_, 1);
    guard_.disarm();
    guard_.disarm();
}

class FailingWatch : public GuardFixture {
protected:
    FailingWatch() : GuardFixture(true) {}
};

TEST_F(FailingWatch, ArmPassesThePlatformErrorOn) {
    EXPECT_THROW(guard_.arm(), platform::PlatformError);
    EXPECT_FALSE(guard_.armed());
    guard_.disarm();
}

}  // namespace
}  // namespace vo
