#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "input/action_queue.h"
#include "input/listener_factory.h"

namespace vo {

// The global hot-keys: watches key presses system-wide, without swallowing them, and queues
// the action word of each hot-key.
class HotkeyListener {
public:
    using BeforeWord = std::function<void(const platform::KeyEvent&, std::string_view word)>;

    // is_playing is read on the listener thread at each press. before_word, when given, is
    // called on the listener thread with each hot-key press and its word, before the word is
    // queued: a stop must not wait for the UI thread, which a playback may be keeping busy, and
    // the key that ends a recording must be in it before its word can end it.
    HotkeyListener(ActionQueue& queue, std::function<bool()> is_playing,
                   ListenerFactory factory = default_listener_factory(),
                   BeforeWord before_word = {});
    HotkeyListener(const HotkeyListener&) = delete;
    HotkeyListener& operator=(const HotkeyListener&) = delete;
    ~HotkeyListener();

    // Creates and starts a fresh platform listener; throws platform::PlatformError when the
    // platform cannot listen (nothing is left running then). Does nothing while running.
    void start();
    // Stops and drops the listener, ignoring its failure; safe to call at any time.
    void stop() noexcept;
    bool is_running() const { return listener_ != nullptr; }

    // The press callback (listener thread); failures are ignored.
    void _on_hotkey(const platform::KeyEvent& event) noexcept;

private:
    ActionQueue& queue_;
    std::function<bool()> is_playing_;
    ListenerFactory factory_;
    BeforeWord before_word_;
    std::unique_ptr<platform::InputListener> listener_;
};

}  // namespace vo
