#include "app/startup_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/app_icon.h"
#include "app/main_window.h"
#include "app/window_geometry.h"
#include "model/app_info.h"
#include "ui/palette.h"
#include "ui/widget_helpers.h"

namespace vo {

using namespace vo::ui;

namespace {
constexpr int kBarScale = 1000;  // make_accent_bar counts thousandths
}

StartupWindow::StartupWindow(StartupEnv env) : env_(std::move(env)) {
    if (!env_.now) {
        env_.now = [] {
            using namespace std::chrono;
            return duration<double>(steady_clock::now().time_since_epoch()).count();
        };
    }
    if (!env_.schedule) {
        env_.schedule = [this](int ms, std::function<void()> fn) {
            QTimer::singleShot(ms, this, std::move(fn));
        };
    }
    if (!env_.make_app) {
        env_.make_app = [](StartupWindow* master, std::function<void()> on_ready) {
            return new MacroApp(master, std::move(on_ready));
        };
    }
    // Closing the root ends the program (the entry point quits when it is destroyed).
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(APP_TITLE));
    const QIcon icon = load_app_icon();
    if (!icon.isNull()) {
        setWindowIcon(icon);
    }
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(BG_DARK));
    setPalette(pal);
    _open_main_app();
}

StartupWindow::~StartupWindow() = default;

void StartupWindow::_open_main_app() {
    _loading_start = env_.now();
    _build_popup();
    env_.schedule(50, [this] { app = env_.make_app(this, [this] { _reveal_app(); }); });
}

void StartupWindow::_build_popup() {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    const QSize screen = primary_screen_size();
    setGeometry(screen.width() / 2 - 160, screen.height() / 2 - 85, 320, 170);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The window later shrinks to 1x1 with its content kept: the layout must not hold it larger.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("loading_frame"));
    frame->setStyleSheet(
        QStringLiteral(
            "QFrame#loading_frame { background: %1; border: 1px solid %2; border-radius: 14px; }")
            .arg(BG_PANEL, BG_CARD));
    outer->addWidget(frame);

    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(1, 0, 1, 1);
    column->setSpacing(0);

    auto* brand = make_label(QStringLiteral("◈ VANTORIX"), ui_font(18, true), ACCENT, frame);
    brand->setObjectName(QStringLiteral("loading_brand"));
    auto* caption =
        make_label(QStringLiteral("Carregando aplicativo..."), ui_font(11), TXT_MUTED, frame);
    caption->setObjectName(QStringLiteral("loading_caption"));
    auto* bar = make_accent_bar(230, frame);
    bar->setObjectName(QStringLiteral("loading_bar"));
    _loading_bar = bar;

    column->addSpacing(26);
    column->addWidget(brand, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    column->addWidget(caption, 0, Qt::AlignHCenter);
    column->addSpacing(18);
    column->addWidget(bar, 0, Qt::AlignHCenter);
    column->addSpacing(18);
    column->addStretch(1);

    show();
    raise();
    activateWindow();
    setFocus();
    _animate_loading_bar();
}

double StartupWindow::bar_value() const {
    return static_cast<double>(_loading_bar->value()) / kBarScale;
}

void StartupWindow::set_bar_value(double value) {
    _loading_bar->setValue(static_cast<int>(std::lround(value * kBarScale)));
}

void StartupWindow::_animate_loading_bar() {
    try {
        if (!_loading_bar) {
            return;  // the popup is gone: the chain ends
        }
        const double v = bar_value() + 0.012;
        set_bar_value(std::min(v, 0.96));
        if (v < 0.96) {
            env_.schedule(40, [this] { _animate_loading_bar(); });
        }
    } catch (...) {
        // Any failure ends the chain; the popup stays as it is.
    }
}

void StartupWindow::_reveal_app() {
    const double elapsed = env_.now() - _loading_start;
    const int remaining_ms = std::max(0, static_cast<int>((kMinPopupSeconds - elapsed) * 1000.0));
    env_.schedule(remaining_ms, [this] { _finish_reveal(); });
}

void StartupWindow::come_forward() {
    if (app && revealed_) app->_come_forward();
}

void StartupWindow::_finish_reveal() {
    revealed_ = true;
    try {
        if (_loading_bar) {
            set_bar_value(1.0);
        }
    } catch (...) {
    }
    try {
        if (app) {
            app->setWindowOpacity(1.0);
            app->raise();
            app->activateWindow();
        }
    } catch (...) {
    }
    try {
        // Transparent, 1x1 and off-screen. Changing the frame unmaps the window, and it is left
        // unmapped: window managers pull an off-screen window back into view (openbox keeps its
        // title bar at the top-left corner) and list a framed one in the task bar.
        setWindowFlag(Qt::FramelessWindowHint, false);
        setWindowOpacity(0.0);
        const auto geometry = WindowGeometry::parse(QString::fromLatin1(kHiddenGeometry));
        const QRect rect = geometry->resolve(primary_screen_size());
        resize(rect.size());
        move(rect.topLeft());
        hide();
    } catch (...) {
    }
    emit revealed();
}

void StartupWindow::closeEvent(QCloseEvent* event) {
    // Once the main window exists, closing goes through its close sequence.
    if (app) {
        event->ignore();
        app->close();
        return;
    }
    event->accept();
}

}  // namespace vo
