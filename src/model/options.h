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
};

}  // namespace vo
