#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "input/action_queue.h"
#include "input/listener_factory.h"
#include "input/press_capture.h"
#include "model/bool_option.h"
#include "model/timeline.h"

namespace vo {

// Records system-wide mouse and keyboard input into the timeline, which the document has just
// emptied for it (MacroDocument::start_recording). Each recording gets its own two listeners
// (mouse, keyboard), made through the factory and stopped at its end.
class Recorder {
public:
    using Clock = platform::Clock;

    // Pointer moves closer together than this are dropped.
    static constexpr double move_interval = 0.033;

    // ignore_hotkeys is read at each key event, on the keyboard listener's thread.
    // Without a probe factory no press keeps the screen around it.
    Recorder(Timeline& timeline, ActionQueue& queue, const BoolOption& ignore_hotkeys,
             ListenerFactory factory = default_listener_factory(), ScreenProbeFactory probes = {});
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder();

    // Starts listening: clicks always, wheel steps and pointer moves only as asked; with
    // keep_scenes, each button press also keeps the screen around it and the window under it.
    // When a listener cannot start, everything is undone (no listener left running, not
    // recording) and the platform::PlatformError is rethrown. Does nothing and returns false
    // while recording.
    bool start(bool record_move, bool record_scroll, bool keep_scenes = false);
    // Ends the recording: nothing is appended after the flag is cleared; then the mouse and
    // the keyboard listener are stopped, each ignoring its own failure. Returns the number of
    // records. Only returns that number when not recording.
    std::size_t stop() noexcept;

    bool is_recording() const { return is_recording_.load(); }
    Clock::time_point start_time() const { return start_time_; }

    // Seconds from the start of the recording to `when`, rounded to 4 decimals.
    double _elapsed(Clock::time_point when) const;

    // Listener callbacks, each on its listener's thread.
    void _on_click(const platform::ClickEvent& event);
    void _on_scroll(const platform::ScrollEvent& event);
    void _on_move(const platform::MoveEvent& event);
    void _on_key_press(const platform::KeyEvent& event);
    void _on_key_release(const platform::KeyEvent& event);
    // A hot-key press as the hot-key listener saw it, before that listener queues its word
    // (its thread). Both listeners see the key that ends a recording (F8, Esc, F10), in either
    // order; whichever is first records it, so it is in before any word can end the recording.
    void _on_hotkey_press(const platform::KeyEvent& event);

private:
    void stop_listeners() noexcept;
    // Appends the press of the key that ends the recording, unless one is in already.
    void record_ending_key(const platform::KeyEvent& event);

    Timeline& timeline_;
    ActionQueue& queue_;
    const BoolOption& ignore_hotkeys_;
    ListenerFactory factory_;
    ScreenProbeFactory probes_;
    // Made at a start that keeps scenes; finished by stop().
    std::unique_ptr<PressCapture> capture_;

    std::atomic<bool> is_recording_{false};
    Clock::time_point start_time_{};
    // Mouse listener thread only (and start(), before that thread exists).
    std::optional<Clock::time_point> _last_move_time;
    // Under the timeline lock (and start(), before any listener can see it recording).
    bool ending_key_in_ = false;
    std::unique_ptr<platform::InputListener> mouse_listener_;
    std::unique_ptr<platform::InputListener> keyboard_listener_;
};

}  // namespace vo
