#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

#include "model/key.h"

namespace vo::platform {

// Synthesised mouse and keyboard input, as if the user did it.
class InputSynthesizer {
public:
    InputSynthesizer() = default;
    InputSynthesizer(const InputSynthesizer&) = delete;
    InputSynthesizer& operator=(const InputSynthesizer&) = delete;
    virtual ~InputSynthesizer() = default;

    // Absolute screen position in pixels.
    virtual void move_pointer(int x, int y) = 0;
    // "left", "right", "middle", "x1", "x2", or "button" + N for a further button the platform
    // numbers; a name the platform cannot press acts on the left button.
    virtual void button(std::string_view name, bool press) = 0;
    // Wheel steps; dy +1 away from the user, dx +1 to the right.
    virtual void scroll(int dx, int dy) = 0;
    // Presses or releases a key. Returns false, doing nothing, for a key it cannot produce
    // (a character it cannot type, a code of another platform). Never throws for that.
    virtual bool key(const Key& key, bool press) = 0;

    // When the input of the latest call was handed to the system (the steady clock), or nothing
    // when no call sent any yet. A replay learns from it how long its actions take to go out.
    virtual std::optional<std::chrono::steady_clock::time_point> last_sent() const = 0;
};

// The back end this build was made with; throws PlatformError when the platform cannot
// synthesise input.
std::unique_ptr<InputSynthesizer> create_input_synthesizer();

}  // namespace vo::platform
