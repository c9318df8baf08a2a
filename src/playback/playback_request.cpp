#include "playback/playback_request.h"

#include <algorithm>
#include <exception>

namespace vo {

std::optional<PlaybackRequest> read_playback_request(const Options& options) {
    PlaybackRequest request;
    try {
        request.loops = std::max<std::int64_t>(1, options.loops.read_int());
    } catch (const std::exception&) {
        request.loops = 1;
    }
    request.infinite = options.infinite_loop.get();
    try {
        request.speed = std::max(0.1, options.speed.read_real());
        request.pause = std::max(0.0, options.loop_delay.read_real());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    request.screen.wait_for_screen = options.wait_for_screen.get();
    request.screen.follow_window = options.follow_window.get();
    try {
        request.screen.limit = std::max(0.0, options.screen_wait_limit.read_real());
    } catch (const std::exception&) {
        // An unreadable limit keeps the default rather than dropping the replay.
    }
    request.pause_on_input = options.pause_on_input.get();
    return request;
}

}  // namespace vo
