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
    return request;
}

}  // namespace vo
