#pragma once

#include <bitset>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/input_synthesizer.h"
#include "platform/x11/keysym_table.h"
#include "platform/x11/spare_key_pool.h"
#include "platform/x11/x11_connection.h"

union _XEvent;

namespace vo::platform::x11 {

// Synthesises input with XTest on a connection of its own, sent after every action. The
// lock and modifier state it compensates for is kept from the server's XKB state events, so a
// key costs no round trip; only after pressing a key that may change that state itself does
// it ask the server, and only when the resulting event has not arrived yet.
class X11InputSynthesizer : public InputSynthesizer {
public:
    // Throws PlatformError when there is no X server or it lacks XTEST.
    X11InputSynthesizer();
    ~X11InputSynthesizer() override;

    void move_pointer(int x, int y) override;
    void button(std::string_view name, bool press) override;
    void scroll(int dx, int dy) override;
    bool key(const Key& key, bool press) override;
    std::optional<std::chrono::steady_clock::time_point> last_sent() const override;

private:
    // A keycode that yields the keysym, the modifiers to add around it and those of our own
    // held keys to lift around it.
    struct Placement {
        unsigned keycode = 0;
        unsigned extra_mods = 0;
        unsigned lifted_mods = 0;
    };

    struct KeyboardState {
        unsigned mods = 0;
        unsigned group = 0;
    };

    void read_events();
    void note_event(const _XEvent& event);
    void query_state();
    KeyboardState current_state();
    void read_modifier_keys();
    void read_state_keys();
    bool changes_state(unsigned keycode) const;
    void fake_key(unsigned keycode, bool down);
    // `changes`: the modifiers (Shift, AltGr's level) that may be added, or lifted when only
    // keys held by this synthesiser set them.
    std::optional<Placement> place(std::span<const KeysymValue> keysyms, KeyboardState state,
                                   unsigned changes);
    // Shift and AltGr's level as far as they come from keys this synthesiser holds.
    unsigned own_mods() const;
    std::vector<unsigned> own_keycodes(unsigned mods) const;
    bool press(const Key& key, std::span<const KeysymValue> keysyms,
               std::unique_lock<std::mutex>& lock);
    bool press_character(const Key& key, KeysymValue keysym, std::unique_lock<std::mutex>& lock);
    // Presses `keycode` with `extra` added and `lifted` taken off around it.
    void press_on(const Key& key, unsigned keycode, unsigned extra, unsigned lifted);
    bool release(const Key& key, std::span<const KeysymValue> keysyms);
    void click(unsigned button);
    // Hands the requests made so far to the server, noting when.
    void send();

    X11Connection connection_;
    mutable std::mutex mutex_;  // the connection and everything below
    int min_keycode_ = 8;
    int max_keycode_ = 255;
    unsigned shift_keycode_ = 0;
    unsigned level3_keycode_ = 0;
    unsigned level3_mask_ = 0;
    // Control, Alt and Super: a letter typed under them is a shortcut, its case no matter.
    unsigned shortcut_mask_ = 0;
    int xkb_base_ = -1;
    // Keycodes whose press or release may change the modifier or group state.
    std::bitset<256> state_keys_;
    KeyboardState state_;
    // State events older than the state held (the serial of the query it came from) are stale.
    unsigned long state_serial_ = 0;
    // After a key of `state_keys_` is sent, the state is known again once an event at or
    // past its request's serial arrives (its own state events come before that one).
    bool unsure_ = true;
    unsigned long settle_serial_ = 0;
    // The keycode each key was pressed on, so its release lifts the same one.
    std::vector<std::pair<Key, unsigned>> held_;
    std::unique_ptr<SpareKeyPool> spares_;
    std::optional<std::chrono::steady_clock::time_point> sent_;
};

}  // namespace vo::platform::x11
