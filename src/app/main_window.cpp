#include "app/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdio>
#include <exception>

#include "app/app_icon.h"
#include "app/qt_prompts.h"
#include "app/window_fit.h"
#include "app/window_geometry.h"
#include "model/app_info.h"
#include "platform/platform_error.h"
#include "playback/playback_request.h"
#include "playback/steady_playback_clock.h"
#include "storage/macro_file.h"
#include "storage/settings_file.h"
#include "ui/app_links.h"
#include "ui/content_area.h"
#include "ui/event_dialog.h"
#include "ui/floating_bar.h"
#include "ui/options_panel.h"
#include "ui/sidebar.h"
#include "ui/timeline_model.h"
#include "ui/timeline_view.h"
#include "ui/widget_helpers.h"

namespace vo {

using namespace vo::ui;

namespace {

const QString kMacroFilter = QStringLiteral("Vantorix Macro (*.json)");
const QString kOpenFilters = QStringLiteral("Vantorix Macro (*.json);;Todos os arquivos (*.*)");

std::filesystem::path to_path(const QString& text) {
    return std::filesystem::path(text.toStdU16String());
}

QString file_name(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.filename().u16string());
}

}  // namespace

MacroApp::MacroApp(QWidget* master, std::function<void()> on_ready_callback, MacroAppEnv env)
    : QWidget(nullptr, Qt::Window),
      master_(master),
      init_pauses_(env.init_pauses),
      listener_factory_(env.listener_factory ? env.listener_factory : default_listener_factory()),
      pump_(action_queue, ActionPump::Handlers{.toggle_record =
                                                   [this] {
                                                       if (!questions_open_) toggle_recording();
                                                   },
                                               .toggle_pause = [this] { toggle_pause(); },
                                               .play =
                                                   [this] {
                                                       if (!questions_open_) play_macro();
                                                   },
                                               .stop = [this] { stop_sequence(); }}),
      recorder_(events, action_queue, options.ignore_hotkeys, listener_factory_),
      clock_(env.clock ? env.clock : std::make_shared<SteadyPlaybackClock>()),
      reports_({.pass = [this](const QString& label) { on_pass_started(label); },
                .progress =
                    [this](double fraction, const QString& text) {
                        if (content) content->options_panel()->set_progress(fraction, text);
                    },
                .finished = [this] { on_playback_finished(); }}) {
    // 1. Invisible until the start-up window reveals it.
    on_ready = std::move(on_ready_callback);
    setWindowOpacity(0.0);
    if (master) {
        // Destroyed with the start-up window, yet a top-level window of its own for the window
        // manager (so it is minimised and restored on its own and has its own task-bar entry).
        connect(master, &QObject::destroyed, this, [this] { delete this; });
    }

    // 2-4. Title, size, background, icon.
    setWindowTitle(
        QStringLiteral("%1  v%2").arg(QString::fromUtf8(APP_TITLE), QString::fromUtf8(APP_VER)));
    // A screen smaller than the window (a laptop at 125 %, say) gets a smaller window inside it.
    const QRect available = usable_area();
    setMinimumSize(WindowFit::minimum(available));
    setGeometry(WindowFit::initial(QRect(QPoint(), primary_screen_size()), available));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(BG_DARK));
    setPalette(pal);
    const QIcon icon = load_app_icon();
    if (!icon.isNull()) {
        setWindowIcon(icon);
    }

    // 5. Splash.
    _build_loading_splash();

    // 6. State: the fields start at their declared values; the environment and the synthesisers.
    home_ = env.home.empty() ? to_path(QDir::homePath()) : env.home;
    prompts_ = env.prompts ? env.prompts : std::make_shared<QtPrompts>();
    try {
        input_ctrl = env.synthesizer_factory ? env.synthesizer_factory()
                                             : platform::create_input_synthesizer();
    } catch (const std::exception& e) {
        // Without synthesised input the program still records, edits and saves.
        synth_error_ = QString::fromUtf8(e.what());
    }
    if (input_ctrl) {
        player_ = std::make_unique<Player>(events, *input_ctrl, reports_, *clock_);
    }

    // 7. The action pump runs whenever a word is queued (wake_pump).

    show();

    // 8. The initialisation worker. 9. The close request goes to _on_close (closeEvent).
    worker_ = std::thread([this] { _initialize_environment(); });
}

