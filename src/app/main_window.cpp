#include "app/main_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QMimeData>
#include <QProgressBar>
#include <QTimer>
#include <exception>

#include "app/app_icon.h"
#include "app/app_settings.h"
#include "app/dropped_file.h"
#include "app/init_worker.h"
#include "app/qt_prompts.h"
#include "app/window_actions.h"
#include "app/window_fit.h"
#include "app/window_geometry.h"
#include "app/window_placement.h"
#include "model/app_info.h"
#include "storage/settings_file.h"
#include "ui/content_area.h"
#include "ui/loading_splash.h"
#include "ui/sidebar.h"
#include "ui/status_bar.h"
#include "ui/timeline_view.h"
#include "ui/widget_helpers.h"

namespace vo {

using namespace vo::ui;

MacroApp::MacroApp(QWidget* master, std::function<void()> on_ready_callback, MacroAppEnv env)
    : QWidget(nullptr, Qt::Window),
      float_bar_(this),
      master_(master),
      settings_(settings_path(AppSettings::home_folder(env.home)), options, float_bar_,
                std::move(env.may_write_settings)),
      listener_factory_(env.listener_factory ? env.listener_factory : default_listener_factory()),
      run_(std::make_unique<RunControl>(
          RunControl::Uses{*this, document_, options, action_queue, files_, float_bar_},
          RunControl::Env{listener_factory_, env.synthesizer_factory, env.clock,
                          env.screen_probe_factory, env.real_input_factory})),
      pump_(action_queue, run_->word_handlers()),
      start_notice_(std::move(env.start_notice)) {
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
    const QRect available = WindowPlacement::usable_area(*this);
    setMinimumSize(WindowFit::minimum(available));
    setGeometry(WindowFit::initial(QRect(QPoint(), ui::primary_screen_size()), available));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(BG_DARK));
    setPalette(pal);
    const QIcon icon = load_app_icon();
    if (!icon.isNull()) setWindowIcon(icon);
    setAcceptDrops(true);

    // 5. Splash.
    auto* splash = new LoadingSplash(this);
    splash_frame = splash;
    splash_progress = splash->progress();

    // 6. The boxes; the recorder, the player and the synthesiser are made above.
    prompts_ = env.prompts ? env.prompts : std::make_shared<QtPrompts>();

    // 7. The action pump runs whenever a word is queued (wake_pump).
    show();

    // 8. The initialisation worker. 9. The close request goes to _on_close (closeEvent).
    worker_ = std::make_unique<InitWorker>(
        this,
        InitWorker::Plan{.pauses = env.init_pauses,
                         .splash =
                             [this](int value) {
                                 if (splash_progress) splash_progress->setValue(value);
                             },
                         .steps = {[this] { _build_ui(); }, [this] { _load_config(); },
                                   [this] { _install_hotkeys(); }, [this] { _refresh_list(); }},
                         .finish = [this] { _remove_splash_and_start(); }});
}

MacroApp::~MacroApp() {
    worker_.reset();
    if (_hk_listener) _hk_listener->stop();
    run_.reset();
    // The panels hold observers on the options and the document, which are members: take them
    // down first.
    delete float_bar_.bar();
    delete sidebar_.data();
    delete content_.data();
}

ui::ContentArea* MacroApp::content_area() {
    return content_;
}

ui::Sidebar* MacroApp::sidebar() {
    return sidebar_;
}

ui::StatusBar* MacroApp::statusbar() const {
    return statusbar_;
}

// --- Start-up --------------------------------------------------------------------------------

void MacroApp::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (splash_frame) splash_frame->setGeometry(rect());
}

void MacroApp::_build_ui() {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);

    auto* side = new Sidebar(this);
    sidebar_ = side;
    side->set_float_size_label(
        Sidebar::float_size_label_for(QString::fromStdString(float_bar_.float_size)));
    connect(side, &Sidebar::aboutClicked, this, &MacroApp::_show_about);
    connect(side, &Sidebar::floatSizeChanged, this, &MacroApp::_on_float_size_change);
    auto* area = new ContentArea(events, options, this);
    content_ = area;
    area->follow(document_);
    lbl_file = area->lbl_file;
    lbl_meta = area->lbl_meta;
    auto* bar = new StatusBar(this);
    statusbar_ = bar;
    lbl_status = bar->lbl_status;
    lbl_hotkeys = bar->lbl_hotkeys;
    connect(&files_.job(), &FileJob::progress, bar, &StatusBar::show_progress);
    connect(&files_.job(), &FileJob::finished, bar, &StatusBar::hide_progress);

    actions_ = std::make_unique<WindowActions>(
        WindowActions::Targets{*this, *this, files_, list_, *run_, document_}, *side, *area);

    grid->addWidget(side, 0, 0, Qt::AlignLeft);
    grid->addWidget(area, 0, 1);
    grid->addWidget(bar, 1, 0, 1, 2);
    grid->activate();
    if (splash_frame) splash_frame->raise();
}

