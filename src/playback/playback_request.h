#pragma once

#include <cstdint>
#include <optional>

#include "model/options.h"
#include "playback/screen_guard.h"

namespace vo {

// The options of one playback, already brought within their bounds.
struct PlaybackRequest {
    std::int64_t loops = 1;  // at least 1; ignored when infinite
    bool infinite = false;
    double speed = 1.0;           // at least 0.1; divides every delay
    double pause = 0.0;           // seconds between passes, at least 0
    ScreenGuardOptions screen;    // nothing checked unless asked
    bool pause_on_input = false;  // the user's own input pauses the replay
};

// Reads the user's options for a playback: passes max(1, the integer read), or 1 when it
// cannot be read; speed max(0.1, ...); pause max(0.0, ...). Nothing when the speed or the
// pause cannot be read as a number: the playback is then dropped without a message.
std::optional<PlaybackRequest> read_playback_request(const Options& options);

}  // namespace vo
