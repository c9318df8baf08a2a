#include "app/run_control.h"

#include <QTimer>
#include <exception>
#include <thread>

#include "app/main_window.h"
#include "input/action_words.h"
#include "platform/platform_error.h"
#include "playback/playback_request.h"
#include "playback/steady_playback_clock.h"
#include "ui/content_area.h"
#include "ui/options_panel.h"
#include "ui/palette.h"
#include "ui/sidebar.h"
#include "ui/timeline_view.h"

namespace vo {

using namespace vo::ui;

RunControl::RunControl(MacroApp& app, Env env)
    : app_(app),
      listener_factory_(env.listener_factory ? env.listener_factory : default_listener_factory()),
      recorder_(app.events, app.action_queue, app.options.ignore_hotkeys, listener_factory_),
      clock_(env.clock ? env.clock : std::make_shared<SteadyPlaybackClock>()),
      reports_({.pass = [this](const QString& label) { on_pass_started(label); },
                .progress =
                    [this](double fraction, const QString& text) {
                        if (app_.content)
                            app_.content->options_panel()->set_progress(fraction, text);
                    },
                .finished = [this] { on_playback_finished(); }}) {
    try {
        input_ctrl = env.synthesizer_factory ? env.synthesizer_factory()
                                             : platform::create_input_synthesizer();
    } catch (const std::exception& e) {
        // Without synthesised input the program still records, edits and saves.
        synth_error_ = QString::fromUtf8(e.what());
    }
    if (input_ctrl) player_ = std::make_unique<Player>(app.events, *input_ctrl, reports_, *clock_);
}

RunControl::~RunControl() {
    recorder_.stop();
    if (player_) {
        player_->stop();
        player_->join();
    }
}

// --- Recording -------------------------------------------------------------------------------

void RunControl::toggle_recording() {
    if (is_playing()) return;
    if (is_recording()) {
        _stop_recording();
    } else {
        _start_recording();
    }
}

void RunControl::_start_recording() {
    // A recording replaces the document, which the file being read or written belongs to.
    if (app_.refuse_while_file_busy()) return;
    if (app_.dirty() && app_.events.size() > 0 && !app_.in_box([this] {
            return app_.prompts().ask_yes_no(
                &app_, QStringLiteral("Substituir macro?"),
                QStringLiteral(
                    "Existem alterações não salvas. Deseja descartar e gravar um novo macro?"));
        })) {
        return;
    }
    // Something may have started while the question was open.
    if (is_recording() || is_playing() || app_.file_busy()) return;
    const auto selected =
        app_.content ? app_.content->view()->selected_rows() : MacroDocument::Rows{};
    try {
        app_.document.recording_started(
            recorder_.start(app_.opt_record_move.get(), app_.opt_record_scroll.get()), selected);
    } catch (const std::exception& e) {
        // Nothing was changed: the previous macro is still there.
        app_.prompts().error(&app_, QStringLiteral("Erro ao gravar"), QString::fromUtf8(e.what()));
        return;
    }
    app_._set_status(QStringLiteral("● Gravando…  pressione ESC ou F8 para parar."), DANGER);
    if (app_.sidebar) app_.sidebar->set_recording(true);
    app_._do_minimize();
    app_._show_floating(QStringLiteral("record"));
}

void RunControl::_stop_recording() {
    if (!is_recording()) return;
    const std::size_t n = recorder_.stop();
    app_.document.recording_finished();
    if (app_.sidebar) app_.sidebar->set_recording(false);
    app_._set_status(QStringLiteral("Gravação concluída — %1 eventos.").arg(n), ACCENT);
    app_._refresh_list();
    app_._hide_floating();
    app_._do_restore();
    QTimer::singleShot(50, &app_, [this] {
        if (!is_recording() && !is_playing()) app_._do_restore();
    });
}

// --- Playback --------------------------------------------------------------------------------

void RunControl::play_macro() {
    if (is_recording() || is_playing()) return;
    if (app_.file_opening()) {
        // F9 right after choosing a file means that file: it plays once it is in.
        app_.when_file_opened([this] { play_macro(); });
        return;
    }
    if (app_.events.size() == 0) return;
    const auto request = read_playback_request(app_.options);
    if (!request) return;  // an unreadable speed or pause drops the request without a word
    if (!player_) {
        app_.prompts().error(&app_, QStringLiteral("Erro ao reproduzir"), synth_error_);
        return;
    }
    if (!player_->start(*request)) return;
    app_._do_minimize();
    app_._show_floating(QStringLiteral("play"));
}

void RunControl::stop_playback() {
    if (player_ && player_->stop()) {
        // Shown only while the thread has not finished yet, or it would stand after its
        // "Reprodução finalizada." when the playback was ending on its own at that moment.
        app_._ui([this] {
            if (is_playing()) app_.show_status(QStringLiteral("Parando reprodução…"), WARN);
        });
    }
}

void RunControl::toggle_pause() {
    if (!is_playing()) return;
    if (player_->toggle_pause()) {
        app_._set_status(QStringLiteral("⏸ Pausado — F9 para continuar."), WARN);
    } else {
        app_._set_status(QStringLiteral("▶ Retomando…"), ACCENT);
    }
    app_._update_floating_pause();
}

void RunControl::request_stop() {
    stop_player_now();
    app_.action_queue.push("stop");
}

void RunControl::stop_player_now() {
    if (player_) player_->stop();
}

void RunControl::before_hotkey_word(const platform::KeyEvent& event, std::string_view word) {
    if (word == action_words::stop) stop_player_now();
    recorder_._on_hotkey_press(event);
}

void RunControl::stop_sequence() {
    // During a playback this only requests the stop: the playback restores the window itself
    // when its thread ends.
    if (is_playing()) stop_playback();
    if (is_recording()) _stop_recording();
    if (!is_playing() && !is_recording() && app_._is_minimized) app_._do_restore();
}

void RunControl::stop_for_close() {
    if (is_recording()) _stop_recording();
    if (is_playing()) {
        stop_playback();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        // The thread posts to the window: it must be gone before the window is.
        player_->join();
    }
}

QString RunControl::pass_count() const {
    if (!player_) return {};
    return QStringLiteral("%1/%2")
        .arg(player_->loop_count())
        .arg(QString::fromStdString(player_->loops_total()));
}

void RunControl::on_pass_started(const QString& label) {
    app_._update_floating_count();
    // A pause asked for between passes holds the next one: its status stands.
    if (!is_paused()) app_.show_status(QStringLiteral("▶ Reproduzindo — %1").arg(label), ACCENT);
}

void RunControl::on_playback_finished() {
    app_._update_floating_count();
    if (app_.content) app_.content->options_panel()->set_progress(0.0, QStringLiteral("—"));
    app_.show_status(QStringLiteral("Reprodução finalizada."), TXT_MUTED);
    // A new recording or playback may have begun since, with its own bar and a minimised window
    // that it must keep.
    if (is_recording() || is_playing()) return;
    app_._hide_floating();
    app_._do_restore();
    QTimer::singleShot(100, &app_, [this] {
        if (!is_recording() && !is_playing()) app_._do_restore();
    });
}

}  // namespace vo
