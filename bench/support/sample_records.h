#pragma once

#include <cstddef>

#include "model/timeline.h"

namespace vo::bench {

// n records 10 ms apart, taking turns: a pointer move, a click, a key press, a wheel step.
inline EventList mixed_records(std::size_t n) {
    EventList l;
    l.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        const int i = static_cast<int>(k);
        const double t = i * 0.01;
        switch (i % 4) {
            case 0:
                l.push_back(MacroEvent::move(t, i % 1920, i % 1080));
                break;
            case 1:
                l.push_back(MacroEvent::click(t, i % 1920, i % 1080, "left", i % 2 == 1));
                break;
            case 2:
                l.push_back(MacroEvent::key(EventType::KeyPress, t, "a"));
                break;
            default:
                l.push_back(MacroEvent::scroll(t, 10, 20, 0, -1));
                break;
        }
    }
    return l;
}

}  // namespace vo::bench
