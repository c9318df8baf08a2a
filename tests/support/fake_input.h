#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/input_listener.h"
#include "platform/input_synthesizer.h"

namespace vo::testing {

using Clock = platform::Clock;

// A listener driven by the test: the emit_* calls run its callbacks on the calling thread while
// it is started, like a platform thread would. start() can be made to fail.
class FakeListener : public platform::InputListener {
public:
    explicit FakeListener(platform::ListenerCallbacks callbacks, bool fail_start = false,
                          bool fail_stop = false);

    void start() override;
    void stop() override;

    bool running() const;
    bool started_once() const;
    const platform::ListenerCallbacks& callbacks() const { return callbacks_; }
    bool wants_click() const { return static_cast<bool>(callbacks_.on_click); }
    bool wants_scroll() const { return static_cast<bool>(callbacks_.on_scroll); }
    bool wants_move() const { return static_cast<bool>(callbacks_.on_move); }
    bool wants_keys() const { return static_cast<bool>(callbacks_.on_key_press); }

    // Each returns false when the event was not delivered (not running, or not wanted).
    bool emit_click(int x, int y, std::string button, bool pressed, Clock::time_point when);
    bool emit_scroll(int x, int y, int dx, int dy, Clock::time_point when);
    bool emit_move(int x, int y, Clock::time_point when);
    bool emit_key_press(const Key& key, Clock::time_point when);
    bool emit_key_release(const Key& key, Clock::time_point when);

private:
    platform::ListenerCallbacks callbacks_;
    bool fail_start_, fail_stop_;
    mutable std::mutex mutex_;
    bool running_ = false;
    bool started_once_ = false;
};

// Makes FakeListeners through a listener factory and keeps them for the test to drive. The
// hub must outlive everything that uses its factory.
class FakeListenerHub {
public:
    // The factory to hand to the code under test.
    std::function<std::unique_ptr<platform::InputListener>(platform::ListenerCallbacks)> factory();

    // Listener n in the order they were made (nullptr when none); valid as long as the hub,
    // even after the code under test dropped it.
    FakeListener* listener(std::size_t n) const;
    std::size_t made() const;
    // True when some listener made by this hub is running.
    bool any_running() const;

    // The next start() of listener number n (counting every listener ever made) throws
    // PlatformError; stop() of listener n throws.
    void fail_start_of(std::size_t n) { fail_start_.push_back(n); }
    void fail_stop_of(std::size_t n) { fail_stop_.push_back(n); }

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<FakeListener>> made_;
    std::vector<std::size_t> fail_start_, fail_stop_;
};

// One synthesiser call.
struct SynthCall {
    enum class Kind { Move, Button, Scroll, Key };
    Kind kind = Kind::Move;
    int x = 0, y = 0;          // Move
    std::string button;        // Button, as named in the call
    int dx = 0, dy = 0;        // Scroll
    std::optional<Key> key;    // Key
    bool press = false;        // Button, Key
    Clock::time_point when;    // from the given clock, at the call
    std::string text() const;  // "move 1,2", "button left down", "scroll 0,-1", "key a up"
};

// Records every call with a time stamp from the given clock (the steady clock by default).
// Keys it "cannot type" are refused as a real back end would: codes, and the keys in
// `untypable`, by their texts ("é", "Key.dead_acute").
class FakeSynthesizer : public platform::InputSynthesizer {
public:
    explicit FakeSynthesizer(std::function<Clock::time_point()> clock = &Clock::now);

    void move_pointer(int x, int y) override;
    void button(std::string_view name, bool press) override;
    void scroll(int dx, int dy) override;
    bool key(const Key& key, bool press) override;
    // The time stamp of the latest call.
    std::optional<Clock::time_point> last_sent() const override;

    std::vector<SynthCall> calls() const;
    std::vector<std::string> texts() const;
    // Every call made, kept or not.
    std::size_t call_count() const;
    // Keeps only the first n calls (counting the rest), for floods of millions.
    void keep_at_most(std::size_t n);
    void clear();
    // The next call of this kind throws.
    void fail_next(SynthCall::Kind kind);
    std::vector<std::string> untypable;

private:
    void record(SynthCall call);
    std::function<Clock::time_point()> clock_;
    mutable std::mutex mutex_;
    std::vector<SynthCall> calls_;
    std::size_t count_ = 0;
    std::size_t keep_ = static_cast<std::size_t>(-1);
    std::vector<SynthCall::Kind> fail_;
    std::optional<Clock::time_point> last_;
};

}  // namespace vo::testing