MacroApp::~MacroApp() {
    {
        std::lock_guard lock(worker_mutex_);
        worker_cancel_ = true;
    }
    worker_wake_.notify_all();
    if (worker_.joinable()) {
        // The worker may be waiting for a step posted to this window: dropping the posted call
        // releases it, and it then sees the cancel and ends.
        while (!worker_done_.load()) {
            QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        worker_.join();
    }
    if (_hk_listener) _hk_listener->stop();
    recorder_.stop();
    if (player_) {
        player_->stop();
        player_->join();
    }
    // The panels hold observers on the options, which are members: take them down first.
    delete floating.data();
    delete sidebar.data();
    delete content.data();
}

// --- Start-up --------------------------------------------------------------------------------

void MacroApp::_build_loading_splash() {
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("splash_frame"));
    frame->setStyleSheet(frame_style(QStringLiteral("splash_frame"), BG_DARK, 0));
    frame->setGeometry(rect());

    auto* center = new QVBoxLayout(frame);
    auto* box = new QFrame(frame);
    box->setObjectName(QStringLiteral("splash_box"));
    box->setFixedSize(400, 200);
    box->setStyleSheet(frame_style(QStringLiteral("splash_box"), BG_PANEL, 12));
    center->addWidget(box, 0, Qt::AlignCenter);

    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* brand = make_label(QStringLiteral("◈ VANTORIX"), ui_font(22, true), ACCENT, box);
    auto* caption = make_label(QStringLiteral("Carregando módulos e sincronizando ambiente..."),
                               ui_font(12), TXT_MUTED, box);
    auto* bar = make_accent_bar(300, box);
    bar->setObjectName(QStringLiteral("splash_progress"));
    bar->setValue(300);
    // Paddings of neighbours add up: 5 below the brand and 5 above the caption make 10.
    column->addSpacing(35);
    column->addWidget(brand, 0, Qt::AlignHCenter);
    column->addSpacing(5 + 5);
    column->addWidget(caption, 0, Qt::AlignHCenter);
    column->addSpacing(5 + 15);
    column->addWidget(bar, 0, Qt::AlignHCenter);
    column->addSpacing(15);
    column->addStretch(1);

    splash_frame = frame;
    splash_progress = bar;
    frame->raise();
}

void MacroApp::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (splash_frame) {
        splash_frame->setGeometry(rect());
    }
}

bool MacroApp::pause_worker(std::chrono::milliseconds duration) {
    std::unique_lock lock(worker_mutex_);
    return !worker_wake_.wait_for(lock, duration, [this] { return worker_cancel_; });
}

bool MacroApp::run_on_ui_and_wait(void (MacroApp::*step)()) {
    {
        std::lock_guard lock(worker_mutex_);
        if (worker_cancel_) {
            return false;
        }
    }
    QMetaObject::invokeMethod(
        this,
        [this, step] {
            try {
                (this->*step)();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "Erro na inicialização: %s\n", e.what());
            } catch (...) {
                std::fprintf(stderr, "Erro desconhecido na inicialização.\n");
            }
        },
        Qt::BlockingQueuedConnection);
    return true;
}

void MacroApp::_initialize_environment() {
    struct Done {
        std::atomic<bool>& flag;
        ~Done() { flag.store(true); }
    } done{worker_done_};

    if (!pause_worker(init_pauses_[0])) {
        return;
    }
    _ui([this] {
        if (splash_progress) {
            splash_progress->setValue(700);
        }
    });
    for (auto step : {&MacroApp::_build_ui, &MacroApp::_load_config, &MacroApp::_install_hotkeys,
                      &MacroApp::_refresh_list}) {
        if (!run_on_ui_and_wait(step)) {
            return;
        }
    }
    if (!pause_worker(init_pauses_[1])) {
        return;
    }
    _ui([this] {
        if (splash_progress) {
            splash_progress->setValue(1000);
        }
    });
    if (!pause_worker(init_pauses_[2])) {
        return;
    }
    _ui([this] { _remove_splash_and_start(); });
}

