#include "input/hotkey_listener.h"

#include <string>
#include <utility>

#include "input/hotkeys.h"

namespace vo {

HotkeyListener::HotkeyListener(ActionQueue& queue, std::function<bool()> is_playing,
                               ListenerFactory factory, BeforeWord before_word)
    : queue_(queue),
      is_playing_(std::move(is_playing)),
      factory_(std::move(factory)),
      before_word_(std::move(before_word)) {}

HotkeyListener::~HotkeyListener() {
    stop();
}

void HotkeyListener::start() {
    if (listener_) return;
    platform::ListenerCallbacks callbacks;
    callbacks.on_key_press = [this](const platform::KeyEvent& event) { _on_hotkey(event); };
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

void HotkeyListener::_on_hotkey(const platform::KeyEvent& event) noexcept {
    try {
        const Key& key = event.key;
        if (!_is_hotkey(key)) return;
        // Only F9 depends on it.
        const bool playing = key.is(SpecialKey::F9) && is_playing_ && is_playing_();
        const auto word = hotkey_word(key, playing);
        if (!word) return;
        if (before_word_) before_word_(event, *word);
        queue_.push(std::string(*word));
    } catch (...) {
    }
}

}  // namespace vo
