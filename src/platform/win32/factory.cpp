#include "platform/win32/win32_input_listener.h"
#include "platform/win32/win32_input_synthesizer.h"
#include "platform/win32/win32_real_input_watch.h"
#include "platform/win32/win32_screen_probe.h"

namespace vo::platform {

std::unique_ptr<InputListener> create_input_listener(ListenerCallbacks callbacks) {
    return std::make_unique<win32::Win32InputListener>(std::move(callbacks));
}

std::unique_ptr<InputSynthesizer> create_input_synthesizer() {
    return std::make_unique<win32::Win32InputSynthesizer>();
}

std::unique_ptr<ScreenProbe> create_screen_probe() {
    return std::make_unique<win32::Win32ScreenProbe>();
}

std::unique_ptr<RealInputWatch> create_real_input_watch(
    std::function<void(const RealInput&)> on_input) {
    return std::make_unique<win32::Win32RealInputWatch>(std::move(on_input));
}

}  // namespace vo::platform
