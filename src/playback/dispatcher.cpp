#include "playback/dispatcher.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "model/mouse_button.h"
#include "model/utf8.h"
#include "platform/dead_key_composition.h"
#include "platform/dead_key_marks.h"

namespace vo {

namespace {

// The button a synthesiser acts on for a name: names no platform knows mean the left button.
std::string effective_button(const std::string& name) {
    return is_known_button(name) ? name : "left";
}

// An integer member clamped to 32 bits. One that loading does not require is 0 when absent;
// anything else absent or unusable ends the record.
int integer(const MacroEvent& record, const RecordMember& member) {
    if (!member.required && !record.has(member.name)) return 0;
    auto value = record.get_int(member.name);
    if (!value) throw std::invalid_argument("missing or unusable integer");
    return static_cast<int>(std::clamp<std::int64_t>(*value, INT32_MIN, INT32_MAX));
}

bool is_modifier(const Key& key) {
    for (SpecialKey m :
         {SpecialKey::Shift, SpecialKey::ShiftR, SpecialKey::CtrlL, SpecialKey::CtrlR,
          SpecialKey::AltL, SpecialKey::AltR, SpecialKey::AltGr, SpecialKey::Cmd, SpecialKey::CmdR})
        if (key.is(m)) return true;
    return false;
}

template <typename T>
void forget(std::vector<T>& held, const T& value) {
    auto it = std::find(held.begin(), held.end(), value);
    if (it != held.end()) held.erase(it);
}

}  // namespace

Dispatcher::Dispatcher(platform::InputSynthesizer& synth) : synth_(synth) {}

void Dispatcher::_dispatch(const MacroEvent& record) noexcept {
    try {
        dispatch(record);
    } catch (...) {
    }
}

void Dispatcher::dispatch(const MacroEvent& record) {
    using namespace members;
    switch (record.type()) {
        case EventType::MouseClick: {
            const int x = integer(record, kX), y = integer(record, kY);
            auto button = record.get_string(kButton.name);
            auto pressed = record.get_truth(kPressed.name);
            if (!button || !pressed) return;
            move_pointer(x, y);
            press_button(*button, *pressed);
            break;
        }
        case EventType::MouseScroll: {
            const int x = integer(record, kX), y = integer(record, kY);
            const int dx = integer(record, kDx), dy = integer(record, kDy);
            move_pointer(x, y);
            synth_.scroll(dx, dy);
            break;
        }
        case EventType::MouseMove:
            move_pointer(integer(record, kX), integer(record, kY));
            break;
        case EventType::KeyPress:
        case EventType::KeyRelease: {
            auto key = record.get_string(kKey.name);
            if (!key) return;
            _send_key(*key, record.type() == EventType::KeyPress);
            break;
        }
        case EventType::Other:
            break;
    }
}

void Dispatcher::press_button(const std::string& name, bool press) {
    const std::string held = effective_button(name);
    synth_.button(held, press);
    std::lock_guard lock(mutex_);
    forget(held_buttons_, held);
    if (press) held_buttons_.push_back(held);
}

bool Dispatcher::hold_back_dead_key(const Key& key, bool press) {
    std::lock_guard lock(mutex_);
    if (key.kind() == Key::Kind::Special && is_dead_key(key.special_key())) {
        if (press) {
            held_back_ = HeldBack{key, false};
            return true;
        }
        if (held_back_ && held_back_->key == key) {
            held_back_->released = true;
            return true;
        }
    }
    return false;
}

void Dispatcher::send_held_back(bool before_press) {
    std::optional<HeldBack> dead;
    {
        std::lock_guard lock(mutex_);
        if (!held_back_ || !before_press) return;
        dead.swap(held_back_);
    }
    if (!synth_.key(dead->key, true)) {
        std::lock_guard lock(mutex_);
        composing_ = dead->key.special_key();
        return;
    }
    if (dead->released) {
        synth_.key(dead->key, false);
        return;
    }
    std::lock_guard lock(mutex_);
    held_keys_.push_back(dead->key);
}

void Dispatcher::type_accent(SpecialKey dead_key) {
    const auto marks = platform::marks_of(dead_key);
    if (!marks) return;
    const Key accent = Key::character(utf8_of(marks->spacing));
    if (synth_.key(accent, true)) synth_.key(accent, false);
}

std::optional<Key> Dispatcher::compose(const Key& key) {
    std::optional<SpecialKey> dead;
    {
        std::lock_guard lock(mutex_);
        // Shift or AltGr for the letter still to come.
        if (!composing_ || is_modifier(key)) return key;
        dead.swap(composing_);
    }
    if (key.kind() == Key::Kind::Character) {
        const auto letter = single_code_point(key.text());
        std::optional<char32_t> made;
        if (letter == U' ') {
            if (const auto marks = platform::marks_of(*dead)) made = marks->spacing;
        } else if (letter) {
            made = platform::composed_with(*dead, *letter);
        }
        if (made) {
            const Key typed = Key::character(utf8_of(*made));
            std::lock_guard lock(mutex_);
            pressed_as_.emplace_back(key, typed);
            return typed;
        }
    }
    // As layouts do: the accent alone, and the dead key twice is the accent once.
    type_accent(*dead);
    if (key == Key::special(*dead)) return std::nullopt;
    return key;
}

void Dispatcher::_send_key(std::string_view key_str, bool press) noexcept {
    try {
        auto key = key_from_str(key_str);
        if (!key) return;
        // A dead key goes out only with the key it accents: one with nothing after it would
        // leave the receiving program waiting to put its accent on whatever comes next.
        send_held_back(press);
        if (press) {
            key = compose(*key);
            if (!key) return;
        } else {
            std::lock_guard lock(mutex_);
            auto as = std::find_if(pressed_as_.begin(), pressed_as_.end(),
                                   [&](const auto& pair) { return pair.first == *key; });
            if (as != pressed_as_.end()) {
                key = as->second;
                pressed_as_.erase(as);
            }
        }
        if (hold_back_dead_key(*key, press)) return;
        if (!synth_.key(*key, press)) return;
        std::lock_guard lock(mutex_);
        forget(held_keys_, *key);
        if (press) held_keys_.push_back(*key);
    } catch (...) {
    }
}

void Dispatcher::move_pointer(int x, int y) {
    const auto shifted = [](int v, int by) {
        return static_cast<int>(
            std::clamp<std::int64_t>(std::int64_t{v} + by, INT32_MIN, INT32_MAX));
    };
    x = shifted(x, offset_.first);
    y = shifted(y, offset_.second);
    synth_.move_pointer(x, y);
    std::lock_guard lock(mutex_);
    pointer_ = std::pair(x, y);
}

void Dispatcher::set_offset(int dx, int dy) {
    offset_ = {dx, dy};
}

void Dispatcher::point_at(int x, int y) noexcept {
    try {
        synth_.move_pointer(x, y);
    } catch (...) {
    }
}

std::pair<std::vector<Key>, std::vector<std::string>> Dispatcher::release_held() noexcept {
    std::vector<Key> keys;
    std::vector<std::string> buttons;
    {
        std::lock_guard lock(mutex_);
        keys.swap(held_keys_);
        buttons.swap(held_buttons_);
    }
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        try {
            synth_.key(*it, false);
        } catch (...) {
        }
    }
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        try {
            synth_.button(*it, false);
        } catch (...) {
        }
    }
    return {std::move(keys), std::move(buttons)};
}

