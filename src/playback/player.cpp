#include "playback/player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace vo {

namespace {

using Duration = PlaybackClock::duration;

// Longest single sleep, so that pause and stop are noticed quickly.
constexpr auto step = std::chrono::duration_cast<Duration>(std::chrono::duration<double>(0.05));

// Seconds as a clock duration; absurdly long waits are capped rather than overflowing.
Duration seconds(double s) {
    s = std::clamp(s, 0.0, 1e8);
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(s));
}

std::string pass_label(std::int64_t pass, bool infinite, std::int64_t loops) {
    return "Loop " + std::to_string(pass) + "/" + (infinite ? "∞" : std::to_string(loops));
}

}  // namespace

Player::Player(Timeline& timeline, platform::InputSynthesizer& synth, PlaybackObserver& observer,
               PlaybackClock& clock)
    : timeline_(timeline), observer_(observer), clock_(clock), dispatcher_(synth) {}

void Player::set_screen_probe_factory(ScreenGuard::ProbeFactory factory) {
    screen_guard_.set_factory(std::move(factory));
}

Player::~Player() {
    // Repeated in case the observer started another playback as the last one ended.
    for (;;) {
        stop();
        join();
        std::lock_guard lock(thread_mutex_);
        if (!thread_.joinable()) break;
    }
}

bool Player::start(const PlaybackRequest& request) {
    bool idle = false;
    if (!is_playing_.compare_exchange_strong(idle, true)) return false;
    // A previous playback has run its final steps; its thread may still be returning.
    std::thread previous;
    {
        std::lock_guard lock(thread_mutex_);
        previous = std::move(thread_);
    }
    reap(previous);

    const std::int64_t loops = std::max<std::int64_t>(1, request.loops);
    const double speed = std::max(0.1, request.speed);
    const double pause = std::max(0.0, request.pause);
    stop_flag_.store(false);
    pause_flag_.store(false);
    guard_paused_.store(false);
    stopped_at_guard_.store(false);
    _playback_loop_count.store(0);
    {
        std::lock_guard lock(mutex_);
        _playback_loops_total = request.infinite ? "∞" : std::to_string(loops);
    }
    try {
        std::lock_guard lock(thread_mutex_);
        thread_ = std::thread(&Player::_run_playback, this, loops, request.infinite, speed, pause,
                              request.screen);
    } catch (...) {
        is_playing_.store(false);
        throw;
    }
    return true;
}

bool Player::stop() {
    if (!is_playing_.load()) return false;
    if (guard_paused_.load()) stopped_at_guard_.store(true);
    stop_flag_.store(true);
    pause_flag_.store(false);
    return true;
}

bool Player::toggle_pause() {
    if (!is_playing_.load()) return false;
    const bool paused = !pause_flag_.load();
    if (!paused) guard_paused_.store(false);
    pause_flag_.store(paused);
    return paused;
}

bool Player::pause_for_guard(const GuardPause& why) {
    if (!is_playing_.load() || stop_flag_.load()) return false;
    bool running = false;
    if (!pause_flag_.compare_exchange_strong(running, true)) return false;
    guard_paused_.store(true);
    try {
        observer_.on_guard_paused(why);
    } catch (...) {
    }
    return true;
}

void Player::join() {
    std::thread thread;
    {
        std::lock_guard lock(thread_mutex_);
        thread = std::move(thread_);
    }
    reap(thread);
}

void Player::reap(std::thread& thread) {
    if (!thread.joinable()) return;
    // Called from the playback thread itself (its observer), which is about to end anyway.
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();
    else
        thread.join();
}

std::string Player::loops_total() const {
    std::lock_guard lock(mutex_);
    return _playback_loops_total;
}

void Player::_run_playback(std::int64_t loops, bool infinite, double speed, double pause,
                           ScreenGuardOptions screen) {
    End end = End::Finished;
    try {
        clock_.begin_playback();
        run_passes(loops, infinite, speed, pause, screen);
    } catch (...) {
        // A failed pass ends the playback through the final steps, without a message.
        end = End::Failed;
    }
    if (end == End::Finished && stop_flag_.load())
        end = stopped_at_guard_.load() ? End::StoppedAtGuard : End::Stopped;
    screen_guard_.reset();
    finish(end);
}

