#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/x11/keysym_table.h"

struct _XDisplay;

namespace vo::platform::x11 {

// Spare keycodes (rows without any keysym) lent out to type keysyms the keymap lacks. A
// keycode keeps its keysym a while after its last use, because listeners on other connections
// read the mapping only when the event reaches them; a thread of its own restores it then, so
// typing never waits that long per character. Every keycode is restored on destruction.
class SpareKeyPool {
public:
    using Clock = std::chrono::steady_clock;

    // Uses `display` only while holding `display_mutex`.
    SpareKeyPool(_XDisplay* display, std::mutex& display_mutex);
    SpareKeyPool(const SpareKeyPool&) = delete;
    SpareKeyPool& operator=(const SpareKeyPool&) = delete;
    ~SpareKeyPool();

    // A keycode that yields `keysym` now, mapping one if needed; 0 when none can be had. The
    // caller holds the display mutex through `lock`, which may be released while waiting for
    // a keycode to become reusable.
    unsigned acquire(KeysymValue keysym, std::unique_lock<std::mutex>& lock);
    // A lent keycode was pressed or released (caller holds the display mutex).
    void used(unsigned keycode, bool down);
    bool owns(unsigned keycode) const;
    // The keysym a lent keycode yields now (its lower case), 0 when it is restored.
    KeysymValue lent_keysym(unsigned keycode) const;

    // How long a keycode keeps its keysym after its last use.
    // 20 ms is enough on an idle machine; a busy one can hold a listener back longer than
    // that, and it then reads the restored row and sees no key at all.
    static constexpr auto kKeep = std::chrono::milliseconds(100);

private:
    struct Slot {
        unsigned keycode = 0;
        // A letter is mapped with both its cases, so Caps Lock acts on it as on any letter.
        KeysymValue lower = 0;  // 0: restored
        KeysymValue upper = 0;
        bool down = false;
        Clock::time_point last_use{};
    };

    bool claim_more();
    void map(Slot& slot, KeysymValue keysym);
    void restore(Slot& slot);
    void run();

    _XDisplay* display_;
    std::mutex& mutex_;
    std::condition_variable changed_;
    std::vector<Slot> slots_;
    bool exhausted_ = false;
    bool stop_ = false;
    std::thread restorer_;
};

}  // namespace vo::platform::x11