void MacroApp::_remove_splash_and_start() {
    delete splash_frame.data();
    // The keys start in the list (arrows, Enter, Delete); the window shows it once active.
    if (content_) content_->view()->setFocus(Qt::OtherFocusReason);
    if (hotkey_error_.isEmpty()) {
        _set_status(QStringLiteral("Pronto. Sistema totalmente carregado."), ACCENT);
    } else {
        _set_status(
            QStringLiteral("Pronto, mas as teclas de atalho não funcionam: ") + hotkey_error_,
            WARN);
    }
    if (!start_notice_.isEmpty()) _set_status(start_notice_, WARN);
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
    if (statusbar_) statusbar_->set_status(text, color);
}

// --- Timeline list ---------------------------------------------------------------------------

void MacroApp::_refresh_list() {
    if (content_) content_->refresh();
}

void MacroApp::_update_header() {
    if (content_) content_->update_header();
}

std::pair<QString, QString> MacroApp::header_texts() const {
    return ContentArea::header_texts(document_);
}

// --- Minimise and restore --------------------------------------------------------------------

void MacroApp::_do_minimize() {
    if (!_is_minimized) _restore_geom = WindowGeometry::format(QRect(pos(), size()));
    _is_minimized = true;
    showMinimized();
}

void MacroApp::_do_restore() {
    _is_minimized = false;
    WindowPlacement::restore(*this, _restore_geom, QString::fromLatin1(kDefaultGeometry));
}

void MacroApp::_come_forward() {
    // A recording or a replay keeps the window and the bar as they are.
    if (busy()) {
        _set_status(QStringLiteral("O programa já está aberto."), ACCENT);
        return;
    }
    if (_is_minimized) {
        _do_restore();
        return;
    }
    WindowPlacement::bring_forward(*this);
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
    if (closing_) return;  // already on its way out
    if (files_.running()) {
        // A file being written must be whole before the program ends; the sequence goes on then.
        files_.job().when_done([this] { _on_close(); });
        return;
    }
    run_->stop_for_close();
    _do_restore();
    if (dirty() && events.size() > 0) {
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
                files_.job().when_done([this] {
                    if (!dirty()) finish_close();
                });
                return;
            case Prompts::Answer::No:
                break;
        }
    }
    finish_close();
}

void MacroApp::finish_close() {
    _save_config();
    if (_hk_listener) _hk_listener->stop();
    closing_ = true;
    if (master_) {
        master_->deleteLater();
    } else {
        deleteLater();
    }
}

// --- Dropped files ---------------------------------------------------------------------------

void MacroApp::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MacroApp::dropEvent(QDropEvent* event) {
    const DroppedFile dropped = DroppedFile::from(*event->mimeData());
    event->acceptProposedAction();
    if (!dropped.refusal.isEmpty()) {
        _set_status(dropped.refusal, WARN);
        return;
    }
    // After the drop has ended: the discard question must not run inside the drag.
    QTimer::singleShot(0, this, [this, path = dropped.path] { open_file(path); });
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

void MacroApp::_install_hotkeys() {
    RunControl* run = run_.get();
    _hk_listener = std::make_unique<HotkeyListener>(
        action_queue, [run] { return run->is_playing(); }, listener_factory_,
        [run](const platform::KeyEvent& event, std::string_view word) {
            run->before_hotkey_word(event, word);
        });
    try {
        _hk_listener->start();
    } catch (const std::exception& e) {
        // The buttons still work; the status line says why the keys do not.
        hotkey_error_ = QString::fromUtf8(e.what());
    }
}

// --- Floating bar ----------------------------------------------------------------------------

void MacroApp::_on_float_size_change(const QString& label) {
    float_bar_._on_float_size_change(label);
    _save_config();
}

// --- About -----------------------------------------------------------------------------------

void MacroApp::_show_about() {
    prompts_->info(this, Sidebar::about_title(), Sidebar::about_text());
}

// --- Settings --------------------------------------------------------------------------------

std::filesystem::path MacroApp::settings_file() const {
    return settings_.file();
}

void MacroApp::_load_config() {
    settings_.load();
    // The speed read-out follows opt_speed by itself; the size selector is told.
    if (sidebar_)
        sidebar_->set_float_size_label(
            Sidebar::float_size_label_for(QString::fromStdString(float_bar_.float_size)));
}

void MacroApp::_save_config() {
    settings_.save();
}

}  // namespace vo
