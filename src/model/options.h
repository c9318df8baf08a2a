#pragma once

#include "model/bool_option.h"
#include "model/number_option.h"

namespace vo {

// The user's recording and playback options, with their defaults. The numeric ones hold the
// text of their entry, which may not be a number (see NumberOption).
struct Options {
    BoolOption record_move{false};
    BoolOption record_scroll{true};
    BoolOption ignore_hotkeys{true};
    BoolOption infinite_loop{false};
    NumberOption speed{"1.0"};
    NumberOption loop_delay{"0.5"};
    NumberOption loops{"1"};
};

}  // namespace vo
