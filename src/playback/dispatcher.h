#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/key.h"
#include "model/macro_event.h"
#include "platform/input_synthesizer.h"

namespace vo {

// Turns records into synthesised input, best-effort: a record that cannot be replayed is
// skipped silently. Remembers the keys and buttons it pressed and has not released yet, so a
// playback that ends early can let go of them.
class Dispatcher {
public:
    explicit Dispatcher(platform::InputSynthesizer& synth);
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    // Replays one record; any failure (a missing member, an unusable value, a synthesiser
    // error) ends it silently. Unknown types do nothing.
    void _dispatch(const MacroEvent& record) noexcept;
    // "Key." + a special-key name, or a character (any other text); unknown names are skipped.
    // A dead key waits for the next key press and goes out just before it; one that nothing
    // follows is never sent.
    void _send_key(std::string_view key_str, bool press = true) noexcept;

    // Releases every key and button still held down by this dispatcher, the last pressed
    // first; failures ignored. What a pause let go of is forgotten.
    void release_all() noexcept;
    // For a pause: releases what is held, as release_all does, and remembers it.
    void let_go() noexcept;
    // After the pause: presses again the modifiers and buttons let_go released (buttons where
    // the replay last put the pointer), in the order they were first pressed. Other keys stay
    // up: pressed again they would type a second time.
    void take_up_again() noexcept;
    bool holds_anything() const;
    // Pointer records from now on are replayed this far from their recorded place (a window
    // that moved since).
    void set_offset(int dx, int dy);
    // Puts the pointer there at once (absolute, no offset).
    void point_at(int x, int y) noexcept;
    // When the synthesiser last handed input to the system.
    std::optional<std::chrono::steady_clock::time_point> last_sent() const {
        return synth_.last_sent();
    }

private:
    void dispatch(const MacroEvent& record);
    void press_button(const std::string& name, bool press);
    void move_pointer(int x, int y);
    // Keeps a dead key's press (and its release) back; true when it did.
    bool hold_back_dead_key(const Key& key, bool press);
    // Sends a dead key kept back, when the key that comes now is a press. One the synthesiser
    // cannot make is left to compose with the key that comes.
    void send_held_back(bool before_press);
    // The key to press for `key` while a dead key no key makes waits: the character the two
    // compose, else the accent alone first and then `key`; nothing when the press is used up.
    std::optional<Key> compose(const Key& key);
    // Types the accent of a dead key on its own.
    void type_accent(SpecialKey dead_key);
    // Releases everything held, returning what was.
    std::pair<std::vector<Key>, std::vector<std::string>> release_held() noexcept;

    platform::InputSynthesizer& synth_;
    mutable std::mutex mutex_;
    std::vector<Key> held_keys_;
    std::vector<std::string> held_buttons_;
    std::optional<std::pair<int, int>> pointer_;
    std::pair<int, int> offset_{0, 0};
    std::vector<Key> let_go_keys_;
    std::vector<std::string> let_go_buttons_;
    struct HeldBack {
        Key key;
        bool released = false;
    };
    std::optional<HeldBack> held_back_;
    std::optional<SpecialKey> composing_;
    // Keys pressed as another (a letter typed as the character it composed): what to release.
    std::vector<std::pair<Key, Key>> pressed_as_;
};

}  // namespace vo
