#include "app/run_control.h"

#include <QTimer>
#include <exception>
#include <thread>
#include <utility>

#include "app/document_commands.h"
#include "app/floating_bar_control.h"
#include "app/run_host.h"
#include "document/macro_document.h"
#include "input/action_queue.h"
#include "input/action_words.h"
#include "input/hotkeys.h"
#include "model/options.h"
#include "platform/platform_error.h"
#include "playback/playback_request.h"
#include "playback/steady_playback_clock.h"
#include "ui/content_area.h"
#include "ui/options_panel.h"
#include "ui/palette.h"
#include "ui/prompts.h"
#include "ui/sidebar.h"
#include "ui/timeline_view.h"

namespace vo {

using namespace vo::ui;

RunControl::RunControl(Uses uses, Env env)
    : host_(uses.host),
      document_(uses.document),
      options_(uses.options),
      queue_(uses.queue),
      files_(uses.files),
      bar_(uses.bar),
      listener_factory_(env.listener_factory ? env.listener_factory : default_listener_factory()),
      probe_factory_(env.screen_probe_factory ? env.screen_probe_factory
                                              : ScreenProbeFactory(platform::create_screen_probe)),
      recorder_(document_.timeline(), queue_, options_.ignore_hotkeys, listener_factory_,
                probe_factory_),
      clock_(env.clock ? env.clock : std::make_shared<SteadyPlaybackClock>()),
      reports_({.pass = [this](const QString& label) { on_pass_started(label); },
                .progress =
                    [this](double fraction, const QString& text) {
                        if (ContentArea* content = host_.content_area())
                            content->options_panel()->set_progress(fraction, text);
                    },
                .finished = [this] { on_playback_finished(); },
                .guard_paused = [this](const GuardPause& why) { on_guard_paused(why); }}) {
    try {
        input_ctrl = env.synthesizer_factory ? env.synthesizer_factory()
                                             : platform::create_input_synthesizer();
    } catch (const std::exception& e) {
        // Without synthesised input the program still records, edits and saves.
        synth_error_ = QString::fromUtf8(e.what());
    }
    if (input_ctrl) {
        player_ = std::make_unique<Player>(document_.timeline(), *input_ctrl, reports_, *clock_);
        player_->set_screen_probe_factory(probe_factory_);
        input_guard_ = std::make_unique<UserInputGuard>(
            env.real_input_factory
                ? env.real_input_factory
                : UserInputGuard::WatchFactory(platform::create_real_input_watch),
            [](const Key& key) { return _is_hotkey(key); },
            [this](UserInputGuard::Cause cause) {
                using Cause = GuardPause::Cause;
                const Cause why = cause == UserInputGuard::Cause::Motion   ? Cause::UserMotion
                                  : cause == UserInputGuard::Cause::Button ? Cause::UserButton
                                                                           : Cause::UserKey;
                player_->pause_for_guard({why, 0});
            });
    }
    bar_.set_callbacks({.pause = [this] { queue_.push(ActionWord::TogglePause); },
                        .stop = [this] { request_stop(); }});
}

RunControl::~RunControl() {
    if (input_guard_) input_guard_->disarm();
    recorder_.stop();
    if (player_) {
        player_->stop();
        player_->join();
    }
}

ActionPump::Handlers RunControl::word_handlers() {
    return {.toggle_record =
                [this] {
                    if (!host_.question_open()) toggle_recording();
                },
            .toggle_pause = [this] { toggle_pause(); },
            .play =
                [this] {
                    if (!host_.question_open()) play_macro();
                },
            .stop = [this] { stop_sequence(); }};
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
    if (host_.refuse_while_file_busy()) return;
    QWidget* window = host_.host_window();
    if (document_.dirty() && document_.timeline().size() > 0 && !host_.in_box([&] {
            return host_.prompts().ask_yes_no(
                window, QStringLiteral("Substituir macro?"),
                QStringLiteral(
                    "Existem alterações não salvas. Deseja descartar e gravar um novo macro?"));
        })) {
        return;
    }
    // Something may have started while the question was open.
    if (is_recording() || is_playing() || host_.file_busy()) return;
    const ContentArea* content = host_.content_area();
    const auto selected = content ? content->view()->selected_rows() : MacroDocument::Rows{};
    try {
        document_.start_recording(
            [this] {
                recorder_.start(options_.record_move.get(), options_.record_scroll.get(),
                                options_.wait_for_screen.get() || options_.follow_window.get());
            },
            selected);
    } catch (const std::exception& e) {
        // Nothing was changed: the previous macro is still there.
        host_.prompts().error(window, QStringLiteral("Erro ao gravar"),
                              QString::fromUtf8(e.what()));
        return;
    }
    host_.set_status(QStringLiteral("● Gravando…  pressione ESC ou F8 para parar."), DANGER);
    if (Sidebar* side = host_.sidebar()) side->set_recording(true);
    host_.minimize();
    bar_._show_floating(QStringLiteral("record"));
}

void RunControl::_stop_recording() {
    if (!is_recording()) return;
    const std::size_t n = recorder_.stop();
    // The list and the header show the recording from here.
    document_.finish_recording();
    if (Sidebar* side = host_.sidebar()) side->set_recording(false);
    host_.set_status(QStringLiteral("Gravação concluída — %1 eventos.").arg(n), ACCENT);
    bar_._hide_floating();
    host_.restore();
    QTimer::singleShot(50, host_.host_window(), [this] {
        if (!is_recording() && !is_playing()) host_.restore();
    });
}

// --- Playback --------------------------------------------------------------------------------

void RunControl::play_macro() {
    if (is_recording() || is_playing()) return;
    if (files_.opening()) {
        // F9 right after choosing a file means that file: it plays once it is in.
        files_.when_opened([this] { play_macro(); });
        return;
    }
    if (document_.timeline().size() == 0) return;
    const auto request = read_playback_request(options_);
    if (!request) return;  // an unreadable speed or pause drops the request without a word
    start_playback(*request);
}

RunControl::PlayStart RunControl::play_with(const PlaybackRequest& request,
                                            std::function<void(Player::End)> on_end) {
    if (is_recording() || is_playing() || host_.file_busy()) return PlayStart::Busy;
    if (document_.timeline().size() == 0) return PlayStart::Empty;
    on_end_ = std::move(on_end);
    // The guards are the options card's, as for F9.
    PlaybackRequest guarded = request;
    if (const auto own = read_playback_request(options_)) {
        guarded.screen = own->screen;
        guarded.pause_on_input = own->pause_on_input;
    }
    const PlayStart start = start_playback(guarded);
    if (start != PlayStart::Started) on_end_ = nullptr;
    return start;
}

RunControl::PlayStart RunControl::start_playback(const PlaybackRequest& request) {
    if (!player_) {
        host_.prompts().error(host_.host_window(), QStringLiteral("Erro ao reproduzir"),
                              synth_error_);
        return PlayStart::NoInput;
    }
    if (!player_->start(request)) return PlayStart::Busy;
    host_.minimize();
    bar_._show_floating(QStringLiteral("play"));
    if (request.pause_on_input) {
        try {
            input_guard_->arm();
        } catch (const std::exception& e) {
            // The replay goes on; the user learns that it will not give way.
            host_.show_status(QStringLiteral("\"Pausar se eu mexer\" não funciona aqui: %1")
                                  .arg(QString::fromUtf8(e.what())),
                              WARN);
        }
    }
    return PlayStart::Started;
}

void RunControl::stop_playback() {
    if (player_ && player_->stop()) {
        // Shown only while the thread has not finished yet, or it would stand after its
        // "Reprodução finalizada." when the playback was ending on its own at that moment.
        host_.post([this] {
            if (is_playing()) host_.show_status(QStringLiteral("Parando reprodução…"), WARN);
        });
    }
}

void RunControl::toggle_pause() {
    if (!is_playing()) return;
    if (player_->toggle_pause()) {
        host_.set_status(QStringLiteral("⏸ Pausado — F9 para continuar."), WARN);
    } else {
        host_.set_status(QStringLiteral("▶ Retomando…"), ACCENT);
        bar_._update_floating_message({});
        input_guard_->rearm();
    }
    _update_floating_pause();
}

void RunControl::request_stop() {
    stop_player_now();
    queue_.push(ActionWord::Stop);
}

void RunControl::stop_player_now() {
    if (player_) player_->stop();
}

void RunControl::before_hotkey_word(const platform::KeyEvent& event, std::string_view word) {
    if (action_word(word) == ActionWord::Stop) stop_player_now();
    recorder_._on_hotkey_press(event);
}

void RunControl::stop_sequence() {
    // During a playback this only requests the stop: the playback restores the window itself
    // when its thread ends.
    if (is_playing()) stop_playback();
    if (is_recording()) _stop_recording();
    if (!is_playing() && !is_recording() && host_.minimized()) host_.restore();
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

// --- Floating bar ----------------------------------------------------------------------------

void RunControl::_update_floating_pause() {
    bar_._update_floating_pause(is_paused());
}

void RunControl::_update_floating_count() {
    if (const QString count = pass_count(); !count.isEmpty()) bar_._update_floating_count(count);
}

QString RunControl::pass_count() const {
    if (!player_) return {};
    return QStringLiteral("%1/%2")
        .arg(player_->loop_count())
        .arg(QString::fromStdString(player_->loops_total()));
}

// --- Playback reports ------------------------------------------------------------------------

void RunControl::on_pass_started(const QString& label) {
    _update_floating_count();
    // A pause asked for between passes holds the next one: its status stands.
    if (!is_paused()) host_.show_status(QStringLiteral("▶ Reproduzindo — %1").arg(label), ACCENT);
}

void RunControl::on_guard_paused(const GuardPause& why) {
    // Resumed or stopped before the report came: it is stale.
    if (!player_ || !player_->is_guard_paused()) return;
    QString text;
    switch (why.cause) {
        case GuardPause::Cause::Screen:
            text = QStringLiteral(
                       "A tela não corresponde à gravação (evento %1) — F9 continua, "
                       "Esc para")
                       .arg(why.event);
            break;
        case GuardPause::Cause::UserMotion:
            text = QStringLiteral("Pausado: você mexeu o mouse — F9 continua, Esc para");
            break;
        case GuardPause::Cause::UserButton:
            text = QStringLiteral("Pausado: você clicou — F9 continua, Esc para");
            break;
        case GuardPause::Cause::UserKey:
            text = QStringLiteral("Pausado: você usou o teclado — F9 continua, Esc para");
            break;
    }
    host_.show_status(text, WARN);
    bar_._update_floating_message(text);
    _update_floating_pause();
}

void RunControl::on_playback_finished() {
    // Unless a replay started since is watching.
    if (!is_playing()) input_guard_->disarm();
    _update_floating_count();
    if (ContentArea* content = host_.content_area())
        content->options_panel()->set_progress(0.0, QStringLiteral("—"));
    host_.show_status(QStringLiteral("Reprodução finalizada."), TXT_MUTED);
    // Last: whoever asked may close the program.
    const auto tell = [this] {
        if (auto on_end = std::exchange(on_end_, nullptr); on_end && player_)
            on_end(player_->last_end());
    };
    // A new recording or playback may have begun since, with its own bar and a minimised window
    // that it must keep.
    if (is_recording() || is_playing()) return tell();
    bar_._hide_floating();
    host_.restore();
    QTimer::singleShot(100, host_.host_window(), [this] {
        if (!is_recording() && !is_playing()) host_.restore();
    });
    tell();
}

}  // namespace vo
