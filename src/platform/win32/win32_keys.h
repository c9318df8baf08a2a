#pragma once

#include <cstdint>
#include <optional>

#include "model/special_key.h"

namespace vo::platform::win32 {

// A virtual-key code and whether it is sent with KEYEVENTF_EXTENDEDKEY (the keys of the
// separate editing block, the right-hand modifiers and the E0-prefixed keys).
struct VirtualKey {
    std::uint16_t vk = 0;
    bool extended = false;
};

// The key that produces a special key when synthesised; vk 0 for a dead key, whose key depends
// on the layout.
VirtualKey virtual_key_for(SpecialKey key);

// The special key a hooked key is, if any. The scan code and the extended flag tell left from
// right for the generic VK_SHIFT, VK_CONTROL and VK_MENU, which some input sources report.
std::optional<SpecialKey> special_key_for(std::uint32_t vk, std::uint32_t scan, bool extended);

}  // namespace vo::platform::win32
