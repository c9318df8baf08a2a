#include "platform/x11/x11_input_listener.h"
#include "platform/x11/x11_input_synthesizer.h"

namespace vo::platform {

std::unique_ptr<InputListener> create_input_listener(ListenerCallbacks callbacks) {
    return std::make_unique<x11::X11InputListener>(std::move(callbacks));
}

std::unique_ptr<InputSynthesizer> create_input_synthesizer() {
    return std::make_unique<x11::X11InputSynthesizer>();
}

}  // namespace vo::platform
