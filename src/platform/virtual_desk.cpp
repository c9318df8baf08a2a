#include "platform/virtual_desk.h"

#include <algorithm>

namespace vo::platform {
namespace {

long normalise(long long offset, long long size) {
    const long long value = (offset * 2 + 1) * 65536 / (2 * size);
    return static_cast<long>(std::clamp(value, 0LL, 65535LL));
}

}  // namespace

VirtualDesk::VirtualDesk(int left, int top, int width, int height)
    : left_(left), top_(top), width_(std::max(1, width)), height_(std::max(1, height)) {}

VirtualDesk::Absolute VirtualDesk::absolute(int x, int y) const {
    return {normalise(x - left_, width_), normalise(y - top_, height_)};
}

}  // namespace vo::platform
