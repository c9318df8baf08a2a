#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "app/playback_reports.h"
#include "input/action_pump.h"
#include "input/action_queue.h"
#include "input/hotkey_listener.h"
#include "input/listener_factory.h"
#include "input/recorder.h"
#include "model/options.h"
#include "model/timeline.h"
#include "platform/input_listener.h"
#include "platform/input_synthesizer.h"
#include "playback/playback_clock.h"
#include "playback/player.h"
#include "ui/palette.h"
#include "ui/prompts.h"

class QFrame;
class QLabel;
class QProgressBar;
class QTimer;

namespace vo {

namespace ui {
class ContentArea;
class FloatingBar;
class Sidebar;
}  // namespace ui

// What the main window takes from its surroundings; tests replace the home folder, the boxes
// and the initialisation pauses.
struct MacroAppEnv {
    // Where the settings file lives; empty means the user's home folder.
    std::filesystem::path home;
    // Message boxes and file dialogs; null means Qt's.
    std::shared_ptr<ui::Prompts> prompts;
    // The initialisation worker's three pauses: before building, after building, before start.
    std::array<std::chrono::milliseconds, 3> init_pauses{std::chrono::milliseconds(600),
                                                         std::chrono::milliseconds(500),
                                                         std::chrono::milliseconds(300)};
    // Where listeners and the synthesiser come from; empty means the platform's own.
    ListenerFactory listener_factory;
    std::function<std::unique_ptr<platform::InputSynthesizer>()> synthesizer_factory;
    // The playback's clock; null means the steady clock.
    std::shared_ptr<PlaybackClock> clock;
};

// The working window and the owner of the program's state. For the window manager it is a top-level
// window of its own; it is destroyed together with its master, the start-up window.
class MacroApp final : public QWidget {
    Q_OBJECT

public:
    MacroApp(QWidget* master, std::function<void()> on_ready, MacroAppEnv env = {});
    ~MacroApp() override;

    // Document commands.
    void new_macro();
    void load_macro();
    void save_macro();
    void save_macro_as();
    void _write_file(const std::filesystem::path& path);

    // Settings file.
    void _load_config();
    void _save_config();

    // Runs fn on the UI thread as soon as the event loop gets to it; any thread.
    void _ui(std::function<void()> fn);
    void _set_status(const QString& text, const QString& color = ui::TXT_MUTED);

    void _do_minimize();
    void _do_restore();
    void _on_close();
    void _remove_splash_and_start();
    void _show_about();

    // Action pump and hot-keys.
    void process_queue();
    void _install_hotkeys();

    // Recording.
    void toggle_recording();
    void _start_recording();
    void _stop_recording();

    // Playback.
    void play_macro();
    void stop_playback();
    void toggle_pause();

    // Timeline list.
    void _refresh_list();
    void _update_header();
    void _delete_selected();
    void _duplicate();
    void _move(int direction);
    void _clear_timeline();

    // Event editor.
    void _add_event();
    void _append_event(MacroEvent record);
    void _edit_selected();
    bool _replace_event(std::size_t idx, MacroEvent record);

    // Floating bar.
    void _show_floating(const QString& mode);
    void _hide_floating();
    void _update_floating_pause();
    void _update_floating_count();
    void _on_float_size_change(const QString& label);

    // The header's two texts: the document name (with " •" when dirty) and the summary.
    std::pair<QString, QString> header_texts() const;
    std::filesystem::path settings_file() const;

    // State. The recording and playback flags live in the recorder and the player.
    std::function<void()> on_ready;
    Timeline events;
    std::optional<std::filesystem::path> current_file;
    bool dirty = false;
    bool is_recording() const { return recorder_.is_recording(); }
    bool is_playing() const { return player_ && player_->is_playing(); }
    bool is_paused() const { return player_ && player_->is_paused(); }
    QPointer<ui::FloatingBar> floating;
    std::optional<std::pair<int, int>> float_pos;
    std::string float_size = "medium";
    bool _is_minimized = false;
    std::optional<QString> _restore_geom;

