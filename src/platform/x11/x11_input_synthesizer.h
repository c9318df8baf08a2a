#pragma once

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

namespace vo::platform {

// Synthesises input with XTest on a connection of its own, flushed after every action.
class X11InputSynthesizer : public InputSynthesizer {
public:
    // Throws PlatformError when there is no X server or it lacks XTEST.
    X11InputSynthesizer();
    ~X11InputSynthesizer() override;

    void move_pointer(int x, int y) override;
    void button(std::string_view name, bool press) override;
    void scroll(int dx, int dy) override;
    bool key(const Key& key, bool press) override;

private:
    // A keycode that yields the keysym, and the modifiers to add around it.
    struct Placement {
        unsigned keycode = 0;
        unsigned extra_mods = 0;
    };

    struct KeyboardState {
        unsigned mods = 0;
        unsigned group = 0;
    };

    void read_keymap_changes();
    KeyboardState current_state();
    void read_modifier_keys();
    std::optional<Placement> place(std::span<const KeysymValue> keysyms, KeyboardState state);
    bool press(const Key& key, std::span<const KeysymValue> keysyms,
               std::unique_lock<std::mutex>& lock);
    bool release(const Key& key, std::span<const KeysymValue> keysyms);
    void click(unsigned button);

    X11Connection connection_;
    std::mutex mutex_;  // the connection and everything below
    int min_keycode_ = 8;
    int max_keycode_ = 255;
    unsigned shift_keycode_ = 0;
    unsigned level3_keycode_ = 0;
    unsigned level3_mask_ = 0;
    // The keycode each key was pressed on, so its release lifts the same one.
    std::vector<std::pair<Key, unsigned>> held_;
    std::unique_ptr<SpareKeyPool> spares_;
};

}  // namespace vo::platform