void MacroApp::_build_ui() {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);
    grid->addWidget(_build_sidebar(), 0, 0, Qt::AlignLeft);
    grid->addWidget(_build_content(), 0, 1);
    grid->addWidget(_build_statusbar(), 1, 0, 1, 2);
    grid->activate();
    if (splash_frame) {
        splash_frame->raise();
    }
}

QWidget* MacroApp::_build_sidebar() {
    auto* side = new Sidebar(this);
    sidebar = side;
    connect(side, &Sidebar::recordClicked, this, [this] { toggle_recording(); });
    connect(side, &Sidebar::playClicked, this, [this] { play_macro(); });
    connect(side, &Sidebar::stopClicked, this, [this] { request_stop(); });
    connect(side, &Sidebar::newClicked, this, [this] { new_macro(); });
    connect(side, &Sidebar::openClicked, this, [this] { load_macro(); });
    connect(side, &Sidebar::saveClicked, this, [this] { save_macro(); });
    connect(side, &Sidebar::saveAsClicked, this, [this] { save_macro_as(); });
    connect(side, &Sidebar::aboutClicked, this, [this] { _show_about(); });
    connect(side, &Sidebar::floatSizeChanged, this,
            [this](const QString& label) { _on_float_size_change(label); });
    side->set_float_size_label(Sidebar::float_size_label_for(QString::fromStdString(float_size)));
    return side;
}

QWidget* MacroApp::_build_content() {
    auto* area = new ContentArea(events, options, this);
    content = area;
    lbl_file = area->lbl_file;
    lbl_meta = area->lbl_meta;
    connect(area, &ContentArea::supportClicked, this,
            [] { QDesktopServices::openUrl(QUrl(SUPPORT_URL)); });
    connect(area, &ContentArea::addClicked, this, [this] { _add_event(); });
    connect(area, &ContentArea::editClicked, this, [this] { _edit_selected(); });
    connect(area, &ContentArea::duplicateClicked, this, [this] { _duplicate(); });
    connect(area, &ContentArea::moveUpClicked, this, [this] { _move(-1); });
    connect(area, &ContentArea::moveDownClicked, this, [this] { _move(+1); });
    connect(area, &ContentArea::deleteClicked, this, [this] { _delete_selected(); });
    connect(area, &ContentArea::clearClicked, this, [this] { _clear_timeline(); });
    connect(area->view(), &TimelineView::doubleClickedRow, this, [this](int) { _edit_selected(); });
    connect(area->view(), &TimelineView::deletePressed, this, [this] { _delete_selected(); });
    return area;
}

QWidget* MacroApp::_build_statusbar() {
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("statusbar"));
    bar->setFixedHeight(28);
    bar->setStyleSheet(frame_style(QStringLiteral("statusbar"), BG_PANEL, 0));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    lbl_status = make_label(QStringLiteral("Inicializando..."), ui_font(11), TXT_MUTED, bar);
    lbl_status->setObjectName(QStringLiteral("lbl_status"));
    lbl_status->setContentsMargins(14, 0, 14, 0);
    lbl_status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    lbl_hotkeys = make_label(QStringLiteral("F8: Gravar   F9: Reproduzir   ESC: Parar"),
                             ui_font(11), TXT_MUTED, bar);
    lbl_hotkeys->setObjectName(QStringLiteral("lbl_hotkeys"));
    lbl_hotkeys->setContentsMargins(14, 0, 14, 0);

    auto* site = make_label(SITE_URL, ui_font(9), SITE_GRAY, bar);
    site->setObjectName(QStringLiteral("lbl_site"));
    site->setContentsMargins(0, 0, 4, 0);

    row->addWidget(lbl_status, 1);
    row->addWidget(lbl_hotkeys);
    row->addWidget(site);
    return bar;
}

