#include "input/recorder.h"

#include <cmath>
#include <utility>

#include "input/hotkeys.h"
#include "model/key.h"

namespace vo {

namespace {

void stop_quietly(std::unique_ptr<platform::InputListener>& listener) noexcept {
    auto owned = std::move(listener);
    if (!owned) return;
    try {
        owned->stop();
    } catch (...) {
    }
}

// The hot-keys whose word ends a recording: all but F9.
bool ends_recording(const Key& key) {
    return _is_hotkey(key) && !key.is(SpecialKey::F9);
}

}  // namespace

Recorder::Recorder(Timeline& timeline, ActionQueue& queue, const BoolOption& ignore_hotkeys,
                   ListenerFactory factory, ScreenProbeFactory probes)
    : timeline_(timeline),
      queue_(queue),
      ignore_hotkeys_(ignore_hotkeys),
      factory_(std::move(factory)),
      probes_(std::move(probes)) {}

Recorder::~Recorder() {
    stop();
}

bool Recorder::start(bool record_move, bool record_scroll, bool keep_scenes) {
    if (is_recording_.load()) return false;
    capture_.reset();
    if (keep_scenes && probes_) {
        capture_ = std::make_unique<PressCapture>(timeline_, probes_);
        capture_->start();
    }
    start_time_ = Clock::now();
    _last_move_time.reset();
    ending_key_in_ = false;
    is_recording_.store(true);

    try {
        platform::ListenerCallbacks mouse;
        mouse.on_click = [this](const platform::ClickEvent& e) { _on_click(e); };
        if (record_scroll)
            mouse.on_scroll = [this](const platform::ScrollEvent& e) { _on_scroll(e); };
        if (record_move) mouse.on_move = [this](const platform::MoveEvent& e) { _on_move(e); };
        mouse_listener_ = factory_(std::move(mouse));

        platform::ListenerCallbacks keyboard;
        keyboard.on_key_press = [this](const platform::KeyEvent& e) { _on_key_press(e); };
        keyboard.on_key_release = [this](const platform::KeyEvent& e) { _on_key_release(e); };
        keyboard_listener_ = factory_(std::move(keyboard));

        mouse_listener_->start();
        keyboard_listener_->start();
    } catch (...) {
        timeline_.with_lock([this] { is_recording_.store(false); });
        stop_listeners();
        capture_.reset();
        throw;
    }
    return true;
}

std::size_t Recorder::stop() noexcept {
    if (is_recording_.load()) {
        try {
            timeline_.with_lock([this] { is_recording_.store(false); });
        } catch (...) {
            is_recording_.store(false);
        }
        stop_listeners();
        // The presses still queued get their scenes before the recording is handed over.
        if (capture_) capture_->finish();
    }
    try {
        return timeline_.size();
    } catch (...) {
        return 0;
    }
}

void Recorder::stop_listeners() noexcept {
    stop_quietly(mouse_listener_);
    stop_quietly(keyboard_listener_);
}

double Recorder::_elapsed(Clock::time_point when) const {
    const double seconds = std::chrono::duration<double>(when - start_time_).count();
    // An event stamped a moment before the start (the key that started it) counts as at 0.
    if (!(seconds > 0.0)) return 0.0;
    return std::round(seconds * 10000.0) / 10000.0;
}

void Recorder::_on_click(const platform::ClickEvent& event) {
    if (!is_recording_.load()) return;
    MacroEvent record =
        MacroEvent::click(_elapsed(event.when), event.x, event.y, event.button, event.pressed);
    if (!capture_ || !event.pressed) {
        timeline_.append_if(is_recording_, std::move(record));
        return;
    }
    std::optional<std::size_t> index;
    timeline_.edit([&](EventList& list) {
        if (!is_recording_.load()) return;
        list.push_back(std::move(record));
        index = list.size() - 1;
    });
    if (index) capture_->press(*index, event.x, event.y, event.when);
}

void Recorder::_on_scroll(const platform::ScrollEvent& event) {
    if (!is_recording_.load()) return;
    timeline_.append_if(is_recording_, MacroEvent::scroll(_elapsed(event.when), event.x, event.y,
                                                          event.dx, event.dy));
}

void Recorder::_on_move(const platform::MoveEvent& event) {
    if (!is_recording_.load()) return;
    if (_last_move_time &&
        std::chrono::duration<double>(event.when - *_last_move_time).count() < move_interval)
        return;
    _last_move_time = event.when;
    timeline_.append_if(is_recording_, MacroEvent::move(_elapsed(event.when), event.x, event.y));
}

void Recorder::_on_key_press(const platform::KeyEvent& event) {
    if (!is_recording_.load()) return;
    if (!_is_hotkey(event.key) || !ignore_hotkeys_.get()) {
        if (ends_recording(event.key)) {
            record_ending_key(event);
        } else {
            timeline_.append_if(
                is_recording_,
                MacroEvent::key(EventType::KeyPress, _elapsed(event.when), _key_to_str(event.key)));
        }
    }
    // Only now: the word may end the recording at once.
    if (event.key.is(SpecialKey::Esc)) queue_.push(ActionWord::Stop);
}

void Recorder::_on_key_release(const platform::KeyEvent& event) {
    if (!is_recording_.load()) return;
    if (ignore_hotkeys_.get() && _is_hotkey(event.key)) return;
    const double time = _elapsed(event.when);
    timeline_.append_if(is_recording_,
                        MacroEvent::key(EventType::KeyRelease, time, _key_to_str(event.key)));
}

void Recorder::_on_hotkey_press(const platform::KeyEvent& event) {
    if (!is_recording_.load() || ignore_hotkeys_.get() || !ends_recording(event.key)) return;
    record_ending_key(event);
}

void Recorder::record_ending_key(const platform::KeyEvent& event) {
    MacroEvent record =
        MacroEvent::key(EventType::KeyPress, _elapsed(event.when), _key_to_str(event.key));
    timeline_.edit([&](EventList& list) {
        if (!is_recording_.load() || ending_key_in_) return;
        ending_key_in_ = true;
        list.push_back(std::move(record));
    });
}

}  // namespace vo
