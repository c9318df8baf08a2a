#pragma once

namespace vo::platform {

// The rectangle all monitors span, in physical pixels. Its left or top is negative when a
// monitor lies left of or above the primary one; positions there are recorded as they are.
class VirtualDesk {
public:
    struct Absolute {
        long x = 0, y = 0;
    };

    VirtualDesk(int left, int top, int width, int height);

    // The absolute position (0..65535 on each axis, over the whole desk) that moves the
    // pointer to pixel (x, y): aimed at the pixel's centre so that the system's rounding lands
    // on the pixel itself. Pixels off the desk go to its nearest edge.
    Absolute absolute(int x, int y) const;

private:
    long long left_, top_, width_, height_;
};

}  // namespace vo::platform