void MacroApp::_remove_splash_and_start() {
    try {
        delete splash_frame.data();
    } catch (...) {
    }
    if (hotkey_error_.isEmpty()) {
        _set_status(QStringLiteral("Pronto. Sistema totalmente carregado."), ACCENT);
    } else {
        _set_status(
            QStringLiteral("Pronto, mas as teclas de atalho não funcionam: ") + hotkey_error_,
            WARN);
    }
    if (on_ready) {
        try {
            on_ready();
        } catch (...) {
        }
    }
}

// --- Posting and status ----------------------------------------------------------------------

void MacroApp::_ui(std::function<void()> fn) {
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void MacroApp::_set_status(const QString& text, const QString& color) {
    _ui([this, text, color] { show_status(text, color); });
}

void MacroApp::show_status(const QString& text, const QString& color) {
    if (lbl_status) {
        lbl_status->setText(text);
        lbl_status->setStyleSheet(label_style(color));
    }
}

// --- Minimise and restore --------------------------------------------------------------------

void MacroApp::_do_minimize() {
    try {
        if (!_is_minimized) {
            _restore_geom = WindowGeometry::format(QRect(pos(), size()));
        }
        _is_minimized = true;
        showMinimized();
    } catch (...) {
    }
}

QRect MacroApp::usable_area() const {
    // The window manager's frame must fit too: its size once the window has one, a usual
    // title bar and border before.
    QMargins frame(8, 32, 8, 8);
    if (isVisible() && frameGeometry() != geometry()) {
        const QRect outer = frameGeometry(), inner = geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    const QRect available = primary_screen_available();
    return available.isEmpty() ? available : available.marginsRemoved(frame);
}

void MacroApp::_do_restore() {
    try {
        _is_minimized = false;
        setWindowState(windowState() & ~Qt::WindowMinimized);
        showNormal();

        auto geometry =
            WindowGeometry::parse(_restore_geom.value_or(QString::fromLatin1(kDefaultGeometry)));
        if (!geometry) {
            geometry = WindowGeometry::parse(QString::fromLatin1(kDefaultGeometry));
        }
        const QRect target =
            WindowFit::inside(geometry->resolve(primary_screen_size()), usable_area());
        resize(target.size());
        move(target.topLeft());

        // A moment on top brings the window in front of other programs' windows.
        if (QWindow* window = windowHandle()) {
            window->setFlags(window->flags() | Qt::WindowStaysOnTopHint);
            QTimer::singleShot(10, this, [this] {
                if (QWindow* w = windowHandle()) {
                    w->setFlags(w->flags() & ~Qt::WindowStaysOnTopHint);
                }
            });
        }
        raise();
        activateWindow();
        setFocus();
    } catch (...) {
    }
}

// --- Close -----------------------------------------------------------------------------------

void MacroApp::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();  // on its way out already
        return;
    }
    // The close sequence destroys the windows itself (or keeps them open on Cancel).
    event->ignore();
    _on_close();
}

void MacroApp::_on_close() {
    if (closing_) {
        return;  // already on its way out
    }
    if (is_recording()) {
        _stop_recording();
    }
    if (is_playing()) {
        stop_playback();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        // The thread posts to this window: it must be gone before the window is.
        player_->join();
    }
    _do_restore();
    if (dirty && events.size() > 0) {
        switch (in_box([this] {
            return prompts_->ask_yes_no_cancel(this, QStringLiteral("Sair"),
                                               QStringLiteral("Salvar alterações antes de sair?"));
        })) {
            case Prompts::Answer::Cancel:
                return;
            case Prompts::Answer::Yes:
                save_macro();
                // Asked to keep the macro: without a save (an error, a cancelled dialog) the
                // window stays.
                if (dirty) return;
                break;
            case Prompts::Answer::No:
                break;
        }
    }
    _save_config();
    if (_hk_listener) {
        _hk_listener->stop();
    }
    closing_ = true;
    if (master_) {
        master_->deleteLater();
    } else {
        deleteLater();
    }
}

