#include "ui/floating_bar.h"

#include <algorithm>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/float_sizes.h"
#include "ui/grip_handle.h"
#include "ui/palette.h"

namespace vo::ui {
namespace {

const QString kPauseCaption = QStringLiteral("⏸");
const QString kResumeCaption = QStringLiteral("▶");

}  // namespace

FloatingBar::FloatingBar(Mode mode, std::string_view size_key, std::optional<QPoint> position,
                         QObject* owner)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      mode_(mode) {
    const std::string_view key = float_size_key(size_key);
    size_key_ = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
    const FloatSize& sz = float_size(key);

    if (owner) connect(owner, &QObject::destroyed, this, [this] { delete this; });

    setObjectName(QStringLiteral("floatingBar"));
    // The bar must not take the keyboard from the program being recorded or replayed.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWindowOpacity(0.95);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(BG_PANEL));
    setPalette(pal);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The window's size follows its content, also when a caption changes width.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    frame_ = new QFrame(this);
    frame_->setObjectName(QStringLiteral("floatFrame"));
    frame_->setStyleSheet(
        QStringLiteral("QFrame#floatFrame { background: %1; border: 1px solid %2; }")
            .arg(BG_PANEL, ACCENT));
    outer->addWidget(frame_);

    auto* row = new QHBoxLayout(frame_);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);

    handle_ = new GripHandle(QStringLiteral("⋮⋮"), QColor(TXT_MUTED), frame_);
    handle_->setObjectName(QStringLiteral("floatHandle"));
    handle_->setFont(ui_font_pt(sz.handle_font, true));
    handle_->setStyleSheet(QStringLiteral("background: %1; color: %2; padding: 2px %3px;")
                               .arg(BG_PANEL, TXT_MUTED)
                               .arg(sz.handle_padx));
    handle_->setCursor(Qt::SizeAllCursor);
    // A style-sheet padding counts as a frame, which would add an indent of half an "x".
    handle_->setIndent(0);
    row->addWidget(handle_);

    dot_ = new QLabel(QStringLiteral("●"), frame_);
    dot_->setObjectName(QStringLiteral("floatDot"));
    dot_->setFont(ui_font_pt(sz.dot_font, true));
    dot_->setIndent(0);
    set_dot_color(mode_ == Mode::Record ? DANGER : ACCENT);
    row->addWidget(dot_);
    row->addSpacing(4);

