#pragma once

#include "playback/player.h"

namespace vo {

// The program's exit status. A replay from the command line ends with one of the first four;
// the others say why it never began. Scripts and schedulers read these numbers: keep them.
enum class ExitStatus : int {
    Finished = 0,        // the program was closed, or the replay ran to its end
    Stopped = 1,         // the user stopped the replay (Esc, the bar, closing the program)
    Unreadable = 2,      // the macro file could not be read
    StoppedAtGuard = 3,  // a replay guard paused the replay and the user stopped it
    Usage = 4,           // the arguments are wrong
    Refused = 5,         // the running copy records, replays or has a box open
    CannotPlay = 6,      // input cannot be synthesised, or the replay failed part way
};

constexpr int code(ExitStatus status) {
    return static_cast<int>(status);
}

constexpr ExitStatus exit_status_for(Player::End end) {
    switch (end) {
        case Player::End::Finished:
            return ExitStatus::Finished;
        case Player::End::Stopped:
            return ExitStatus::Stopped;
        case Player::End::StoppedAtGuard:
            return ExitStatus::StoppedAtGuard;
        case Player::End::Failed:
            break;
    }
    return ExitStatus::CannotPlay;
}

}  // namespace vo