// --- Action pump and hot-keys ----------------------------------------------------------------

void MacroApp::process_queue() {
    // A failed word leaves the rest for the next run.
    if (!pump_.run_once()) wake_pump();
}

void MacroApp::wake_pump() {
    if (pump_posted_.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first: a word queued from now on posts another run.
            pump_posted_ = false;
            process_queue();
        },
        Qt::QueuedConnection);
}

void MacroApp::request_stop() {
    if (player_) player_->stop();
    action_queue.push("stop");
}

void MacroApp::stop_sequence() {
    // During a playback this only requests the stop: the playback restores the window itself
    // when its thread ends.
    if (is_playing()) stop_playback();
    if (is_recording()) _stop_recording();
    if (!is_playing() && !is_recording() && _is_minimized) _do_restore();
}

void MacroApp::_install_hotkeys() {
    _hk_listener = std::make_unique<HotkeyListener>(
        action_queue, [this] { return is_playing(); }, listener_factory_,
        [this] {
            if (player_) player_->stop();
        });
    try {
        _hk_listener->start();
    } catch (const std::exception& e) {
        // The buttons still work; the status line says why the keys do not.
        hotkey_error_ = QString::fromUtf8(e.what());
    }
}

// --- Recording -------------------------------------------------------------------------------

void MacroApp::toggle_recording() {
    if (is_playing()) {
        return;
    }
    if (is_recording()) {
        _stop_recording();
    } else {
        _start_recording();
    }
}

void MacroApp::_start_recording() {
    if (dirty && events.size() > 0 && !in_box([this] {
            return prompts_->ask_yes_no(
                this, QStringLiteral("Substituir macro?"),
                QStringLiteral(
                    "Existem alterações não salvas. Deseja descartar e gravar um novo macro?"));
        })) {
        return;
    }
    // Something may have started while the question was open.
    if (is_recording() || is_playing()) {
        return;
    }
    try {
        recorder_.start(opt_record_move.get(), opt_record_scroll.get());
    } catch (const std::exception& e) {
        // Nothing was changed: the previous macro is still there.
        prompts_->error(this, QStringLiteral("Erro ao gravar"), QString::fromUtf8(e.what()));
        return;
    }
    _set_status(QStringLiteral("● Gravando…  pressione ESC ou F8 para parar."), DANGER);
    if (sidebar) {
        sidebar->set_recording(true);
    }
    _do_minimize();
    _show_floating(QStringLiteral("record"));
}

void MacroApp::_stop_recording() {
    if (!is_recording()) {
        return;
    }
    const std::size_t n = recorder_.stop();
    try {
        if (sidebar) {
            sidebar->set_recording(false);
        }
        _set_status(QStringLiteral("Gravação concluída — %1 eventos.").arg(n), ACCENT);
        dirty = true;
        _refresh_list();
    } catch (...) {
    }
    _hide_floating();
    _do_restore();
    QTimer::singleShot(50, this, [this] {
        if (!is_recording() && !is_playing()) _do_restore();
    });
}

// --- Playback --------------------------------------------------------------------------------

void MacroApp::play_macro() {
    if (is_recording() || is_playing() || events.size() == 0) {
        return;
    }
    const auto request = read_playback_request(options);
    if (!request) {
        return;  // an unreadable speed or pause drops the request without a word
    }
    if (!player_) {
        prompts_->error(this, QStringLiteral("Erro ao reproduzir"), synth_error_);
        return;
    }
    if (!player_->start(*request)) {
        return;
    }
    _do_minimize();
    _show_floating(QStringLiteral("play"));
}

