#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "model/key.h"
#include "platform/real_input_watch.h"

namespace vo {

// Gives way to the user during a replay: a real key or button press, or the pointer moved by
// hand more than a few pixels, trips it. Input the replay (or any program) synthesises never
// does, nor do the keys the caller says to ignore (the hot-keys that pause and stop).
//
// Once tripped it stays so, and reports nothing more, until rearm(): the caller pauses the
// replay on the trip and rearms when the replay resumes. Driven from one thread (the replay's);
// on_trip runs on the watch's thread, must return quickly and must not call back into the guard.
class UserInputGuard {
public:
    enum class Cause { Motion, Button, Key };
    using Clock = std::chrono::steady_clock;
    using WatchFactory = std::function<std::unique_ptr<platform::RealInputWatch>(
        std::function<void(const platform::RealInput&)>)>;

    // Pointer motion within this many pixels of where it began is a bumped desk, not the user.
    static constexpr int kMotionSlack = 8;
    // After this long without motion, the next motion is measured from where it begins anew.
    static constexpr std::chrono::milliseconds kMotionRest{500};

    UserInputGuard(WatchFactory watch_factory, std::function<bool(const Key&)> ignored_key,
                   std::function<void(Cause)> on_trip,
                   std::function<Clock::time_point()> now = Clock::now);
    UserInputGuard(const UserInputGuard&) = delete;
    UserInputGuard& operator=(const UserInputGuard&) = delete;
    ~UserInputGuard();

    // Starts watching, not tripped; throws the watch's PlatformError. When armed already, the
    // same as rearm().
    void arm();
    // Ready to trip again, with motion measured afresh; nothing when not armed.
    void rearm();
    // Stops watching; on_trip does not run after it returns. Safe twice or without arm().
    void disarm();

    bool armed() const;
    bool tripped() const;

private:
    struct Point {
        int x = 0, y = 0;
    };

    void on_input(const platform::RealInput& input);
    // The cause real input trips the guard with, if any; under state_mutex_.
    std::optional<Cause> judge(const platform::RealInput& input);

    WatchFactory watch_factory_;
    std::function<bool(const Key&)> ignored_key_;
    std::function<void(Cause)> on_trip_;
    std::function<Clock::time_point()> now_;

    mutable std::mutex control_mutex_;  // arm() and disarm()
    std::unique_ptr<platform::RealInputWatch> watch_;
    bool armed_ = false;

    // Held while input is judged and on_trip runs, so that rearm() falls before or after a
    // trip, never inside one.
    mutable std::mutex state_mutex_;
    bool tripped_ = false;
    std::optional<Point> anchor_;
    Clock::time_point last_motion_{};
};

}  // namespace vo
