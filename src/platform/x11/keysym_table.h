#pragma once

#include <optional>
#include <span>

#include "model/special_key.h"

namespace vo::platform::x11 {

// X keysyms of the shared special-key table. The first keysym of a key is the one typed.
using KeysymValue = unsigned long;

std::optional<SpecialKey> special_key_for_keysym(KeysymValue keysym);
std::span<const KeysymValue> keysyms_for_special_key(SpecialKey key);

}  // namespace vo::platform::x11
