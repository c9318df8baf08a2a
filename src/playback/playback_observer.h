#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "playback/guard_pause.h"

namespace vo {

// What a playback reports, called on the playback thread. Implementations post to the UI
// thread and return at once; they must never wait for the UI thread, which may be joining the
// playback thread at that moment.
class PlaybackObserver {
public:
    PlaybackObserver() = default;
    PlaybackObserver(const PlaybackObserver&) = delete;
    PlaybackObserver& operator=(const PlaybackObserver&) = delete;
    virtual ~PlaybackObserver() = default;

    // A pass begins; pass counts from 1, label is "Loop {pass}/{loops}" or "Loop {pass}/∞".
    virtual void on_pass_started(std::int64_t pass, const std::string& label) = 0;
    // The record at 1-based position `replayed` of the pass has been replayed; total is the
    // timeline's length when the playback began.
    virtual void on_record_replayed(std::size_t replayed, std::size_t total,
                                    const std::string& label) = 0;
    // A replay guard has paused the replay (any thread the guard runs on).
    virtual void on_guard_paused(const GuardPause& /*why*/) {}
    // The playback is over (ended, stopped or failed); the player is idle again.
    virtual void on_finished() = 0;
};

}  // namespace vo
