#pragma once

#include <cstddef>

namespace vo {

// Why a replay guard paused a replay.
struct GuardPause {
    enum class Cause {
        Screen,      // the screen at a press did not come to look as recorded (or its window
                     // was gone) within the limit
        UserMotion,  // the user moved the pointer
        UserButton,  // the user pressed a mouse button
        UserKey,     // the user pressed a key
    };
    Cause cause = Cause::Screen;
    // The 1-based position in the list of the record the replay stopped before (Screen).
    std::size_t event = 0;
};

}  // namespace vo
