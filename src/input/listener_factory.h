#pragma once

#include <functional>
#include <memory>

#include "platform/input_listener.h"

namespace vo {

// Makes a platform listener for the given callbacks; tests hand in one that makes fakes.
using ListenerFactory =
    std::function<std::unique_ptr<platform::InputListener>(platform::ListenerCallbacks)>;

// platform::create_input_listener, the back end this build was made with.
ListenerFactory default_listener_factory();

}  // namespace vo