void Dispatcher::release_all() noexcept {
    release_held();
    std::lock_guard lock(mutex_);
    held_back_.reset();
    composing_.reset();
    pressed_as_.clear();
    let_go_keys_.clear();
    let_go_buttons_.clear();
}

void Dispatcher::let_go() noexcept {
    auto [keys, buttons] = release_held();
    // Pressed again, any other key would type once more.
    std::erase_if(keys, [](const Key& key) { return !is_modifier(key); });
    std::lock_guard lock(mutex_);
    let_go_keys_ = std::move(keys);
    let_go_buttons_ = std::move(buttons);
}

void Dispatcher::take_up_again() noexcept {
    std::vector<Key> keys;
    std::vector<std::string> buttons;
    std::optional<std::pair<int, int>> pointer;
    {
        std::lock_guard lock(mutex_);
        keys.swap(let_go_keys_);
        buttons.swap(let_go_buttons_);
        pointer = pointer_;
    }
    for (const Key& key : keys) {
        try {
            if (!synth_.key(key, true)) continue;
            std::lock_guard lock(mutex_);
            held_keys_.push_back(key);
        } catch (...) {
        }
    }
    if (buttons.empty()) return;
    try {
        // The user may have moved the pointer meanwhile.
        if (pointer) synth_.move_pointer(pointer->first, pointer->second);
        for (const auto& button : buttons) press_button(button, true);
    } catch (...) {
    }
}

bool Dispatcher::holds_anything() const {
    std::lock_guard lock(mutex_);
    return !held_keys_.empty() || !held_buttons_.empty();
}

}  // namespace vo
