#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/app_settings.h"
#include "app/document_commands.h"
#include "app/floating_bar_control.h"
#include "app/list_commands.h"
#include "app/run_control.h"
#include "app/run_host.h"
#include "document/macro_document.h"
#include "input/action_pump.h"
#include "input/action_queue.h"
#include "input/hotkey_listener.h"
#include "input/listener_factory.h"
#include "model/options.h"
#include "ui/palette.h"
#include "ui/prompts.h"

class QFrame;
class QLabel;
class QProgressBar;

namespace vo {

class InitWorker;
class WindowActions;

namespace ui {
class ContentArea;
class Sidebar;
class StatusBar;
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
    // How the replay guards and the recording look at the screen; empty: the platform's.
    ScreenProbeFactory screen_probe_factory;
    UserInputGuard::WatchFactory real_input_factory;
    // The playback's clock; null means the steady clock.
    std::shared_ptr<PlaybackClock> clock;
    // Whether this copy may write the settings file at a save; empty means always.
    std::function<bool()> may_write_settings;
    // A status text that follows the ready text at the end of start-up; empty means none.
    QString start_notice;
};

// The working window. It owns the program's state (the document, the options, the recorder and
// the player, the action queue) and builds the panels; the buttons, keys and words go straight
// to the classes that do the work: the document and list commands, the recording and playback
// glue, the floating bar. The operations below are a facade over them. For the window manager
// it is a top-level window of its own; it is destroyed together with its master, the start-up
// window.
class MacroApp final : public QWidget, public RunHost {
    Q_OBJECT

public:
    MacroApp(QWidget* master, std::function<void()> on_ready, MacroAppEnv env = {});
    ~MacroApp() override;

    // Document commands.
    void new_macro() { files_.new_macro(); }
    void load_macro() { files_.load_macro(); }
    void save_macro() { files_.save_macro(); }
    void save_macro_as() { files_.save_macro_as(); }
    void _write_file(const std::filesystem::path& path) { files_._write_file(path); }
    // A file dropped on the window, or given otherwise: opened as "Abrir…" opens it.
    void open_file(const std::filesystem::path& path, DocumentCommands::OpenDone done = {}) {
        files_.open_file(path, std::move(done));
    }
    // A file is being read or written.
    bool file_busy() const override { return files_.running(); }

    // Timeline list and event editor. The list and the header follow the document by
    // themselves; _refresh_list() shows them afresh after a change made behind its back.
    void _refresh_list();
    void _update_header();
    void _delete_selected() { list_._delete_selected(); }
    void _duplicate() { list_._duplicate(); }
    void _move(int direction) { list_._move(direction); }
    void _clear_timeline() { list_._clear_timeline(); }
    void _add_event() { list_._add_event(); }
    void _append_event(MacroEvent record) { list_._append_event(std::move(record)); }
    void _edit_selected() { list_._edit_selected(); }
    bool _replace_event(std::size_t idx, MacroEvent r) {
        return list_._replace_event(idx, std::move(r));
    }
    void undo() { list_.undo(); }
    void redo() { list_.redo(); }
    void select_all() { list_.select_all(); }
    std::pair<QString, QString> header_texts() const;

    // Floating bar.
    void _show_floating(const QString& mode) { float_bar_._show_floating(mode); }
    void _hide_floating() { float_bar_._hide_floating(); }
    void _update_floating_pause() { run_->_update_floating_pause(); }
    void _update_floating_count() { run_->_update_floating_count(); }
    void _on_float_size_change(const QString& label);

    // Settings file.
    void _load_config();
    void _save_config();
    std::filesystem::path settings_file() const;

    // Runs fn on the UI thread as soon as the event loop gets to it; any thread.
    void _ui(std::function<void()> fn);
    void _set_status(const QString& text, const QString& color = ui::TXT_MUTED);

    void _do_minimize();
    void _do_restore();
    // Another start of the program asked for this window: it comes to the front, restored if
    // minimised; during a recording or a replay only the status line says so.
    void _come_forward();
    void _on_close();
    void _remove_splash_and_start();
    void _show_about();

    // Action pump and hot-keys.
    void process_queue();
    void _install_hotkeys();

    // Recording and playback.
    void toggle_recording() { run_->toggle_recording(); }
    void _start_recording() { run_->_start_recording(); }
    void _stop_recording() { run_->_stop_recording(); }
    void play_macro() { run_->play_macro(); }
    void stop_playback() { run_->stop_playback(); }
    void toggle_pause() { run_->toggle_pause(); }
    RunControl& run_control() { return *run_; }

    // State. The recording and playback flags live in the recorder and the player.
    std::function<void()> on_ready;

private:
    MacroDocument document_;

public:
    MacroDocument& document() { return document_; }
    Timeline& events = document_.timeline();
    bool dirty() const { return document_.dirty(); }
    const std::optional<std::filesystem::path>& current_file() const { return document_.file(); }
    bool is_recording() const { return run_->is_recording(); }
    bool is_playing() const { return run_->is_playing(); }
    bool is_paused() const { return run_->is_paused(); }
    ui::FloatingBar* floating() const { return float_bar_.bar(); }
    FloatingBarControl& float_bar() { return float_bar_; }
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

    // Widgets.
    QPointer<QFrame> splash_frame;
    QPointer<QProgressBar> splash_progress;
    QPointer<QLabel> lbl_status;
    QPointer<QLabel> lbl_hotkeys;
    QPointer<QLabel> lbl_file;
    QPointer<QLabel> lbl_meta;
    ui::StatusBar* statusbar() const;

    static constexpr const char* kDefaultGeometry = "1200x620+50+50";

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

public:
    // RunHost.
    QWidget* host_window() override { return this; }
    ui::Prompts& prompts() override { return *prompts_; }
    ui::ContentArea* content_area() override;
    ui::Sidebar* sidebar() override;
    bool busy() const override { return is_recording() || is_playing(); }
    void set_status(const QString& text, const QString& color) override {
        _set_status(text, color);
    }
    void post(std::function<void()> fn) override { _ui(std::move(fn)); }
    void show_status(const QString& text, const QString& color) override;
    void minimize() override { _do_minimize(); }
    void restore() override { _do_restore(); }
    bool minimized() const override { return _is_minimized; }

private:
    // Posts one pump run, unless one is already on its way; any thread.
    void wake_pump();
    // The end of the close sequence: settings saved, windows destroyed.
    void finish_close();
    void _build_ui();

    QPointer<ui::Sidebar> sidebar_;
    QPointer<ui::ContentArea> content_;
    QPointer<ui::StatusBar> statusbar_;
    ListCommands list_{*this, document_};
    DocumentCommands files_{*this, document_, list_};
    FloatingBarControl float_bar_;
    QPointer<QWidget> master_;
    AppSettings settings_;
    std::shared_ptr<ui::Prompts> prompts_;
    std::atomic<bool> pump_posted_{false};
    ListenerFactory listener_factory_;
    std::unique_ptr<RunControl> run_;
    ActionPump pump_;
    std::unique_ptr<HotkeyListener> _hk_listener;
    QString hotkey_error_;
    std::unique_ptr<WindowActions> actions_;
    QString start_notice_;
    bool closing_ = false;
    std::unique_ptr<InitWorker> worker_;
};

}  // namespace vo
