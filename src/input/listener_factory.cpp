#include "input/listener_factory.h"

namespace vo {

ListenerFactory default_listener_factory() {
    return [](platform::ListenerCallbacks callbacks) {
        return platform::create_input_listener(std::move(callbacks));
    };
}

}  // namespace vo
