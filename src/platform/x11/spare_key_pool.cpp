#include "platform/x11/spare_key_pool.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <optional>
#include <set>

namespace vo::platform::x11 {
namespace {

// Several synthesisers in one process must not lend the same keycode.
std::mutex claimed_mutex;
std::set<unsigned> claimed;

constexpr std::size_t kMaxSlots = 8;

}  // namespace

SpareKeyPool::SpareKeyPool(_XDisplay* display, std::mutex& display_mutex)
    : display_(display), mutex_(display_mutex) {}

SpareKeyPool::~SpareKeyPool() {
    std::unique_lock lock(mutex_);
    stop_ = true;
    changed_.notify_all();
    if (restorer_.joinable()) {
        lock.unlock();
        restorer_.join();
        lock.lock();
    }
    // A lent keycode left down would stay down with no keysym once restored.
    Clock::time_point latest{};
    for (Slot& slot : slots_) {
        if (slot.down) {
            XTestFakeKeyEvent(display_, slot.keycode, False, CurrentTime);
            slot.down = false;
            slot.last_use = Clock::now();
        }
        if (slot.lower != 0) latest = std::max(latest, slot.last_use);
    }
    XFlush(display_);
    lock.unlock();
    std::this_thread::sleep_until(latest + kKeep);
    lock.lock();
    for (Slot& slot : slots_) restore(slot);
    XSync(display_, False);
    std::lock_guard claim_lock(claimed_mutex);
    for (const Slot& slot : slots_) claimed.erase(slot.keycode);
}

bool SpareKeyPool::owns(unsigned keycode) const {
    return std::any_of(slots_.begin(), slots_.end(),
                       [keycode](const Slot& s) { return s.keycode == keycode; });
}

KeysymValue SpareKeyPool::lent_keysym(unsigned keycode) const {
    for (const Slot& slot : slots_)
        if (slot.keycode == keycode) return slot.lower;
    return 0;
}

bool SpareKeyPool::claim_more() {
    if (exhausted_ || slots_.size() >= kMaxSlots) return false;
    int min_code = 0, max_code = 0;
    XDisplayKeycodes(display_, &min_code, &max_code);
    int per = 0;
    KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(min_code),
                                      max_code - min_code + 1, &per);
    if (map == nullptr) return false;
    bool found = false;
    {
        std::lock_guard claim_lock(claimed_mutex);
        // From the top down: other tools (xdotool) borrow from the bottom.
        for (int code = max_code; code >= min_code && !found; --code) {
            const KeySym* row = map + static_cast<std::ptrdiff_t>(code - min_code) * per;
            if (std::any_of(row, row + per, [](KeySym s) { return s != NoSymbol; })) continue;
            const auto kc = static_cast<unsigned>(code);
            if (claimed.contains(kc)) continue;
            claimed.insert(kc);
            slots_.push_back(Slot{kc, 0, 0, false, {}});
            found = true;
        }
    }
    XFree(map);
    if (!found) exhausted_ = true;
    return found;
}

void SpareKeyPool::map(Slot& slot, KeysymValue keysym) {
    // A caseless keysym goes on both levels, so Shift and Caps Lock leave it alone.
    KeySym lower = NoSymbol, upper = NoSymbol;
    XConvertCase(keysym, &lower, &upper);
    KeySym row[2] = {lower, upper};
    XChangeKeyboardMapping(display_, static_cast<int>(slot.keycode), 2, row, 1);
    slot.lower = lower;
    slot.upper = upper;
}

void SpareKeyPool::restore(Slot& slot) {
    if (slot.lower == 0) return;
    KeySym row[1] = {NoSymbol};
    XChangeKeyboardMapping(display_, static_cast<int>(slot.keycode), 1, row, 1);
    slot.lower = slot.upper = 0;
}

unsigned SpareKeyPool::acquire(KeysymValue keysym, std::unique_lock<std::mutex>& lock) {
    auto mapped = [this, keysym]() -> Slot* {
        for (Slot& slot : slots_)
            if (slot.lower != 0 && (slot.lower == keysym || slot.upper == keysym)) return &slot;
        return nullptr;
    };
    Slot* slot = mapped();
    while (slot == nullptr) {
        auto free_slot =
            std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.lower == 0; });
        if (free_slot != slots_.end()) {
            map(*free_slot, keysym);
            slot = &*free_slot;
            break;
        }
        if (claim_more()) continue;
        // Every keycode is lent: take the one idle longest once its time is up.
        Slot* oldest = nullptr;
        for (Slot& s : slots_)
            if (!s.down && (oldest == nullptr || s.last_use < oldest->last_use)) oldest = &s;
        if (oldest == nullptr) return 0;  // all held down
        const auto due = oldest->last_use + kKeep;
        if (Clock::now() >= due) {
            map(*oldest, keysym);
            slot = oldest;
            break;
        }
        changed_.wait_until(lock, due);
        slot = mapped();  // the slots may have changed meanwhile
    }
    if (!restorer_.joinable()) restorer_ = std::thread([this] { run(); });
    slot->last_use = Clock::now();
    changed_.notify_all();
    return slot->keycode;
}

void SpareKeyPool::used(unsigned keycode, bool down) {
    for (Slot& slot : slots_) {
        if (slot.keycode != keycode) continue;
        slot.down = down;
        slot.last_use = Clock::now();
    }
    changed_.notify_all();
}

void SpareKeyPool::run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        const auto now = Clock::now();
        std::optional<Clock::time_point> next;
        bool restored = false;
        for (Slot& slot : slots_) {
            if (slot.lower == 0 || slot.down) continue;
            const auto due = slot.last_use + kKeep;
            if (due <= now) {
                restore(slot);
                restored = true;
            } else if (!next || due < *next) {
                next = due;
            }
        }
        if (restored) XFlush(display_);
        if (next)
            changed_.wait_until(lock, *next);
        else
            changed_.wait(lock);
    }
}

}  // namespace vo::platform::x11