    const QString button_style =
        QStringLiteral(
            "QPushButton { background: %1; color: %2; border: none; padding: %3px %4px;"
            " margin: 2px 1px; min-width: %6px; min-height: %7px; }"
            " QPushButton:pressed { background: %5; color: %2; }")
            .arg(BG_CARD, TXT_LIGHT)
            .arg(sz.button_pady)
            .arg(sz.button_padx)
            .arg(BG_DARK)
            .arg(std::max(0, MIN_TARGET - 2 * sz.button_padx))
            .arg(std::max(0, MIN_TARGET - 2 * sz.button_pady));
    const QFont button_font = ui_font_pt(sz.button_font, true);
    auto make_button = [&](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, frame_);
        b->setObjectName(name);
        b->setFlat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(button_font);
        b->setStyleSheet(button_style);
        b->setCursor(Qt::PointingHandCursor);
        row->addWidget(b);
        return b;
    };

    if (mode_ == Mode::Play) {
        pause_btn_ = make_button(kPauseCaption, QStringLiteral("floatPause"));
        set_paused(false);
        connect(pause_btn_, &QPushButton::clicked, this, &FloatingBar::pauseClicked);

        count_label_ = new QLabel(QStringLiteral("0/0"), frame_);
        count_label_->setObjectName(QStringLiteral("floatCount"));
        count_label_->setFont(mono_font(sz.button_font, true));
        count_label_->setIndent(0);
        count_label_->setStyleSheet(QStringLiteral("background: %1; color: %2; padding: 0px 2px;")
                                        .arg(BG_PANEL, TXT_LIGHT));
        row->addWidget(count_label_);
    }
    stop_btn_ = make_button(QStringLiteral("■"), QStringLiteral("floatStop"));
    stop_btn_->setAccessibleName(QStringLiteral("Parar"));
    connect(stop_btn_, &QPushButton::clicked, this, &FloatingBar::stopClicked);

    // The captions come from different symbol faces with different heights: keep the buttons
    // one height, and the pause button one width whichever caption it shows.
    int height = 0;
    for (QPushButton* b : {pause_btn_, stop_btn_}) {
        if (!b) continue;
        b->ensurePolished();
        height = qMax(height, b->sizeHint().height());
    }
    if (pause_btn_) {
        pause_btn_->setText(kResumeCaption);
        const QSize resume = pause_btn_->sizeHint();
        pause_btn_->setText(kPauseCaption);
        height = qMax(height, resume.height());
        pause_btn_->setMinimumWidth(qMax(resume.width(), pause_btn_->sizeHint().width()));
    }
    for (QPushButton* b : {pause_btn_, stop_btn_})
        if (b) b->setMinimumHeight(height);

    if (mode_ == Mode::Play) {
        // Under the frame, framed alike, so that the buttons' row keeps its layout.
        message_label_ = new QLabel(this);
        message_label_->setObjectName(QStringLiteral("floatMessage"));
        message_label_->setFont(ui_font_pt(sz.handle_font, false));
        message_label_->setStyleSheet(
            QStringLiteral("QLabel#floatMessage { background: %1; color: %2; padding: 3px 6px;"
                           " border: 1px solid %3; border-top: none; }")
                .arg(BG_PANEL, WARN, ACCENT));
        message_label_->hide();
        outer->addWidget(message_label_);
    }

    // Presses on these start a drag; the counter swallows its own so that it never does.
    frame_->installEventFilter(this);
    handle_->installEventFilter(this);
    dot_->installEventFilter(this);
    if (count_label_) count_label_->installEventFilter(this);
    if (message_label_) message_label_->installEventFilter(this);

    if (mode_ == Mode::Record) {
        blink_timer_ = new QTimer(this);
        blink_timer_->setObjectName(QStringLiteral("floatBlink"));
        blink_timer_->setTimerType(Qt::PreciseTimer);
        blink_timer_->setInterval(BLINK_INTERVAL_MS);
        connect(blink_timer_, &QTimer::timeout, this, &FloatingBar::blink);
    }

    move(position.value_or(DEFAULT_POSITION));
    adjustSize();
}

FloatingBar::~FloatingBar() = default;

QString FloatingBar::mode_name() const {
    return mode_ == Mode::Play ? QStringLiteral("play") : QStringLiteral("record");
}

void FloatingBar::set_paused(bool paused) {
    if (!pause_btn_) return;
    pause_btn_->setText(paused ? kResumeCaption : kPauseCaption);
    pause_btn_->setAccessibleName(paused ? QStringLiteral("Continuar") : QStringLiteral("Pausar"));
}

void FloatingBar::set_count(const QString& text) {
    if (count_label_) count_label_->setText(text);
}

void FloatingBar::set_message(const QString& text) {
    if (!message_label_) return;
    message_label_->setText(text);
    message_label_->setAccessibleName(text);
    message_label_->setVisible(!text.isEmpty());
    adjustSize();
}

void FloatingBar::set_dot_color(const QString& color) {
    dot_color_ = QColor(color);
    dot_->setStyleSheet(QStringLiteral("background: %1; color: %2;").arg(BG_PANEL, color));
}

void FloatingBar::blink() {
    set_dot_color(dot_color_ == QColor(DANGER) ? BG_PANEL : DANGER);
}

void FloatingBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (blink_timer_ && !blink_timer_->isActive()) blink_timer_->start();
}

bool FloatingBar::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    if (watched == count_label_) return true;

    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint global = me->globalPosition().toPoint();
    if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        dragging_ = true;
        drag_offset_ = global - pos();
        return true;
    }
    if (type == QEvent::MouseMove && dragging_ && (me->buttons() & Qt::LeftButton)) {
        const QPoint target = global - drag_offset_;
        if (target != pos()) {
            move(target);
            emit moved(target);
        }
        return true;
    }
    if (type == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) dragging_ = false;
    return false;
}

}  // namespace vo::ui
