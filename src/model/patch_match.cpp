#include "model/patch_match.h"

#include <cstddef>
#include <cstdlib>

namespace vo {

bool patches_match(const ScreenPatch& recorded, const ScreenPatch& now) {
    if (recorded.width != now.width || recorded.height != now.height ||
        recorded.rgb.size() != now.rgb.size() ||
        recorded.rgb.size() != static_cast<std::size_t>(recorded.width) * recorded.height * 3)
        return false;
    const std::size_t pixels = recorded.rgb.size() / 3;
    const std::size_t allowed = pixels / kPatchDifferingShare;
    std::size_t differing = 0;
    const std::uint8_t* a = recorded.rgb.data();
    const std::uint8_t* b = now.rgb.data();
    for (std::size_t i = 0; i < pixels; ++i, a += 3, b += 3) {
        const bool same = std::abs(a[0] - b[0]) <= kPatchChannelTolerance &&
                          std::abs(a[1] - b[1]) <= kPatchChannelTolerance &&
                          std::abs(a[2] - b[2]) <= kPatchChannelTolerance;
        if (!same && ++differing > allowed) return false;
    }
    return true;
}

}  // namespace vo