void MacroApp::stop_playback() {
    if (player_ && player_->stop()) {
        // Shown only while the thread has not finished yet, or it would stand after its
        // "Reprodução finalizada." when the playback was ending on its own at that moment.
        _ui([this] {
            if (is_playing()) show_status(QStringLiteral("Parando reprodução…"), WARN);
        });
    }
}

void MacroApp::toggle_pause() {
    if (!is_playing()) {
        return;
    }
    if (player_->toggle_pause()) {
        _set_status(QStringLiteral("⏸ Pausado — F9 para continuar."), WARN);
    } else {
        _set_status(QStringLiteral("▶ Retomando…"), ACCENT);
    }
    _update_floating_pause();
}

void MacroApp::on_pass_started(const QString& label) {
    _update_floating_count();
    // A pause asked for between passes holds the next one: its status stands.
    if (!is_paused()) show_status(QStringLiteral("▶ Reproduzindo — %1").arg(label), ACCENT);
}

void MacroApp::on_playback_finished() {
    _update_floating_count();
    if (content) {
        content->options_panel()->set_progress(0.0, QStringLiteral("—"));
    }
    show_status(QStringLiteral("Reprodução finalizada."), TXT_MUTED);
    // A new recording or playback may have begun since, with its own bar and a minimised window
    // that it must keep.
    if (is_recording() || is_playing()) return;
    _hide_floating();
    _do_restore();
    QTimer::singleShot(100, this, [this] {
        if (!is_recording() && !is_playing()) _do_restore();
    });
}

// --- Timeline list ---------------------------------------------------------------------------

void MacroApp::_refresh_list() {
    if (content) {
        content->model()->refresh();
    }
    _update_header();
}

void MacroApp::_update_header() {
    const auto [name, meta] = header_texts();
    _ui([this, name, meta] {
        if (content) {
            content->set_header(name, meta);
        }
    });
}

void MacroApp::_delete_selected() {
    if (!content) {
        return;
    }
    auto positions = content->view()->selected_positions();
    if (positions.empty()) {
        return;
    }
    events.erase(std::move(positions));
    dirty = true;
    _refresh_list();
}

void MacroApp::_duplicate() {
    const int idx = content ? content->view()->_selected_idx() : -1;
    if (idx < 0 || !events.duplicate(static_cast<std::size_t>(idx))) {
        return;
    }
    dirty = true;
    _refresh_list();
    content->view()->select_row(idx + 1);
}

void MacroApp::_move(int direction) {
    const int idx = content ? content->view()->_selected_idx() : -1;
    const int target = idx + direction;
    if (idx < 0 || target < 0 || target >= static_cast<int>(events.size())) {
        return;
    }
    events.swap(static_cast<std::size_t>(idx), static_cast<std::size_t>(target));
    dirty = true;
    _refresh_list();
    content->view()->select_row(target);
}

void MacroApp::_clear_timeline() {
    if (is_recording() || is_playing()) {
        prompts_->info(this, QStringLiteral("Limpar"),
                       QStringLiteral("Pare a gravação/reprodução antes de limpar."));
        return;
    }
    const std::size_t n = events.size();
    if (n == 0) {
        return;
    }
    if (prompts_->ask_yes_no(
            this, QStringLiteral("Limpar timeline"),
            QStringLiteral("Tem certeza que deseja apagar todos os %1 eventos?").arg(n))) {
        events.reset();
        dirty = true;
        _refresh_list();
        _set_status(QStringLiteral("Timeline limpa."), WARN);
    }
}

// --- Event editor ----------------------------------------------------------------------------

void MacroApp::_add_event() {
    auto* dialog = new EventDialog(
        this, std::nullopt,
        [this](MacroEvent record) {
            _append_event(std::move(record));
            return true;
        },
        *prompts_, windowIcon());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // show(), not open(): open() would lower the modality to this window alone.
    dialog->show();
}

void MacroApp::_append_event(MacroEvent record) {
    events.append(std::move(record));
    events.sort_by_time();
    dirty = true;
    _refresh_list();
}