void Player::run_passes(std::int64_t loops, bool infinite, double speed, double pause,
                        const ScreenGuardOptions& screen) {
    const std::size_t total = timeline_.size();
    std::int64_t i = 0;
    while (!stop_flag_.load() && (infinite || i < loops)) {
        ++i;
        _playback_loop_count.store(i);
        const std::string label = pass_label(i, infinite, loops);
        observer_.on_pass_started(i, label);
        dispatcher_.set_offset(0, 0);

        double last_t = 0.0;
        // The list installed now; one installed later is picked up by the next pass.
        const Timeline::ListRef list = timeline_.current();
        // Each record is due its delay after the previous one was replayed: the moment its input
        // went out to the system. What follows (the write returning, the report, the next
        // record's copy) costs the replay no time; a late wake-up or a slow lookup before the
        // input goes out is not made up.
        auto replayed_at = clock_.now();
        std::size_t idx = 0;
        for (;; ++idx) {
            // A copy under the lock, so the list's length is read afresh at every step and an
            // edit in place shows from the next position on.
            std::optional<MacroEvent> record = timeline_.read_from(list, idx);
            if (!record) break;
            if (stop_flag_.load()) break;
            // Held here, the whole delay is still to come after the resume.
            if (hold_while_paused()) replayed_at = clock_.now();
            if (stop_flag_.load()) break;

            const double t = record->time();
            if (std::isnan(t)) throw std::runtime_error("record without a time");
            const double delay = (t - last_t) / speed;
            if (delay > 0) wait_until(replayed_at + seconds(delay), true);
            last_t = t;
            if (stop_flag_.load()) break;
            if (screen.any() && record->type() == EventType::MouseClick) {
                if (ScreenGuard::applies(*record, screen)) {
                    if (!await_screen(*record, idx, screen)) break;
                } else if (record->get_truth(members::kPressed.name) == true) {
                    dispatcher_.set_offset(0, 0);
                }
            }

            const auto started = clock_.now();
            dispatcher_._dispatch(*record);
            replayed_at = clock_.now();
            if (const auto sent = dispatcher_.last_sent(); sent && *sent >= started) {
                replayed_at = *sent;
                // How late it went out teaches the clock how far ahead to set its timer.
                clock_.took_effect(*sent);
            }
            observer_.on_record_replayed(idx + 1, total, label);
        }
        if (stop_flag_.load()) break;
        if (idx == 0) {
            // The timeline was emptied: a finite playback is over; an endless one waits a step
            // rather than spin through empty passes.
            if (!infinite) break;
            if (pause <= 0) wait_until(clock_.now() + step, false);
        }

        if (!infinite && i >= loops) break;  // finish() lets go of what the last pass holds
        // Held through the pause, a key would auto-repeat; the next pass presses it again itself.
        dispatcher_.release_all();
        // Pausing does not hold this wait; a pause asked for here holds the next pass instead.
        if (pause > 0) wait_until(clock_.now() + seconds(pause), false);
    }
}

bool Player::await_screen(const MacroEvent& record, std::size_t position,
                          const ScreenGuardOptions& options) {
    using namespace std::chrono_literals;
    const int x = static_cast<int>(record.get_int(members::kX.name).value_or(0));
    const int y = static_cast<int>(record.get_int(members::kY.name).value_or(0));
    auto deadline = clock_.now() + seconds(options.limit);
    // Short looks at first: a window repainting under the pointer just moved there (a hover)
    // takes a few milliseconds.
    Duration poll = std::chrono::duration_cast<Duration>(std::chrono::milliseconds(5));
    for (;;) {
        ScreenGuard::Look look = screen_guard_.look(record, options);
        if (look.matches) {
            dispatcher_.set_offset(look.x - x, look.y - y);
            return true;
        }
        if (stop_flag_.load()) return false;
        dispatcher_.point_at(look.x, look.y);
        const auto now = clock_.now();
        if (now >= deadline) {
            pause_for_guard({GuardPause::Cause::Screen, position + 1});
            hold_while_paused();
            if (stop_flag_.load()) return false;
            // Resumed: the user has seen the screen and wants the press, wherever its window
            // is now.
            look = screen_guard_.look(record, options);
            dispatcher_.set_offset(look.x - x, look.y - y);
            return true;
        }
        if (hold_while_paused()) {
            deadline += clock_.now() - now;
            continue;
        }
        clock_.sleep_until(std::min(now + poll, deadline));
        poll = std::min<Duration>(poll * 2, step);
    }
}

void Player::wait_until(PlaybackClock::time_point end, bool pausable) {
    for (;;) {
        const auto now = clock_.now();
        if (now >= end || stop_flag_.load()) return;
        if (pausable && pause_flag_.load()) {
            const auto paused_at = now;
            hold_while_paused();
            end += clock_.now() - paused_at;
            continue;
        }
        // Only the step that ends the wait needs to end on time; it may end a little early,
        // as close to the deadline as the clock gets, and is not slept again.
        if (end - now <= step) {
            clock_.sleep_until_precisely(end);
            return;
        }
        clock_.sleep_until(now + step);
    }
}

bool Player::hold_while_paused() {
    if (!pause_flag_.load() || stop_flag_.load()) return false;
    dispatcher_.let_go();
    while (pause_flag_.load() && !stop_flag_.load()) clock_.sleep_for(step);
    if (!stop_flag_.load()) dispatcher_.take_up_again();
    return true;
}

void Player::finish(End end) noexcept {
    dispatcher_.release_all();
    try {
        clock_.end_playback();
    } catch (...) {
    }
    stop_flag_.store(false);
    pause_flag_.store(false);
    guard_paused_.store(false);
    _playback_loop_count.store(0);
    last_end_.store(end);
    is_playing_.store(false);
    try {
        observer_.on_finished();
    } catch (...) {
    }
}

}  // namespace vo
