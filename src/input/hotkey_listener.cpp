#include "input/hotkey_listener.h"

#include <string>
#include <utility>

#include "input/action_words.h"
#include "input/hotkeys.h"

namespace vo {

HotkeyListener::HotkeyListener(ActionQueue& queue, std::function<bool()> is_playing,
                               ListenerFactory factory, std::function<void()> on_stop)
    : queue_(queue),
      is_playing_(std::move(is_playing)),
      factory_(std::move(factory)),
      on_stop_(std::move(on_stop)) {}

HotkeyListener::~HotkeyListener() {
    stop();
}

void HotkeyListener::start() {
    if (listener_) return;
    platform::ListenerCallbacks callbacks;
    callbacks.on_key_press = [this](const platform::KeyEvent& event) { _on_hotkey(event.key); };
    // The hot-keys are never lent: keeping up with a replay's own typing matters more.
    callbacks.exact_keys = false;
    auto listener = factory_(std::move(callbacks));
    try {
        listener->start();
    } catch (...) {
        try {
            listener->stop();
        } catch (...) {
        }
        throw;
    }
    listener_ = std::move(listener);
}

void HotkeyListener::stop() noexcept {
    auto listener = std::move(listener_);
    if (!listener) return;
    try {
        listener->stop();
    } catch (...) {
    }
}

void HotkeyListener::_on_hotkey(const Key& key) noexcept {
    try {
        if (!_is_hotkey(key)) return;
        // Only F9 depends on it.
        const bool playing = key.is(SpecialKey::F9) && is_playing_ && is_playing_();
        const auto word = hotkey_word(key, playing);
        if (!word) return;
        if (*word == action_words::stop && on_stop_) on_stop_();
        queue_.push(std::string(*word));
    } catch (...) {
    }
}

}  // namespace vo
