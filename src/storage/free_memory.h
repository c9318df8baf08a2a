#pragma once

#include <cstdint>
#include <optional>

namespace vo {

// The memory the system could give this process now without swapping, in bytes; nothing where
// it does not say.
std::optional<std::uint64_t> free_memory_bytes();

}  // namespace vo