void MacroApp::_edit_selected() {
    const int idx = content ? content->view()->_selected_idx() : -1;
    if (idx < 0) {
        return;
    }
    auto record = events.at(static_cast<std::size_t>(idx));
    if (!record) {
        return;
    }
    // The edit belongs to this list: once another is installed (a new recording, say), the
    // position no longer names the record that was opened.
    auto* dialog = new EventDialog(
        this, std::move(record),
        [this, idx, list = events.current()](MacroEvent edited) {
            return events.current() == list &&
                   _replace_event(static_cast<std::size_t>(idx), std::move(edited));
        },
        *prompts_, windowIcon());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // show(), not open(): open() would lower the modality to this window alone.
    dialog->show();
}

bool MacroApp::_replace_event(std::size_t idx, MacroEvent record) {
    if (!events.replace(idx, std::move(record))) {
        return false;
    }
    events.sort_by_time();
    dirty = true;
    _refresh_list();
    return true;
}

// --- Floating bar ----------------------------------------------------------------------------

void MacroApp::_show_floating(const QString& mode) {
    try {
        delete floating.data();
    } catch (...) {
    }
    std::optional<QPoint> where;
    if (float_pos) {
        where = QPoint(float_pos->first, float_pos->second);
    }
    const bool play = mode == QStringLiteral("play");
    auto* bar = new FloatingBar(play ? FloatingBar::Mode::Play : FloatingBar::Mode::Record,
                                float_size, where, this);
    connect(bar, &FloatingBar::pauseClicked, this, [this] { action_queue.push("toggle_pause"); });
    connect(bar, &FloatingBar::stopClicked, this, [this] { request_stop(); });
    connect(bar, &FloatingBar::moved, this,
            [this](QPoint p) { float_pos = std::make_pair(p.x(), p.y()); });
    floating = bar;
    bar->show();
}

void MacroApp::_hide_floating() {
    try {
        if (floating) {
            float_pos = std::make_pair(floating->x(), floating->y());
            delete floating.data();
        }
    } catch (...) {
    }
    floating = nullptr;
}

void MacroApp::_update_floating_pause() {
    if (floating && floating->has_pause_button()) {
        floating->set_paused(is_paused());
    }
}

void MacroApp::_update_floating_count() {
    if (floating && floating->count_label() && player_) {
        floating->set_count(QStringLiteral("%1/%2")
                                .arg(player_->loop_count())
                                .arg(QString::fromStdString(player_->loops_total())));
    }
}

void MacroApp::_on_float_size_change(const QString& label) {
    const QString key = Sidebar::float_size_key_for(label);
    float_size = key.isEmpty() ? std::string("medium") : key.toStdString();
    if (floating) {
        const QString mode =
            floating->has_pause_button() ? QStringLiteral("play") : QStringLiteral("record");
        float_pos = std::make_pair(floating->x(), floating->y());
        _show_floating(mode);
    }
    _save_config();
}

std::pair<QString, QString> MacroApp::header_texts() const {
    const QString path =
        current_file ? QString::fromStdU16String(current_file->u16string()) : QString();
    return {ContentArea::document_name(path, dirty),
            ContentArea::document_meta(events.size(), events.last_time())};
}

// --- About -----------------------------------------------------------------------------------

void MacroApp::_show_about() {
    prompts_->info(this, Sidebar::about_title(), Sidebar::about_text());
}

// --- Documents -------------------------------------------------------------------------------

bool MacroApp::refuse_while_busy(const QString& before) {
    if (!is_recording() && !is_playing()) return false;
    _set_status(QStringLiteral("Pare a gravação/reprodução antes de %1.").arg(before), WARN);
    return true;
}

void MacroApp::new_macro() {
    const QString before = QStringLiteral("criar um novo macro");
    if (refuse_while_busy(before)) return;
    if (dirty && events.size() > 0 && !in_box([this] {
            return prompts_->ask_yes_no(this, QStringLiteral("Novo macro"),
                                        QStringLiteral("Descartar alterações não salvas?"));
        })) {
        return;
    }
    if (refuse_while_busy(before)) return;
    events.reset();
    current_file.reset();
    dirty = false;
    _refresh_list();
    _set_status(QStringLiteral("Novo macro criado."), TXT_MUTED);
}

