#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "model/key.h"

namespace vo::platform {

// Input a person made on a real device, as opposed to input a program synthesised (the
// replay's own, or any other program's).
struct RealInput {
    enum class Kind { Motion, Button, Key };
    Kind kind = Kind::Motion;
    // Where the pointer is after it (Motion and Button).
    int x = 0, y = 0;
    // The key pressed, when the back end can name it (Key).
    std::optional<Key> key;
};

// Watches for real input system-wide, never swallowing any. Only presses and pointer motion are
// reported, not releases. Callbacks run on the watch's own thread and must return quickly.
class RealInputWatch {
public:
    RealInputWatch() = default;
    RealInputWatch(const RealInputWatch&) = delete;
    RealInputWatch& operator=(const RealInputWatch&) = delete;
    virtual ~RealInputWatch() = default;

    // Begins reporting; throws PlatformError when the platform cannot tell real input from
    // synthesised.
    virtual void start() = 0;
    // Stops and joins; no callback runs after it returns. Safe twice or without start().
    virtual void stop() = 0;
};

std::unique_ptr<RealInputWatch> create_real_input_watch(
    std::function<void(const RealInput&)> on_input);

}  // namespace vo::platform
