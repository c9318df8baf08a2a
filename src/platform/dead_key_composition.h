#pragma once

#include <optional>

#include "model/special_key.h"

namespace vo::platform {

// The character a dead key and the letter after it make together, as Unicode composes the
// letter and the dead key's combining mark (NFC), for the letters a-z and A-Z; nothing when they
// have no precomposed character. Replay types it where the layout has no such dead key.
std::optional<char32_t> composed_with(SpecialKey dead_key, char32_t letter);

}  // namespace vo::platform