void MacroApp::load_macro() {
    const QString before = QStringLiteral("abrir um macro");
    if (refuse_while_busy(before)) return;
    if (dirty && events.size() > 0 && !in_box([this] {
            return prompts_->ask_yes_no(this, QStringLiteral("Abrir"),
                                        QStringLiteral("Descartar alterações não salvas?"));
        })) {
        return;
    }
    const auto chosen = in_box(
        [this] { return prompts_->open_path(this, QStringLiteral("Abrir macro"), kOpenFilters); });
    if (!chosen || refuse_while_busy(before)) {
        return;
    }
    const std::filesystem::path path = to_path(*chosen);
    EventList loaded;
    try {
        loaded = read_macro_file(path);
    } catch (const std::exception& e) {
        prompts_->error(this, QStringLiteral("Erro ao abrir"), QString::fromUtf8(e.what()));
        return;
    }
    const auto count = loaded.size();
    events.adopt(std::move(loaded));
    current_file = path;
    dirty = false;
    _refresh_list();
    _set_status(QStringLiteral("Carregado: %1  (%2 eventos)").arg(file_name(path)).arg(count),
                ACCENT);
}

void MacroApp::save_macro() {
    if (refuse_while_busy(QStringLiteral("salvar"))) return;
    if (!current_file) {
        save_macro_as();
        return;
    }
    _write_file(*current_file);
}

void MacroApp::save_macro_as() {
    if (refuse_while_busy(QStringLiteral("salvar"))) return;
    if (events.size() == 0) {
        prompts_->info(this, QStringLiteral("Salvar"),
                       QStringLiteral("Não há eventos para salvar."));
        return;
    }
    const auto chosen = in_box([this] {
        return prompts_->save_path(this, QStringLiteral("Salvar macro"), kMacroFilter,
                                   QStringLiteral("json"));
    });
    if (!chosen) {
        return;
    }
    const std::filesystem::path path = to_path(*chosen);
    current_file = path;  // kept even when the write fails
    _write_file(path);
}

void MacroApp::_write_file(const std::filesystem::path& path) {
    try {
        write_macro_file(path, events.copy_all());
    } catch (const std::exception& e) {
        prompts_->error(this, QStringLiteral("Erro ao salvar"), QString::fromUtf8(e.what()));
        return;
    }
    dirty = false;
    _update_header();
    _set_status(QStringLiteral("Salvo: %1").arg(file_name(path)), ACCENT);
}

// --- Settings --------------------------------------------------------------------------------

std::filesystem::path MacroApp::settings_file() const {
    return settings_path(home_);
}

void MacroApp::_load_config() {
    FloatBarSettings bar;
    bar.size = float_size;
    bar.pos = float_pos;
    settings_loaded_ = true;
    load_settings(settings_file(), options, bar);
    float_pos = bar.pos;
    if (bar.size == "small" || bar.size == "medium" || bar.size == "large") {
        float_size = bar.size;
    }
    // The speed read-out follows opt_speed by itself; the size selector is told.
    if (sidebar) {
        sidebar->set_float_size_label(
            Sidebar::float_size_label_for(QString::fromStdString(float_size)));
    }
}

void MacroApp::_save_config() {
    if (!settings_loaded_) {
        return;
    }
    try {
        if (floating && floating->isVisible()) {
            float_pos = std::make_pair(floating->x(), floating->y());
        }
    } catch (...) {
    }
    FloatBarSettings bar;
    bar.size = float_size;
    bar.pos = float_pos;
    try {
        save_settings(settings_file(), options, bar);
    } catch (...) {
        // Settings are best-effort: an unreadable option or a failed write leaves the old file.
    }
}

}  // namespace vo
