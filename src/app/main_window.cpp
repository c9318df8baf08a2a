#include "app/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdio>
#include <exception>

#include "app/app_icon.h"
#include "app/qt_prompts.h"
#include "app/shell_widgets.h"
#include "app/window_geometry.h"
#include "model/app_info.h"
#include "storage/macro_file.h"
#include "storage/settings_file.h"
#include "ui/app_links.h"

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
    : QWidget(nullptr, Qt::Window), master_(master), init_pauses_(env.init_pauses) {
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
    const QSize screen = primary_screen_size();
    setMinimumSize(1200, 620);
    setGeometry(screen.width() / 2 - 600, screen.height() / 2 - 310, 1200, 620);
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
        mouse_ctrl = platform::create_input_synthesizer();
        keyboard_ctrl = platform::create_input_synthesizer();
    } catch (const std::exception& e) {
        // Without synthesised input the program still records, edits and saves.
        std::fprintf(stderr, "Entrada sintetizada indisponível: %s\n", e.what());
    }

    // 7. The action pump, every 20 ms from now on.
    pump_timer_ = new QTimer(this);
    pump_timer_->setInterval(20);
    connect(pump_timer_, &QTimer::timeout, this, [this] { process_queue(); });
    pump_timer_->start();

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
    try {
        if (_hk_listener) {
            _hk_listener->stop();
        }
    } catch (...) {
    }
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
    // Placeholder until the sidebar panel is wired in: its frame only.
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("sidebar"));
    frame->setFixedWidth(220);
    frame->setStyleSheet(frame_style(QStringLiteral("sidebar"), BG_PANEL, 0));
    return frame;
}

QWidget* MacroApp::_build_content() {
    // Placeholder until the content area is wired in: its frame only.
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("content"));
    frame->setStyleSheet(frame_style(QStringLiteral("content"), BG_DARK, 0));
    return frame;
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
    _set_status(QStringLiteral("Pronto. Sistema totalmente carregado."), ACCENT);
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
    _ui([this, text, color] {
        if (lbl_status) {
            lbl_status->setText(text);
            lbl_status->setStyleSheet(label_style(color));
        }
    });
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
        const QRect target = geometry->resolve(primary_screen_size());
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
    // The close sequence destroys the windows itself (or keeps them open on Cancel).
    event->ignore();
    _on_close();
}

void MacroApp::_on_close() {
    if (closing_) {
        return;  // already on its way out
    }
    if (is_recording) {
        _stop_recording();
    }
    if (is_playing) {
        stop_playback();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        // INTEGRATION: join the playback thread here (Player::join()) once the player is wired in.
    }
    _do_restore();
    if (dirty && events.size() > 0) {
        switch (prompts_->ask_yes_no_cancel(this, QStringLiteral("Sair"),
                                            QStringLiteral("Salvar alterações antes de sair?"))) {
            case Prompts::Answer::Cancel:
                return;
            case Prompts::Answer::Yes:
                save_macro();  // whatever came of it, closing goes on
                break;
            case Prompts::Answer::No:
                break;
        }
    }
    _save_config();
    try {
        if (_hk_listener) {
            _hk_listener->stop();
        }
    } catch (...) {
    }
    closing_ = true;
    if (master_) {
        master_->deleteLater();
    } else {
        deleteLater();
    }
}

// --- Integration points: these bodies are right while nothing records or plays ----------------

void MacroApp::process_queue() {
    // INTEGRATION: drain action_queue and dispatch the action words here.
}

void MacroApp::_stop_recording() {
    is_recording = false;
}

void MacroApp::stop_playback() {
    if (is_playing) {
        stop_flag = true;
        pause_flag = false;
    }
}

void MacroApp::_install_hotkeys() {
    // INTEGRATION: create and start the global hot-key listener (_hk_listener) here.
}

void MacroApp::_refresh_list() {
    // INTEGRATION: rebuild the timeline view's rows here.
    _update_header();
}

void MacroApp::_update_header() {
    const auto [name, meta] = header_texts();
    _ui([this, name, meta] {
        if (lbl_file) {
            lbl_file->setText(name);
        }
        if (lbl_meta) {
            lbl_meta->setText(meta);
        }
    });
}

void MacroApp::_show_floating(const QString& mode) {
    // INTEGRATION: build and show the floating bar in `mode` ("record" or "play").
    (void)mode;
}

void MacroApp::_hide_floating() {
    if (floating) {
        float_pos = std::make_pair(floating->x(), floating->y());
        delete floating.data();
    }
}

std::pair<QString, QString> MacroApp::header_texts() const {
    QString name = current_file ? file_name(*current_file) : QStringLiteral("Macro sem título");
    if (dirty) {
        name += QStringLiteral(" •");
    }
    const QString meta =
        QStringLiteral("%1 eventos • %2 s").arg(events.size()).arg(events.last_time(), 0, 'f', 2);
    return {name, meta};
}

// --- About -----------------------------------------------------------------------------------

void MacroApp::_show_about() {
    const QString title = QString::fromUtf8(APP_TITLE);
    prompts_->info(this, QStringLiteral("Sobre ") + title,
                   QStringLiteral("%1  v%2\n\nGravador e reprodutor de macros premium.\n"
                                  "Teclas: F8 gravar • F9 reproduzir • ESC parar.")
                       .arg(title, QString::fromUtf8(APP_VER)));
}

// --- Documents -------------------------------------------------------------------------------

void MacroApp::new_macro() {
    if (dirty && events.size() > 0 &&
        !prompts_->ask_yes_no(this, QStringLiteral("Novo macro"),
                              QStringLiteral("Descartar alterações não salvas?"))) {
        return;
    }
    events.reset();
    current_file.reset();
    dirty = false;
    _refresh_list();
    _set_status(QStringLiteral("Novo macro criado."), TXT_MUTED);
}

void MacroApp::load_macro() {
    if (dirty && events.size() > 0 &&
        !prompts_->ask_yes_no(this, QStringLiteral("Abrir"),
                              QStringLiteral("Descartar alterações não salvas?"))) {
        return;
    }
    const auto chosen = prompts_->open_path(this, QStringLiteral("Abrir macro"), kOpenFilters);
    if (!chosen) {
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
    if (!current_file) {
        save_macro_as();
        return;
    }
    _write_file(*current_file);
}

void MacroApp::save_macro_as() {
    if (events.size() == 0) {
        prompts_->info(this, QStringLiteral("Salvar"),
                       QStringLiteral("Não há eventos para salvar."));
        return;
    }
    const auto chosen = prompts_->save_path(this, QStringLiteral("Salvar macro"), kMacroFilter,
                                            QStringLiteral("json"));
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
    load_settings(settings_file(), options, bar);
    float_pos = bar.pos;
    if (bar.size == "small" || bar.size == "medium" || bar.size == "large") {
        float_size = bar.size;
    }
    // INTEGRATION: show the speed read-out (lbl_speed: one decimal + "×") and select the size
    // selector's segment for float_size here, once those widgets are wired in.
}

void MacroApp::_save_config() {
    try {
        // INTEGRATION: the floating bar may report its own position instead.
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
