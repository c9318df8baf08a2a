#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string_view>

#include "app/playback_reports.h"
#include "input/action_pump.h"
#include "input/listener_factory.h"
#include "input/recorder.h"
#include "platform/input_synthesizer.h"
#include "playback/playback_clock.h"
#include "playback/player.h"
#include "playback/user_input_guard.h"

namespace vo {

class ActionQueue;
class DocumentCommands;
class FloatingBarControl;
class MacroDocument;
class RunHost;
struct Options;

// Recording and playback as the window shows them: the recorder and the player, and around
// them the status line, the record button's caption, the minimised window and the floating bar.
// What each action word does is decided here too.
class RunControl {
public:
    struct Env {
        ListenerFactory listener_factory;
        // Empty means the platform's own synthesiser.
        std::function<std::unique_ptr<platform::InputSynthesizer>()> synthesizer_factory;
        std::shared_ptr<PlaybackClock> clock;
        // Empty means the platform's own.
        ScreenProbeFactory screen_probe_factory;
        UserInputGuard::WatchFactory real_input_factory;
    };
    // What it works with, all owned by the window.
    struct Uses {
        RunHost& host;
        MacroDocument& document;
        const Options& options;
        ActionQueue& queue;
        DocumentCommands& files;
        FloatingBarControl& bar;
    };

    RunControl(Uses uses, Env env);
    RunControl(const RunControl&) = delete;
    RunControl& operator=(const RunControl&) = delete;
    // Stops both; the playback thread is gone afterwards.
    ~RunControl();

    // The action pump's handlers: a box or a dialog open drops the play and record words.
    ActionPump::Handlers word_handlers();

    void toggle_recording();
    void _start_recording();
    void _stop_recording();
    void play_macro();
    // How play_with() went.
    enum class PlayStart { Started, Empty, Busy, NoInput };
    // Plays the document with these passes, speed and pause, not the options card's (its
    // guards still apply); on_end hears how the replay ended, on the UI thread. Nothing starts
    // (and on_end is not called) while a recording, a replay or a file job runs, or when there is
    // nothing to play.
    PlayStart play_with(const PlaybackRequest& request, std::function<void(Player::End)> on_end);
    // Why input cannot be synthesised; empty when it can.
    const QString& input_error() const { return synth_error_; }
    void stop_playback();
    void toggle_pause();
    // A stop from a button: the player hears it at once, the rest waits for the pump.
    void request_stop();
    // What the stop word does: stop a playback, stop a recording, bring the window back.
    void stop_sequence();
    // The close sequence's first step: both stopped, the playback thread gone.
    void stop_for_close();

    bool is_recording() const { return recorder_.is_recording(); }
    bool is_playing() const { return player_ && player_->is_playing(); }
    bool is_paused() const { return player_ && player_->is_paused(); }
    // The floating bar's pause button and pass counter, from the player.
    void _update_floating_pause();
    void _update_floating_count();
    // Stops a playback at once, from any thread (the hot-key listener's Esc).
    void stop_player_now();
    // The hot-key listener's press, on its thread, before it queues the word.
    void before_hotkey_word(const platform::KeyEvent& event, std::string_view word);

    std::unique_ptr<platform::InputSynthesizer> input_ctrl;

private:
    // Playback reports, on the UI thread.
    void on_pass_started(const QString& label);
    void on_playback_finished();
    void on_guard_paused(const GuardPause& why);
    // What the status line says while playing.

    // "{pass}/{passes}"; empty without a player.
    QString pass_count() const;
    PlayStart start_playback(const PlaybackRequest& request);

    RunHost& host_;
    MacroDocument& document_;
    const Options& options_;
    ActionQueue& queue_;
    DocumentCommands& files_;
    FloatingBarControl& bar_;
    ListenerFactory listener_factory_;
    ScreenProbeFactory probe_factory_;
    Recorder recorder_;
    QString synth_error_;
    std::shared_ptr<PlaybackClock> clock_;
    // Outlives the player, whose thread reports to it.
    PlaybackReports reports_;
    std::unique_ptr<Player> player_;
    // Armed while a replay that gives way to the user runs.
    std::unique_ptr<UserInputGuard> input_guard_;
    // Told how the replay play_with() started ends.
    std::function<void(Player::End)> on_end_;
};

}  // namespace vo
