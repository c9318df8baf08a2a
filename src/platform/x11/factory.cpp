#include "platform/x11/x11_input_listener.h"
#include "platform/x11/x11_input_synthesizer.h"
#include "platform/x11/x11_real_input_watch.h"
#include "platform/x11/x11_screen_probe.h"

namespace vo::platform {

std::unique_ptr<InputListener> create_input_listener(ListenerCallbacks callbacks) {
    return std::make_unique<x11::X11InputListener>(std::move(callbacks));
}

std::unique_ptr<InputSynthesizer> create_input_synthesizer() {
    return std::make_unique<x11::X11InputSynthesizer>();
}

std::unique_ptr<ScreenProbe> create_screen_probe() {
    return std::make_unique<x11::X11ScreenProbe>();
}

std::unique_ptr<RealInputWatch> create_real_input_watch(
    std::function<void(const RealInput&)> on_input) {
    return std::make_unique<x11::X11RealInputWatch>(std::move(on_input));
}

}  // namespace vo::platform