    Options options;
    BoolOption& opt_record_move = options.record_move;
    BoolOption& opt_record_scroll = options.record_scroll;
    BoolOption& opt_ignore_hotkeys = options.ignore_hotkeys;
    BoolOption& opt_infinite_loop = options.infinite_loop;
    NumberOption& opt_speed = options.speed;
    NumberOption& opt_loop_delay = options.loop_delay;
    NumberOption& opt_loops = options.loops;

    // Each word wakes the pump: nothing polls the queue while nothing happens.
    ActionQueue action_queue{[this] { wake_pump(); }};
    // One synthesiser drives both the mouse and the keyboard.
    std::unique_ptr<platform::InputSynthesizer> input_ctrl;

    // Widgets.
    QPointer<QFrame> splash_frame;
    QPointer<QProgressBar> splash_progress;
    QPointer<QLabel> lbl_status;
    QPointer<QLabel> lbl_hotkeys;
    QPointer<QLabel> lbl_file;
    QPointer<QLabel> lbl_meta;
    QPointer<ui::Sidebar> sidebar;
    QPointer<ui::ContentArea> content;

    static constexpr const char* kDefaultGeometry = "1200x620+50+50";

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The screen area the window and its frame may take.
    QRect usable_area() const;
    // Playback reports, on the UI thread.
    void on_pass_started(const QString& label);
    void on_playback_finished();

    // Posts one pump run, unless one is already on its way; any thread.
    void wake_pump();
    // Shows a box or a dialog. Its event loop goes on running the pump, whose play and record
    // words are dropped meanwhile.
    template <typename Show>
    auto in_box(Show&& show) {
        struct Open {
            int& count;
            explicit Open(int& c) : count(++c) {}
            ~Open() { --count; }
        } open{questions_open_};
        return show();
    }
    // True, with a status message, while a recording or a playback runs: the recorder and the
    // player go on with the timeline they have, so the document must stay.
    bool refuse_while_busy(const QString& before);
    // A stop from a button: the player hears it at once, the rest waits for the pump.
    void request_stop();
    // What the "stop" word does: stop a playback, stop a recording, bring the window back.
    void stop_sequence();
    // The status line's change itself, on the UI thread.
    void show_status(const QString& text, const QString& color);
    void _build_loading_splash();
    void _initialize_environment();
    void _build_ui();
    QWidget* _build_sidebar();
    QWidget* _build_content();
    QWidget* _build_statusbar();

    // Sleeps, or returns false at once when the window is being destroyed.
    bool pause_worker(std::chrono::milliseconds duration);
    // Runs step on the UI thread and waits for it; false when the window is being destroyed.
    bool run_on_ui_and_wait(void (MacroApp::*step)());

    QPointer<QWidget> master_;
    std::filesystem::path home_;
    std::shared_ptr<ui::Prompts> prompts_;
    std::array<std::chrono::milliseconds, 3> init_pauses_;
    std::atomic<bool> pump_posted_{false};
    ListenerFactory listener_factory_;
    ActionPump pump_;
    Recorder recorder_;
    std::unique_ptr<HotkeyListener> _hk_listener;
    QString hotkey_error_;
    QString synth_error_;
    std::shared_ptr<PlaybackClock> clock_;
    // Outlives the player, whose thread reports to it.
    PlaybackReports reports_;
    std::unique_ptr<Player> player_;
    bool closing_ = false;
    // Set once the settings file has been read: until then saving would put the defaults over
    // the user's file.
    bool settings_loaded_ = false;
    int questions_open_ = 0;

    std::mutex worker_mutex_;
    std::condition_variable worker_wake_;
    bool worker_cancel_ = false;
    std::atomic<bool> worker_done_{false};
    std::thread worker_;
};

}  // namespace vo
