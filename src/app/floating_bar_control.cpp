#include "app/floating_bar_control.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "app/window_fit.h"

#include "ui/sidebar.h"

namespace vo {

using ui::FloatingBar;

FloatingBarControl::FloatingBarControl(QWidget* owner, Callbacks callbacks)
    : owner_(owner), callbacks_(std::move(callbacks)) {}

FloatingBarControl::~FloatingBarControl() {
    delete floating_.data();
}

void FloatingBarControl::_show_floating(const QString& mode) {
    delete floating_.data();
    std::optional<QPoint> where;
    if (float_pos) where = QPoint(float_pos->first, float_pos->second);
    const bool play = mode == QStringLiteral("play");
    auto* bar = new FloatingBar(play ? FloatingBar::Mode::Play : FloatingBar::Mode::Record,
                                float_size, where, owner_);
    QObject::connect(bar, &FloatingBar::pauseClicked, owner_, [this] {
        if (callbacks_.pause) callbacks_.pause();
    });
    QObject::connect(bar, &FloatingBar::stopClicked, owner_, [this] {
        if (callbacks_.stop) callbacks_.stop();
    });
    QObject::connect(bar, &FloatingBar::moved, owner_,
                     [this](QPoint p) { float_pos = std::make_pair(p.x(), p.y()); });
    // A position saved on a monitor that is gone would leave the bar out of reach. The saved
    // position stays as it is until the bar is dragged: the monitor may come back.
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    const QPoint fitted = WindowFit::on_screens(bar->geometry(), areas).topLeft();
    fitted_to_.reset();
    if (fitted != bar->pos()) {
        fitted_to_ = fitted;
        bar->move(fitted);
    }
    floating_ = bar;
    bar->set_message(message_);
    bar->show();
}

void FloatingBarControl::_hide_floating() {
    if (floating_) {
        remember_position();
        delete floating_.data();
    }
    floating_ = nullptr;
    message_.clear();
}

void FloatingBarControl::_update_floating_pause(bool paused) {
    if (floating_ && floating_->has_pause_button()) floating_->set_paused(paused);
}

void FloatingBarControl::_update_floating_count(const QString& text) {
    if (floating_ && floating_->count_label()) floating_->set_count(text);
}

void FloatingBarControl::_update_floating_message(const QString& text) {
    message_ = text;
    if (floating_) floating_->set_message(text);
}

void FloatingBarControl::_on_float_size_change(const QString& label) {
    float_size = ui::Sidebar::float_size_key_for(label).toStdString();
    if (floating_) {
        const QString mode =
            floating_->has_pause_button() ? QStringLiteral("play") : QStringLiteral("record");
        remember_position();
        _show_floating(mode);
    }
}

void FloatingBarControl::remember_position() {
    // Where the bar was only fitted onto a screen, the saved position is kept.
    if (floating_ && floating_->pos() != fitted_to_)
        float_pos = std::make_pair(floating_->x(), floating_->y());
}

}  // namespace vo
