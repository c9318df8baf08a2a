#pragma once

#include <mutex>
#include <string>
#include <string_view>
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
    void _send_key(std::string_view key_str, bool press = true) noexcept;

    // Releases every key and button still held down by this dispatcher, the last pressed
    // first; failures ignored.
    void release_all() noexcept;
    bool holds_anything() const;

private:
    void dispatch(const MacroEvent& record);
    void press_button(const std::string& name, bool press);

    platform::InputSynthesizer& synth_;
    mutable std::mutex mutex_;
    std::vector<Key> held_keys_;
    std::vector<std::string> held_buttons_;
};

}  // namespace vo
