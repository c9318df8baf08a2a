#pragma once

#include <optional>

#include "model/special_key.h"

namespace vo::platform {

// The accent a dead key puts on the next letter, as the two characters that stand for it: the
// combining mark (U+0301 for the acute) and the spacing form a layout shows for the dead key on
// its own (U+00B4 "´"). Windows reports a dead key by one of these, X by its keysym.
struct DeadKeyMarks {
    char32_t combining = 0;
    char32_t spacing = 0;
};

// Nothing for the dead keys that carry no single accent (the vowel and Greek ones).
std::optional<DeadKeyMarks> marks_of(SpecialKey dead_key);

// The dead key a layout reports by this character, spacing or combining; also the ASCII
// stand-ins US-International shows ("'" acute, "\"" diaeresis).
std::optional<SpecialKey> dead_key_for_mark(char32_t mark);

}  // namespace vo::platform
