#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "model/timeline.h"
#include "platform/input_synthesizer.h"
#include "playback/dispatcher.h"
#include "playback/guard_pause.h"
#include "playback/playback_clock.h"
#include "playback/playback_observer.h"
#include "playback/playback_request.h"
#include "playback/screen_guard.h"

namespace vo {

// Replays the timeline on a thread of its own: a number of passes (or endless ones), every
// delay divided by the speed and waited in steps of at most 50 ms, a pause between passes.
// Pause and stop take effect within one step. Whenever a pass or the playback ends, any key or
// button it left held down is released. When the request asks for it, a press that kept the
// screen around it waits for the screen to look so again (or its window to be found), and
// pauses the replay when it does not within the limit; the wait is replay time like any other.
class Player {
public:
    // How the last playback ended.
    enum class End {
        Finished,        // every pass ran to its end
        Stopped,         // a stop was requested
        StoppedAtGuard,  // a stop was requested while a replay guard held the replay paused
        Failed,          // a pass could not go on (a record without a time, input refused)
    };

    Player(Timeline& timeline, platform::InputSynthesizer& synth, PlaybackObserver& observer,
           PlaybackClock& clock);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    // Stops a running playback and waits for its thread.
    ~Player();

    // Starts a playback (flags set, counter 0, the thread running _run_playback). False, doing
    // nothing, while one runs. The caller refuses an empty timeline or a running recording.
    // Any thread, the observer's callbacks included.
    bool start(const PlaybackRequest& request);
    // Requests the stop (and lifts a pause); the thread ends within one step. False when idle.
    bool stop();
    // Flips the pause; returns the new paused state (false, doing nothing, when idle). A resume
    // ends a guard's pause too.
    bool toggle_pause();
    // A replay guard pauses the replay and says why (the observer hears it). False, doing
    // nothing, when idle or already paused. Any thread.
    bool pause_for_guard(const GuardPause& why);
    // How the screen is looked at; set before start(). Without one, nothing is checked.
    void set_screen_probe_factory(ScreenGuard::ProbeFactory factory);
    // Waits for the playback thread, if any, to end.
    void join();

    bool is_playing() const { return is_playing_.load(); }
    bool is_paused() const { return pause_flag_.load(); }
    // Paused by a guard and not resumed since.
    bool is_guard_paused() const { return guard_paused_.load(); }
    bool stop_requested() const { return stop_flag_.load(); }
    // The pass running now, from 1; 0 when idle.
    std::int64_t loop_count() const { return _playback_loop_count.load(); }
    // "∞" or the number of passes of the current (or last) playback.
    std::string loops_total() const;
    // How the last playback ended; Finished before any. Set before on_finished() is reported.
    End last_end() const { return last_end_.load(); }

    // The body of the playback thread.
    void _run_playback(std::int64_t loops, bool infinite, double speed, double pause,
                       ScreenGuardOptions screen);

private:
    void run_passes(std::int64_t loops, bool infinite, double speed, double pause,
                    const ScreenGuardOptions& screen);
    // Before a press the guard checks: waits for the screen, then sets where to press. False
    // when a stop came meanwhile.
    bool await_screen(const MacroEvent& record, std::size_t position,
                      const ScreenGuardOptions& options);
    // Sleeps until `end`, in steps, stopping early on a stop request; a pause holds the wait
    // and the time paused is added to it when `pausable`.
    void wait_until(PlaybackClock::time_point end, bool pausable);
    // Holds while paused, with the keys and buttons the replay holds let go of meanwhile.
    // True when it held.
    bool hold_while_paused();
    void finish(End end) noexcept;
    static void reap(std::thread& thread);

    Timeline& timeline_;
    PlaybackObserver& observer_;
    PlaybackClock& clock_;
    Dispatcher dispatcher_;
    ScreenGuard screen_guard_;

    std::atomic<bool> is_playing_{false};
    std::atomic<bool> stop_flag_{false};
    std::atomic<bool> pause_flag_{false};
    std::atomic<bool> guard_paused_{false};
    std::atomic<bool> stopped_at_guard_{false};
    std::atomic<std::int64_t> _playback_loop_count{0};
    std::atomic<End> last_end_{End::Finished};

    mutable std::mutex mutex_;
    std::string _playback_loops_total;
    std::mutex thread_mutex_;
    std::thread thread_;
};

}  // namespace vo
