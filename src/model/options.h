#pragma once

#include "model/bool_option.h"
#include "model/number_option.h"

namespace vo {

// The user's recording and playback options. The numeric ones hold the text of their entry,
// which may not be a number (see NumberOption). Each starts at its default from OPTION_TABLE.
struct Options {
    Options();

    BoolOption record_move;
    BoolOption record_scroll;
    BoolOption ignore_hotkeys;
    BoolOption infinite_loop;
    NumberOption speed;
    NumberOption loop_delay;
    NumberOption loops;
    // The replay guards; pictures and windows are kept at each press while either of the first
    // two is on during a recording.
    BoolOption wait_for_screen;
    NumberOption screen_wait_limit;
    BoolOption follow_window;
    BoolOption pause_on_input;
};

}  // namespace vo
