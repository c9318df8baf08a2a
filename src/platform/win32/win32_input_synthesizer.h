#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/input_synthesizer.h"
#include "platform/win32/windows_api.h"

namespace vo::platform::win32 {

// SendInput for everything: absolute moves over the whole virtual desktop, buttons, wheel
// steps, and keys by virtual key, with a character typed through the current layout when it is
// on it and as a Unicode packet when it is not.
class Win32InputSynthesizer final : public InputSynthesizer {
public:
    Win32InputSynthesizer();

    void move_pointer(int x, int y) override;
    void button(std::string_view name, bool press) override;
    void scroll(int dx, int dy) override;
    bool key(const Key& key, bool press) override;
    std::optional<std::chrono::steady_clock::time_point> last_sent() const override;

private:
    // How a pressed character was typed, so that its release matches.
    struct Typed {
        WORD vk = 0;         // 0: typed as Unicode packets
        std::wstring units;  // the UTF-16 units of a Unicode packet
    };

    bool character(const std::string& text, bool press);
    // A dead key, on whichever key of the current layout has it; false when none has.
    bool dead_key(SpecialKey key, bool press);
    // Presses `vk` with Shift and AltGr added as asked where they are not held already.
    bool press_with(WORD vk, bool shift, bool alt_gr, HKL layout);
    bool virtual_key(WORD vk, bool extended, bool press);
    bool send(std::vector<INPUT>& inputs);

    std::map<std::string, Typed> typed_;    // characters pressed and not released yet
    std::map<SpecialKey, WORD> dead_down_;  // dead keys pressed and not released yet
    mutable std::mutex sent_mutex_;
    std::optional<std::chrono::steady_clock::time_point> sent_;
};

}  // namespace vo::platform::win32
