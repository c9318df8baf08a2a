#pragma once

#include <vector>

namespace vo::platform::x11 {

// The monitors of a screen, as rectangles of the root window, and which rectangles of the root
// they show in full. Monitors may overlap (a mirrored one) or leave gaps (heads of different
// sizes side by side): the root there shows nothing anyone sees.
class MonitorCover {
public:
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };

    explicit MonitorCover(std::vector<Rect> monitors);

    // Whether every pixel of `r` lies on some monitor; an empty `r` never does.
    bool covers(Rect r) const;

private:
    std::vector<Rect> monitors_;
};

}  // namespace vo::platform::x11
